// The header bar: its layout, what its clicks do to the processor, its hover
// bubble, and the bypass overlay that follows "Byp".
#include "EditorFixture.h"
#include "Source/EffectChain.h"
#include "Source/ProcessorId.h"
#include <thread>

namespace menu_bar_test
{

namespace
{
/** Every effect gets one knob of its own ("K" + id), so a randomisation of it shows. */
std::unique_ptr<VProcessor> knobEffect (int id)
{
    return std::make_unique<StubEffect> (juce::StringArray { "K" + juce::String (id) }, juce::StringArray {});
}

struct HeaderFixture : EditorFixture
{
    // Replaces the processor with one whose effects come from knobEffect, then makes the editor
    // from it. The order matters, since the editor belongs to the processor that created it. Tests
    // here find the editor already open.
    HeaderFixture()
    {
        processor = std::make_unique<Vandrel> (knobEffect);
        uitest::asUserWhoSawTheTour();
        editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
    }

    MenuBar& bar() { return root().menuBar; }
    const kelo::ParameterMap& map() { return processor->getParameterMap(); }

    /** Start, end and static value of every effect's knob. */
    std::vector<std::array<float, 3>> knobValues()
    {
        // Filled in id order, so the index into the result is the effect's id.
        std::vector<std::array<float, 3>> values;
        for (int id = 0; id < NumProcessorIds; ++id)
        {
            const auto base = "K" + juce::String (id);
            values.push_back ({ map().getValue (base + "S"), map().getValue (base + "E"), map().getValue (base + "C") });
        }
        return values;
    }

    // The chain as seven effect ids in slot order, with -1 for an empty slot, read from "Proc"
    // through the same normalising as EffectChain uses.
    std::vector<int> chainIds()
    {
        const auto order = EffectChain::normaliseOrder (state().getValue ("Proc"));
        return { order.begin(), order.end() };
    }

    // Lock clicks have to go to this inner button, as the test sends its events straight to a
    // component and not through a hit test.
    juce::Component& lockButton() { return bar().randomLockToggle.getToggleButton(); }
};
} // namespace

TEST_F (HeaderFixture, HeaderChildrenSitAtTheirBoundsAndTheBubbleHangsFromTheRootPanel)
{
    using R = juce::Rectangle<int>;
    // Bounds are relative to the bar, each component's parent.
    const std::vector<std::pair<juce::Component*, R>> table {
        { &bar().logoLeft, { 192, 4, 200, 55 } },
        { &bar().logoRight, { 1163, 3, 200, 55 } },
        { &bar().randomLockToggle, { 1473, 19, 22, 22 } },
        { &bar().randomButton, { 1504, 20, 22, 22 } },
        { &bar().eraseButton, { 1533, 20, 22, 22 } },
    };
    for (const auto& [component, bounds] : table)
    {
        EXPECT_EQ (component->getParentComponent(), &bar());
        EXPECT_TRUE (component->isVisible());
        EXPECT_EQ (component->getBounds(), bounds);
    }

    // A child of the bar would be clipped to the bar's bounds, and the bubble hangs below the
    // buttons.
    EXPECT_EQ (bar().hoverText.getParentComponent(), &root());
    EXPECT_FALSE (bar().hoverText.isVisible());
    EXPECT_TRUE (bar().hoverText.isAlwaysOnTop());
}

TEST_F (HeaderFixture, LeftPressRandomisesThroughTheHostParameterAndTheReleaseResetsIt)
{
    auto& dice = bar().randomButton;
    const auto before = processor->getRandomisationCount();

    uitest::press (dice);
    // The press raises "GRand" to 1 and that counts one randomisation. The release drops it back
    // to 0, which must not count as another.
    EXPECT_EQ (map().getValue ("GRand"), 1.0f);
    EXPECT_EQ (processor->getRandomisationCount(), before + 1);
    EXPECT_FALSE (dice.isVisible());

    uitest::release (dice);
    EXPECT_EQ (map().getValue ("GRand"), 0.0f);
    EXPECT_EQ (processor->getRandomisationCount(), before + 1);
    EXPECT_TRUE (dice.isVisible());
}

TEST_F (HeaderFixture, RightPressBuildsAWholeNewChainBehindTheFadeAndRandomisesEachEffectOnce)
{
    auto& dice = bar().randomButton;
    const auto before = knobValues();
    const auto count = processor->getRandomisationCount();
    // A fixed seed makes the draw repeatable, so the comparison of knob values below does not vary
    // from run to run.
    processor->setRandomSeed (7);

    uitest::press (dice, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (dice.isVisible());

    // Seven different effects, the cards showing them, and the output back at full level.
    const auto ids = chainIds();
    // Seven distinct ids in seven slots rule out duplicates, but a single -1 would still pass as
    // one of them, so the smallest id is checked too.
    EXPECT_EQ (std::set<int> (ids.begin(), ids.end()).size(), 7u);
    EXPECT_EQ (*std::min_element (ids.begin(), ids.end()) >= 0, true);
    // The chain in the state has changed by now, while the cards catch up through posted calls
    // that must run before they are compared.
    uitest::deliverPostedCalls();
    EXPECT_EQ (cardIds(), ids);
    EXPECT_EQ (processor->getPresetFadeGain(), 1.0f);
    // Unlike the left press, this path leaves the count of host-parameter randomisations alone.
    EXPECT_EQ (processor->getRandomisationCount(), count);

    // Only the chained effects moved.
    const auto after = knobValues();
    for (int id = 0; id < NumProcessorIds; ++id)
    {
        const auto chained = std::find (ids.begin(), ids.end(), id) != ids.end();
        // Compares start, end and static value together: a chained effect must differ in at least
        // one of the three, any other must match in all of them.
        EXPECT_EQ (after[(size_t) id] != before[(size_t) id], chained) << id;
    }

    uitest::release (dice, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (map().getValue ("GRand"), 0.0f);
    EXPECT_TRUE (dice.isVisible());
}

TEST_F (HeaderFixture, WithAudioRunningTheFullRandomiseReturnsAtOnceAndRunsBehindTheFade)
{
    processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    // With playback prepared the chain change waits for the fade, where the right-press test above
    // sees the new chain straight after the press.
    processor->prepareToPlay (48000.0, 512);
    const auto before = chainIds();

    bar().randomiseEverything();
    EXPECT_EQ (chainIds(), before);

    // The audio thread fades the output out; the fade's timer then runs the randomise.
    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    int blocks = 0;
    // The limit of 20 blocks keeps the test from hanging if the chain never changes.
    while (chainIds() == before && blocks < 20)
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
        // Runs the fade's timer work by hand after each block, so the count of blocks does not
        // depend on the clock.
        processor->getPresetFade().service();
        ++blocks;
    }
    // 8 blocks of 512 are 4096 samples, about 85 ms at 48 kHz. The gain is still 0 at this point,
    // so the chain was swapped in silence.
    EXPECT_EQ (blocks, 8);
    EXPECT_EQ (processor->getPresetFadeGain(), 0.0f);
    const auto ids = chainIds();
    EXPECT_EQ (std::count (ids.begin(), ids.end(), -1), 0);

    // 9 more blocks, 4608 samples or 96 ms, are enough to bring the output back to full level.
    for (int b = 0; b < 9; ++b)
        processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->getPresetFadeGain(), 1.0f);
}

TEST_F (HeaderFixture, LockClicksToggleTheLockAndCtrlClicksAlternateAllRandomFlags)
{
    const auto flag = [this] { return (bool) state().getValue ("K5R"); };
    // The flag starts on, which is why the first ctrl-click below is expected to clear it.
    ASSERT_TRUE (flag());

    uitest::click (lockButton());
    EXPECT_TRUE ((bool) state().getValue ("RLock"));
    uitest::click (lockButton());
    EXPECT_FALSE ((bool) state().getValue ("RLock"));

    // JUCE's command modifier is ctrl on Windows and Linux and the command key on macOS.
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    for (const bool expected : { false, true, false })
    {
        uitest::click (lockButton(), ctrl);
        EXPECT_EQ (flag(), expected);
        EXPECT_EQ ((bool) state().getValue ("K5RM"), expected);
        // A ctrl-click changes the random flags and must leave the lock mode itself off.
        EXPECT_FALSE ((bool) state().getValue ("RLock"));
    }
}

TEST_F (HeaderFixture, EraseResetsOnlyOnTheConfirmingClickAndRepaintsThePresetBar)
{
    int resets = 0;
    // The root panel's own handler is kept and called from the counting one, so the reset still
    // does its full work while being counted.
    const auto rootReset = bar().onReset;
    ASSERT_TRUE (rootReset != nullptr);
    bar().onReset = [&] { ++resets; rootReset(); };

    state().setValue ("Proc", chain ({ 3, 4, -1, -1, -1, -1, -1 }));
    state().setValue ("Preset", "Pack/Something.kelo");

    uitest::click (bar().eraseButton);
    // After one click the chain still holds effect 3 in its first slot and the handler has not
    // run.
    EXPECT_EQ (chainIds()[0], 3);
    EXPECT_EQ (resets, 0);

    uitest::click (bar().eraseButton);
    EXPECT_EQ (chainIds(), std::vector<int> (7, -1));
    EXPECT_EQ (state().getValue ("Preset").toString(), Vandrel2::initPresetName);
    EXPECT_EQ (resets, 1);
}

TEST_F (HeaderFixture, EitherLogoHalfTogglesTheBypassAndTheOverlayFollowsIt)
{
    auto& overlay = root().bypassOverlay;
    EXPECT_FALSE (overlay.isVisible());

    for (auto* logo : { &bar().logoLeft, &bar().logoRight })
    {
        uitest::click (*logo);
        EXPECT_TRUE ((bool) state().getValue ("Byp"));
        EXPECT_TRUE (overlay.isVisible());
        uitest::click (*logo);
        EXPECT_FALSE ((bool) state().getValue ("Byp"));
        EXPECT_FALSE (overlay.isVisible());
    }

    // One press anywhere on the overlay ends the bypass.
    state().setValue ("Byp", true);
    // A press without a release, so the overlay must react on mouse down.
    uitest::press (overlay);
    EXPECT_FALSE ((bool) state().getValue ("Byp"));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (BypassOverlay::versionText(), "version " + Vandrel2::getVersionString());
}

TEST_F (HeaderFixture, TheOverlayFollowsTheHostBypassChangedOnAnotherThread)
{
    auto& overlay = root().bypassOverlay;
    auto* bypass = map().getParameter ("Byp");
    ASSERT_NE (bypass, nullptr);

    // Each value differs from the one before, starting from a hidden overlay, so every pass has a
    // change to wait for.
    for (const float value : { 1.0f, 0.0f, 1.0f })
    {
        std::thread host ([bypass, value] { bypass->setValueNotifyingHost (value); });
        // Joined before any posted call is delivered: a parameter write that waited for the
        // message thread would hang here.
        host.join();
        // The setters that write custom state are carried to the message thread, and so is the overlay's reaction.
        for (int i = 0; i < 200 && overlay.isVisible() != (value != 0.0f); ++i)
            uitest::deliverPostedCalls();
        EXPECT_EQ (overlay.isVisible(), value != 0.0f) << value;
        EXPECT_EQ ((bool) state().getValue ("Byp"), value != 0.0f);
    }
}

TEST_F (HeaderFixture, TheBubbleNamesTheDiceAndTheLockAndStaysInsideTheEditor)
{
    auto& bubble = bar().hoverText;
    juce::Component* under = nullptr;
    // Stands in for the real mouse position. The lambda holds a reference, so assigning "under" is
    // enough to move the mouse for the next poll.
    bubble.setComponentUnderMouseSource ([&under] { return under; });

    struct Case { juce::Component* target; const char* text; };
    // The dice comes first and again last: the second time the bubble has to return after being
    // hidden, and it stays visible for the checks after the loop.
    const Case cases[] { { &bar().randomButton, "Randomize" }, { &lockButton(), "Random Lock" },
                         { &bar().logoLeft, "" }, { &bar().eraseButton, "" }, { &root().settingsButton, "" },
                         { nullptr, "" }, { &bar().randomButton, "Randomize" } };
    for (const auto& c : cases)
    {
        under = c.target;
        // Polls once by hand, in place of waiting for the timer.
        bubble.timerCallback();
        EXPECT_EQ (bubble.getText(), juce::String (c.text));
        EXPECT_EQ (bubble.isVisible(), juce::String (c.text).isNotEmpty());
        if (! bubble.isVisible())
            continue;

        // 40 below the button's middle, centred under it unless that would leave the editor.
        const auto target = root().getLocalArea (c.target->getParentComponent(), c.target->getBounds());
        // For the dice, 22 high, (22 - 24) / 2 + 40 = 39: the bubble's top lies 39 below the
        // button's top, which puts the two middles 40 apart.
        EXPECT_EQ (bubble.getY(), target.getY() + (target.getHeight() - 24) / 2 + 40);
        EXPECT_EQ (bubble.getHeight(), 24);
        EXPECT_LE (bubble.getRight(), 1586 - 15);
    }

    // The dice sits near the right edge: its bubble is pushed left to end 15 inside.
    EXPECT_EQ (bubble.getRight(), 1586 - 15);

    // With hover texts off the poll stops and the bubble goes.
    state().setValue ("tooltipsOnOff", false);
    // The state change must stop the timer at once, as no posted calls are delivered in between.
    EXPECT_FALSE (bubble.isTimerRunning());
    EXPECT_FALSE (bubble.isVisible());
    state().setValue ("tooltipsOnOff", true);
    // In milliseconds. JUCE reports 0 for a stopped timer, so this also shows that the poll is
    // running again.
    EXPECT_EQ (bubble.getTimerInterval(), 20);
}

} // namespace menu_bar_test
