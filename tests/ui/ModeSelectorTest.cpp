// The mode selector: what each entry writes, where it sits, and what it shows.
#include "ModePanelFixture.h"
#include <thread>

namespace mode_selector_test
{

namespace
{
struct ModeCounter : kelo::CustomState::Listener
{
    // Counts every call whatever the key; the key given to addListener does the narrowing.
    void customStateChanged (const juce::String&, const juce::var&) override { ++calls; }
    int calls = 0;
};
} // namespace

TEST_F (ModePanelFixture, ModeEntriesWriteTheirModeAndCloseTheSelector)
{
    open();
    auto& selector = root().modeSelector;
    const std::vector<std::pair<ModeSelectMenuButton*, int>> cases {
        { &selector.sidechainButton, 5 }, { &selector.gateButton, 3 }, { &selector.lfoButton, 4 },
        { &selector.followerButton, 2 }, { &selector.sequencerButton, 1 }, { &selector.macroButton, 0 },
    };
    for (const auto& [button, mode] : cases)
    {
        SCOPED_TRACE (button->name.toStdString());
        // The previous round's click closed the selector, so each round has to open it again.
        selector.setVisible (true);
        uitest::click (*button);
        // Checked before the posted calls run: the click itself must write the mode, while closing
        // may wait for the message queue.
        EXPECT_EQ ((int) state().getValue ("ROn"), mode);
        uitest::deliverPostedCalls();
        EXPECT_FALSE (selector.isVisible());
        // The panel of the mode shows, and no other.
        int index = 1;
        // Panels are counted from 1 in the order modePanels() gives them, so it must match the
        // mode numbers. Mode 0, written by macroButton, equals no index and therefore requires all
        // panels to be hidden.
        for (auto* panel : root().modePanels())
            EXPECT_EQ (panel->isVisible(), index++ == mode);
    }
}

TEST_F (ModePanelFixture, ClickingTheCurrentModeNotifiesNoOneButStillCloses)
{
    open();
    auto& selector = root().modeSelector;
    // Set before the counter is registered, so that this change is not counted.
    state().setValue ("ROn", 4, false);
    ModeCounter counter;
    state().addListener (&counter, "ROn");

    selector.setVisible (true);
    uitest::click (selector.lfoButton);
    uitest::deliverPostedCalls();
    // With no notification sent, closing cannot depend on a listener hearing a change of mode.
    EXPECT_EQ (counter.calls, 0);
    EXPECT_FALSE (selector.isVisible());
    // The counter lives on this test's stack and must be unregistered before it goes out of scope.
    state().removeListener (&counter, {});
}

TEST_F (ModePanelFixture, EntriesAreStackedInScreenOrder)
{
    open();
    auto& s = root().modeSelector;
    // The order on screen is not the order of the mode numbers. Each entry is 37 high with a gap
    // of 4, so the tops are 41 apart.
    const std::vector<std::pair<ModeSelectMenuButton*, int>> tops {
        { &s.macroButton, 75 }, { &s.lfoButton, 116 }, { &s.followerButton, 157 },
        { &s.sidechainButton, 198 }, { &s.gateButton, 239 }, { &s.sequencerButton, 280 },
    };
    for (const auto& [button, top] : tops)
    {
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (0, top, 330, 37)) << button->name;
        // The font height is 0.8 of the entry's height: 37 * 0.8 = 29.6.
        EXPECT_FLOAT_EQ (button->font.getHeight(), 29.6f);
    }
    EXPECT_EQ (s.closeButton.getBounds(), juce::Rectangle<int> (0, 0, 40, 33));

    // A selector of another height centres the stack the same way.
    s.setSize (330, 300);
    // Six entries and five gaps take 6 * 37 + 5 * 4 = 242. The stack starts 10 below the centred
    // position: (300 - 242) / 2 + 10 = 39, just as 372 gives 75.
    EXPECT_EQ (s.macroButton.getY(), 39);
    s.setSize (330, 372);
}

TEST_F (ModePanelFixture, SelectionFollowsTheModeWhoeverWritesIt)
{
    open();
    auto& s = root().modeSelector;
    // Collects all selected modes instead of the first, so two highlighted entries, or none, fail
    // as well.
    const auto selected = [&s] {
        std::vector<int> modes;
        for (int m = 0; m < 6; ++m)
            if (s.buttonForMode (m)->selected)
                modes.push_back (m);
        return modes;
    };
    EXPECT_EQ (selected(), std::vector<int> { 0 });

    // Read back without delivering posted calls: a write on the message thread must move the
    // selection at once.
    state().setValue ("ROn", 3, false);
    EXPECT_EQ (selected(), std::vector<int> { 3 });

    // Out of range, or not a number: the selection stays.
    state().setValue ("ROn", 9, false);
    // Only modes 0 to 5 have an entry, so 9 has nothing to select.
    EXPECT_EQ (selected(), std::vector<int> { 3 });
    state().setValue ("ROn", "LFO", false);
    EXPECT_EQ (selected(), std::vector<int> { 3 });

    // A write from another thread (a host restoring state) arrives on the message thread.
    std::thread ([this] { state().setValue ("ROn", 5, false); }).join();
    // The join only guarantees that the write is done; the selection moves when the posted call is
    // delivered here.
    uitest::deliverPostedCalls();
    EXPECT_EQ (selected(), std::vector<int> { 5 });
}

TEST_F (ModePanelFixture, HoverHighlightsLikeTheSelection)
{
    open();
    auto& s = root().modeSelector;
    s.setVisible (true);
    auto& gate = s.gateButton;
    const auto highlighted = uitest::pixelAt (s.macroButton, 5, 5); // mode 0 is current
    const auto plain = uitest::pixelAt (gate, 5, 5);
    // Without this difference the comparisons below would pass even if hovering changed nothing.
    EXPECT_NE (highlighted, plain);

    gate.mouseEnter (uitest::mouseEvent (gate));
    EXPECT_EQ (uitest::pixelAt (gate, 5, 5), highlighted);
    gate.mouseExit (uitest::mouseEvent (gate));
    // Leaving must restore the plain look, since this entry is not the current mode.
    EXPECT_EQ (uitest::pixelAt (gate, 5, 5), plain);
}

TEST_F (ModePanelFixture, CloseCrossShowsInBothThemes)
{
    open();
    auto& s = root().modeSelector;
    s.setVisible (true);
    for (bool dark : { false, true })
    {
        state().setValue ("Dark", dark, false);
        // The area is the close button's bounds: (20, 16) is its middle, where the cross's strokes
        // meet, and (3, 30) is a corner away from them.
        const auto snapshot = s.createComponentSnapshot ({ 0, 0, 40, 33 }, true, 1.0f);
        const auto cross = snapshot.getPixelAt (20, 16), plate = snapshot.getPixelAt (3, 30);
        // The absolute difference accepts a dark cross on a light plate as well as the reverse.
        EXPECT_GT (std::abs (cross.getBrightness() - plate.getBrightness()), 0.3f) << (dark ? "dark" : "light");
    }
}

TEST_F (ModePanelFixture, TheModeMenuButtonOpensAndClosesTheSelector)
{
    open();
    auto& r = root();
    auto& button = r.modeMenuButton;
    EXPECT_EQ (button.getComponentID(), "openCLose");
    EXPECT_TRUE (button.isVisible());
    EXPECT_FALSE (r.modeSelector.isVisible());

    uitest::click (button);
    EXPECT_TRUE (r.modeSelector.isVisible());
    // The selector covers the button; its own close cross shuts it again.
    uitest::click (r.modeSelector.closeButton);
    EXPECT_FALSE (r.modeSelector.isVisible());
    // Starting from a closed selector, the first click opens it and the second must close it, so
    // the button toggles instead of only opening.
    uitest::click (button);
    uitest::click (button);
    EXPECT_FALSE (r.modeSelector.isVisible());

    // Drawn by the preset bar's look and feel: its three lines show over the mode panel in both themes.
    for (bool dark : { false, true })
    {
        state().setValue ("Dark", dark, false);
        uitest::deliverPostedCalls();
        // Taken from the root and cropped to the button, so anything painted over the button would
        // show here too.
        const auto snapshot = r.createComponentSnapshot (button.getBounds(), true, 1.0f);
        int marked = 0;
        const auto plate = snapshot.getPixelAt (2, 30);
        // Walks down one column through the lines and counts the rows that stand out from the
        // plate. Three is a minimum, as a line may cover more than one row.
        for (int y = 9; y < 24; ++y)
            marked += std::abs (snapshot.getPixelAt (20, y).getBrightness() - plate.getBrightness()) > 0.2f ? 1 : 0;
        EXPECT_GE (marked, 3) << (dark ? "dark" : "light");
    }
}

} // namespace mode_selector_test
