/*
 * Tests two framework widgets: a slider that draws one frame of a film strip for its value, and a
 * toggle button bound to a key of a CustomState. The slider is checked by its frame index and by
 * pixels, using a generated strip whose frames differ in colour. The toggle is checked in both
 * directions: a click writes the key, and a written key moves the button without counting as a
 * click. Writes from another thread show only after uitest::deliverPostedCalls() has run.
 */
#include "kelo/CustomStateToggle.h"
#include "kelo/FilmStripSlider.h"
#include "UiTestSupport.h"
#include <gtest/gtest.h>
#include <thread>

namespace framework_widgets_test
{

namespace
{
// Frame i of the strip is filled with a colour that no other frame has.
juce::Colour frameColour (int i)
{
    // For i up to 127 red reaches 254 and green falls to 128, so neither channel wraps around in
    // its 8 bits.
    return juce::Colour ((juce::uint8) (i * 2), (juce::uint8) (255 - i), (juce::uint8) 0x40);
}

juce::Image makeStrip (int frameSize)
{
    // The 128 frames are stacked downwards, so frame i starts at y = i * frameSize.
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * 128, true);
    juce::Graphics g (strip);
    for (int i = 0; i < 128; ++i)
    {
        g.setColour (frameColour (i));
        g.fillRect (0, i * frameSize, frameSize, frameSize);
    }
    return strip;
}

// Allows a difference of 2 per channel for rounding while drawing, but the pixel must be fully
// opaque. Neighbouring frames differ by only 2 in red and 1 in green, so the exact frame is
// settled by getFrameIndex() and the colour confirms the area of the strip.
bool closeTo (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
        && std::abs (a.getBlue() - b.getBlue()) <= 2 && a.getAlpha() == 255;
}
} // namespace

TEST (FilmStripSlider, DrawsTheTruncatedFrameOfTheValue)
{
    // Frames of 4 pixels drawn at 8: the strip is rescaled to the component.
    kelo::FilmStripSlider slider (makeStrip (4));
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, 1.0);
    slider.setBounds (0, 0, 8, 8);
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);

    struct Row { double value; int frame; };
    // The frame is value x 127 with the fraction dropped: 0.5 gives 63.5 and so 63, 0.999 gives
    // 126.87 and so 126. Of these values only the full 1.0 reaches the last frame.
    for (const auto& r : { Row { 0.0, 0 }, Row { 0.5, 63 }, Row { 0.999, 126 }, Row { 1.0, 127 } })
    {
        SCOPED_TRACE (r.value);
        slider.setValue (r.value, juce::dontSendNotification);
        EXPECT_EQ (slider.getFrameIndex(), r.frame);
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds());
        EXPECT_TRUE (closeTo (image.getPixelAt (4, 4), frameColour (r.frame))) << image.getPixelAt (4, 4).toString();
        // The bottom left corner shows that the 4 pixel frame is stretched over the whole 8 pixel
        // component, not just drawn in its middle.
        EXPECT_TRUE (closeTo (image.getPixelAt (0, 7), frameColour (r.frame))) << image.getPixelAt (0, 7).toString();
    }
}

TEST (FilmStripSlider, ShowsNothingBeforeItsFirstLayout)
{
    kelo::FilmStripSlider slider (makeStrip (4));
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setSize (0, 0);
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (image);
    // Paints directly into a cleared image, as a component of zero size would give no snapshot to
    // probe; the pixel must stay transparent.
    slider.paint (g);
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
}

namespace
{
// The fixture is itself a listener on the key, so notifications counts the changes of the state
// independently of any toggle under test.
struct ToggleFixture : ::testing::Test, kelo::CustomState::Listener
{
    kelo::CustomState state { "CPARAMSv2" };
    int notifications = 0, clicks = 0;

    void customStateChanged (const juce::String&, const juce::var&) override { ++notifications; }

    void SetUp() override
    {
        state.addEntry ("ModeLock", false);
        state.addListener (this, "ModeLock");
    }

    void TearDown() override { state.removeListener (this, {}); }

    // Counts clicks through a listener: the toggle's own click action is the writer.
    struct ClickCounter : juce::Button::Listener
    {
        explicit ClickCounter (int& n) : count (n) {}
        void buttonClicked (juce::Button*) override { ++count; }
        int& count;
    };
};
} // namespace

TEST_F (ToggleFixture, ClickWritesTheKeyAndTheKeyMovesTheButtonWithoutAClick)
{
    kelo::CustomStateToggle toggle (state, "ModeLock");
    toggle.setBounds (0, 0, 20, 20);
    toggle.setVisible (true);
    auto& button = toggle.getToggleButton();
    EXPECT_EQ (button.getBounds(), toggle.getLocalBounds());
    ClickCounter counter (clicks);
    button.addListener (&counter);

    uitest::click (button);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE ((bool) state.getValue ("ModeLock"));
    // A single notification shows that the button's own response to the key does not write it a
    // second time.
    EXPECT_EQ (notifications, 1);

    // The key's current value again: no notification, no movement, no click.
    state.setValue ("ModeLock", true);
    EXPECT_EQ (notifications, 1);
    EXPECT_EQ (clicks, 1);

    struct Row { juce::var value; bool shown; };
    // The key holds a var, not strictly a bool: 2 shows as on and 0 as off.
    for (const auto& r : { Row { false, false }, Row { 2, true }, Row { 0, false } })
    {
        SCOPED_TRACE (r.value.toString());
        state.setValue ("ModeLock", r.value);
        EXPECT_EQ (button.getToggleState(), r.shown);
    }
    EXPECT_EQ (clicks, 1);
    // The counter is declared after the toggle and so destroyed before it; it must be unregistered
    // while both are alive.
    button.removeListener (&counter);
}

TEST_F (ToggleFixture, ReplacedButtonKeepsTheBindingAndForeignWritesArriveLater)
{
    // The key is set before the toggle exists, so the replacement button can only show "on" if it
    // takes over the key's current value.
    state.setValue ("ModeLock", true);
    kelo::CustomStateToggle toggle (state, "ModeLock");

    auto replacement = std::make_unique<juce::ToggleButton>();
    // Ownership moves into the toggle on the next line, so the raw pointer is kept to recognise
    // the button afterwards.
    auto* raw = replacement.get();
    toggle.setToggleButton (std::move (replacement));
    EXPECT_EQ (&toggle.getToggleButton(), raw);
    // One child means that the first button was removed, not left beneath the new one.
    EXPECT_EQ (toggle.getNumChildComponents(), 1);
    EXPECT_TRUE (raw->isVisible());
    EXPECT_TRUE (raw->getToggleState());

    raw->setVisible (true);
    uitest::click (*raw);
    EXPECT_FALSE ((bool) state.getValue ("ModeLock"));

    // A host restore writes on its own thread; the button follows on the message thread.
    std::thread writer ([&] { state.setValue ("ModeLock", true); });
    writer.join();
    // The write is complete after the join, yet the button has not moved: the writer thread must
    // not touch the component itself.
    EXPECT_FALSE (raw->getToggleState());
    uitest::deliverPostedCalls();
    EXPECT_TRUE (raw->getToggleState());
}

TEST_F (ToggleFixture, DestroyedToggleIsNoLongerCalled)
{
    auto toggle = std::make_unique<kelo::CustomStateToggle> (state, "ModeLock");
    toggle.reset();

    state.setValue ("ModeLock", true);
    std::thread writer ([&] { state.setValue ("ModeLock", false); });
    writer.join();
    uitest::deliverPostedCalls();
    // Both writes change the value and reach the fixture's own listener, which proves that
    // notifications still went out after the toggle was destroyed.
    EXPECT_EQ (notifications, 2);
}

} // namespace framework_widgets_test
