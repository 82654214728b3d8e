/*
 * Renders the buttons into images and inspects pixels, so no reference pictures are needed. The
 * first test asks only whether anything was drawn, for each button under both palettes and then
 * under a plain JUCE look and feel, where the result must be empty. The second looks at one pixel
 * of a gate cell to tell its filled state from its idle one as the held flag and the mouse change.
 */
#include "Source/ui/VandrelLookAndFeel.h"
#include "Source/ui/buttons/IconButtons.h"
#include "Source/ui/buttons/NoteValueButtons.h"
#include "Source/ui/buttons/PlayStopButton.h"
#include "Source/ui/buttons/ResetButton.h"
#include "Source/ui/buttons/ToggleButtons.h"
#include "Source/ui/buttons/TriggerSyncBtn.h"
#include "UiTestSupport.h"
#include <gtest/gtest.h>

namespace button_paint_test
{

namespace
{
// A single pixel that is not fully transparent is enough, and the scan stops there. The component
// needs a size first, since an empty one has no pixels to find.
bool drawsAnything (juce::Component& c)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}
} // namespace

TEST (ButtonPaint, EveryButtonDrawsInBothThemesAndNothingUnderAnotherLookAndFeel)
{
    kelo::CustomState state { "CPARAMSv2" };
    state.addEntry ("LFOModeSync", false);
    state.addEntry ("TriggerButton", false);

    // Buttons with a constructor argument that selects a variant appear once for each value to be
    // covered, such as 0 and 1 for the logo, lock and play buttons.
    std::vector<std::unique_ptr<juce::Component>> buttons;
    buttons.push_back (std::make_unique<TailsButton>());
    buttons.push_back (std::make_unique<ResetButton> (nullptr));
    buttons.push_back (std::make_unique<AlwaysOnButton>());
    buttons.push_back (std::make_unique<LogoButton> (0));
    buttons.push_back (std::make_unique<LogoButton> (1));
    buttons.push_back (std::make_unique<PingPongButton>());
    buttons.push_back (std::make_unique<SyncButton>());
    buttons.push_back (std::make_unique<LeftRightButton> (true));
    buttons.push_back (std::make_unique<LockButtonMain> (0));
    buttons.push_back (std::make_unique<LockButtonMain> (1));
    buttons.push_back (std::make_unique<PlayStopButton> (0));
    buttons.push_back (std::make_unique<PlayStopButton> (1));
    buttons.push_back (std::make_unique<SeqToggleBtn> (state, "1/16"));
    buttons.push_back (std::make_unique<SequencerButton> ("8"));
    buttons.push_back (std::make_unique<SettingsBtn>());
    buttons.push_back (std::make_unique<EnableButton>());
    buttons.push_back (std::make_unique<TriggerSyncBtn> (state));
    buttons.push_back (std::make_unique<PresetButton>());
    buttons.push_back (std::make_unique<DragButton>());
    buttons.push_back (std::make_unique<RandomButton>());

    VandrelLookAndFeel lf;
    juce::LookAndFeel_V4 other;

    for (auto& b : buttons)
    {
        // Applied to a reference to the base class, typeid gives the concrete class, so a failure
        // names the button concerned.
        const auto& button = *b;
        SCOPED_TRACE (typeid (button).name());
        b->setBounds (0, 0, 44, 30);
        b->setVisible (true);

        for (bool dark : { false, true })
        {
            // The palette is replaced before each snapshot, so the same button is drawn light
            // first and then dark.
            lf.palette = dark ? VandrelLookAndFeel::makeDarkPalette() : VandrelLookAndFeel::makeLightPalette();
            b->setLookAndFeel (&lf);
            EXPECT_TRUE (drawsAnything (*b)) << (dark ? "dark" : "light");
        }

        // A button that finds a foreign look and feel has no palette to draw with and must leave
        // the image empty, not crash.
        b->setLookAndFeel (&other);
        EXPECT_FALSE (drawsAnything (*b));
        // The look and feel objects are declared after the buttons and so are destroyed before
        // them; detaching here keeps a button from pointing at one that is gone.
        b->setLookAndFeel (nullptr);
    }
}

TEST (ButtonPaint, HeldGateCellIsFilledWhateverTheMouseDoes)
{
    kelo::CustomState state { "CPARAMSv2" };
    state.addEntry ("TriggerButton", false);
    VandrelLookAndFeel lf;
    SeqToggleBtn button (state, "1/4");
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 40, 30);
    button.setVisible (true);

    // Away from the outline and the centred label only the fill shows.
    const auto filled = [&] { return uitest::pixelAt (button, 6, 5) == lf.colour (0); };
    EXPECT_FALSE (filled());

    // The flag is set with no mouse event at all, so the fill must follow from it alone.
    button.isHeld = true;
    EXPECT_TRUE (filled());

    // Cleared before the press, so that the next fill can come only from the mouse.
    button.isHeld = false;
    uitest::press (button);
    EXPECT_TRUE (filled());
    uitest::release (button);
    EXPECT_FALSE (filled());
    button.setLookAndFeel (nullptr);
}

} // namespace button_paint_test
