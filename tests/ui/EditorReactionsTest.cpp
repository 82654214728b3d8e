// The root panel's reactions to its six keys, from the message thread and from
// others, and the settings menu's outside-click rule.
#include "EditorFixture.h"
#include <thread>

namespace editor_reactions_test
{

namespace
{
/** Which of the five mode panels (Sequencer, Follower, Gate, LFO, Sidechain) show. */
std::vector<bool> shownPanels (TopLevelComponent& r)
{
    // The flags follow the order of modePanels(), and the expected lists in the tests depend on
    // it: mode 1 is the first flag, mode 5 the last.
    std::vector<bool> shown;
    for (auto* panel : r.modePanels())
        shown.push_back (panel->isVisible());
    return shown;
}

/** Each view is held by at most one card, and a card's view is the one of its effect. */
::testing::AssertionResult viewsAreConsistent (TopLevelComponent& r)
{
    // Unmade views are skipped because a null entry would also match any card whose view is null
    // and count it as a holder.
    for (int id = 0; id < r.views.size(); ++id)
    {
        // Views are made when a card first shows them.
        if (r.views[id] == nullptr)
            continue;
        int holders = 0;
        for (auto* card : r.cards)
            holders += card->getView() == r.views[id] ? 1 : 0;
        if (holders > 1)
            return ::testing::AssertionFailure() << "view " << id << " in " << holders << " cards";
        if (holders == 1 && r.views[id]->getParentComponent() == nullptr)
            return ::testing::AssertionFailure() << "view " << id << " held but not shown";
    }
    // The check the other way round, from card to view. Empty cards are left out first, since
    // their id of -1 is no index into the views.
    for (auto* card : r.cards)
        if (card->getEffectId() >= 0 && card->getView() != r.views[card->getEffectId()])
            return ::testing::AssertionFailure() << "card " << card->slotIndex << " shows another view";
    return ::testing::AssertionSuccess();
}
} // namespace

TEST_F (EditorFixture, TheModeShowsItsPanelAndTheMacroKnobOnlyInMacroMode)
{
    open();
    struct Case { juce::var mode; std::vector<bool> panels; bool knob; };
    // The cases share one editor and depend on their order. Mode 0 clears the panels, then mode 4
    // shows the LFO panel again, so that the three refused values after it have a visible panel to
    // leave alone.
    const std::vector<Case> cases {
        { 1, { true, false, false, false, false }, false },
        { 2, { false, true, false, false, false }, false },
        { 3, { false, false, true, false, false }, false },
        { 4, { false, false, false, true, false }, false },
        { 5, { false, false, false, false, true }, false },
        { 0, { false, false, false, false, false }, true },
        // Out of range or no number: the panels stay as they were.
        { 4, { false, false, false, true, false }, false },
        { 9, { false, false, false, true, false }, false },
        { "Gate", { false, false, false, true, false }, false },
        { -1, { false, false, false, true, false }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode.toString());
        // A write on the message thread takes effect before setValue returns, so the checks need
        // no delivery of posted calls in between.
        state().setValue ("ROn", c.mode);
        EXPECT_EQ (shownPanels (root()), c.panels);
        EXPECT_EQ (root().macroKnobLight.isVisible(), c.knob);
        EXPECT_FALSE (root().macroKnobDark.isVisible());
    }
}

TEST_F (EditorFixture, TheThemeSwapsTheMacroKnobAtTheSameAmountAndThePalette)
{
    open();
    // The knob shows the macro as 0..1 and writes it to "Amount" (0..100).
    root().macroKnobLight.setValue (0.37);
    uitest::deliverPostedCalls();

    auto* lookAndFeel = dynamic_cast<VandrelLookAndFeel*> (&editor->getLookAndFeel());
    ASSERT_NE (lookAndFeel, nullptr);
    // Starting from the light theme, this goes to dark, back and to dark again, so each knob has
    // to appear as well as disappear.
    for (const bool dark : { true, false, true })
    {
        state().setValue ("Dark", dark);
        EXPECT_EQ (lookAndFeel->palette.isDark, dark);
        EXPECT_EQ (root().macroKnobDark.isVisible(), dark);
        EXPECT_EQ (root().macroKnobLight.isVisible(), ! dark);
        // Both knobs are read, the hidden one too: they must hold the same amount at all times, or
        // the control would jump when the theme swaps them.
        EXPECT_NEAR (root().macroKnobDark.getValue(), 0.37, 1.0e-6);
        EXPECT_NEAR (root().macroKnobLight.getValue(), 0.37, 1.0e-6);
        EXPECT_TRUE (root().background.isValid());
        EXPECT_NE (root().footerArt, nullptr);
    }
    // 0.37 of the range 0..100 is 37, and three theme changes must not have written anything else
    // to the parameter.
    EXPECT_NEAR (processor->getParameterMap().getValue ("Amount"), 37.0f, 1.0e-3f);
}

TEST_F (EditorFixture, TheChainPutsEachViewInItsCardAndHostileValuesGiveEmptySlots)
{
    open();
    const auto empty = std::vector<int> (7, -1);
    struct Case { const char* what; juce::var proc; std::vector<int> cards; };
    // Each chain replaces the one before it in the same editor, so views also have to leave their
    // old cards. A refused entry leaves its own slot empty and the later ones do not move up:
    // among the ids out of range, 27 stays in slot 3 and 0 in slot 6. Of repeated ids the first
    // wins, so 8, 8, 3, 8, 3 keeps 8 in slot 0 and 3 in slot 2. Text, fractions and booleans are
    // not converted to ids.
    const std::vector<Case> cases {
        { "seven effects", chain ({ 4, 0, 2, 27, 13, 6, 9 }), { 4, 0, 2, 27, 13, 6, 9 } },
        { "effect 6 moves from slot 5 to slot 0", chain ({ 6, 0, 2, 27, 13, -1, 9 }), { 6, 0, 2, 27, 13, -1, 9 } },
        { "all empty", chain ({ -1, -1, -1, -1, -1, -1, -1 }), empty },
        { "fewer entries", chain ({ 3, 5 }), { 3, 5, -1, -1, -1, -1, -1 } },
        { "more entries", chain ({ 1, 2, 3, 4, 5, 6, 7, 8, 10 }), { 1, 2, 3, 4, 5, 6, 7 } },
        { "ids out of range", chain ({ 28, -2, 1000, 27, -1, 0x7fffffff, 0 }), { -1, -1, -1, 27, -1, -1, 0 } },
        { "repeats", chain ({ 8, 8, 3, 8, 3, -1, -1 }), { 8, -1, 3, -1, -1, -1, -1 } },
        { "not ints", chain ({ "4", 2.5, true, juce::var(), chain ({ 1 }), 11, 12 }), { -1, -1, -1, -1, -1, 11, 12 } },
        { "not an array", juce::var ("[1, 2, 3]"), empty },
        { "a number", 5, empty },
        { "void", juce::var(), empty },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        state().setValue ("Proc", c.proc);
        EXPECT_EQ (cardIds(), c.cards);
        EXPECT_TRUE (viewsAreConsistent (root()));
    }
}

TEST_F (EditorFixture, TheNewerPitchEffectShowsItsCardWithoutTheSwitch)
{
    open();
    state().setValue ("Proc", chain ({ 21, 12, -1, -1, -1, -1, 21 }));
    EXPECT_FALSE (root().cards[0]->isSwitchShown());
    EXPECT_TRUE (root().cards[1]->isSwitchShown());
    // The two effects trade places, so card 0 has to get its switch back and card 1 has to lose
    // it; a card must not keep the setting of its previous effect.
    state().setValue ("Proc", chain ({ 12, 21, -1, -1, -1, -1, -1 }));
    EXPECT_TRUE (root().cards[0]->isSwitchShown());
    EXPECT_FALSE (root().cards[1]->isSwitchShown());
}

TEST_F (EditorFixture, TheStoredStateShowsAtOpening)
{
    // open() is not used here because it would build a new processor and drop these values. They
    // are set before an editor exists, so it has to read them while it is created, as no change
    // will be reported later.
    processor = std::make_unique<Vandrel> (bareEffect);
    auto& s = processor->getCustomState();
    s.setValue ("Proc", chain ({ -1, 7, -1, -1, -1, 20, -1 }));
    s.setValue ("ROn", 4);
    s.setValue ("Dark", true);
    s.setValue ("DryWetMacro", 1);
    s.setValue ("tooltipsOnOff", false);
    uitest::asUserWhoSawTheTour();
    editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));

    EXPECT_EQ (cardIds(), (std::vector<int> { -1, 7, -1, -1, -1, 20, -1 }));
    EXPECT_EQ (shownPanels (root()), (std::vector<bool> { false, false, false, true, false }));
    // The theme is dark, but mode 4 shows a panel in the knob's place, so the dark knob stays
    // hidden as well.
    EXPECT_FALSE (root().macroKnobDark.isVisible());
    EXPECT_TRUE (root().mixRangeSlider.isVisible());
    EXPECT_FALSE (root().tooltip.isTimerRunning());
    EXPECT_TRUE (dynamic_cast<VandrelLookAndFeel&> (editor->getLookAndFeel()).palette.isDark);
}

TEST_F (EditorFixture, AStoredModeOutOfRangeOpensWithNoModePanel)
{
    processor = std::make_unique<Vandrel> (bareEffect);
    processor->getCustomState().setValue ("ROn", 9);
    uitest::asUserWhoSawTheTour();
    editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
    // An open editor keeps its panel when a bad mode arrives; at opening there is no earlier panel
    // to keep, so all five stay hidden.
    EXPECT_EQ (shownPanels (root()), std::vector<bool> (5, false));
}

TEST_F (EditorFixture, TheFooterShowsExactlyOneSliderEachForMixAndOutput)
{
    open();
    auto& r = root();
    // Each key goes from its initial state to 1 and back to 0. Both sliders of a pair have the
    // same bounds, so showing both would stack them and showing neither would leave a gap.
    for (const auto& [key, fixed, range] : { std::tuple<const char*, juce::Component*, juce::Component*> { "DryWetMacro", &r.mixSlider, &r.mixRangeSlider },
                                             { "OutMacro", &r.outSlider, &r.outRangeSlider } })
    {
        SCOPED_TRACE (key);
        EXPECT_TRUE (fixed->isVisible());
        EXPECT_FALSE (range->isVisible());
        state().setValue (key, 1);
        EXPECT_FALSE (fixed->isVisible());
        EXPECT_TRUE (range->isVisible());
        state().setValue (key, 0);
        EXPECT_TRUE (fixed->isVisible());
        EXPECT_FALSE (range->isVisible());
    }
}

TEST_F (EditorFixture, TurningHoverTextsOffStopsTheTooltipAndHidesABubbleAtOnce)
{
    open();
    auto& tooltip = root().tooltip;
    ASSERT_TRUE (tooltip.isTimerRunning());
    // Shown by hand, so that there is a bubble to hide without waiting for the mouse to rest on a
    // control.
    tooltip.setVisible (true);

    state().setValue ("tooltipsOnOff", false);
    EXPECT_FALSE (tooltip.isVisible());
    EXPECT_FALSE (tooltip.isTimerRunning());

    state().setValue ("tooltipsOnOff", true);
    EXPECT_TRUE (tooltip.isTimerRunning());
}

TEST_F (EditorFixture, WritesFromAnotherThreadReachThePanelOnTheMessageThreadInOrder)
{
    open();
    std::thread host ([this]
    {
        state().setValue ("Proc", chain ({ 3, -1, -1, -1, -1, 9, -1 }));
        state().setValue ("ROn", 2);
        state().setValue ("ROn", 5);
        state().setValue ("Dark", true);
        state().setValue ("OutMacro", 1);
    });
    // The test itself runs on the message thread and handles no messages while it waits here, so
    // the writes are finished but not yet delivered when the next checks run.
    host.join();

    // Nothing was touched on the writer's thread.
    EXPECT_EQ (cardIds(), std::vector<int> (7, -1));
    EXPECT_TRUE (root().macroKnobLight.isVisible());

    uitest::deliverPostedCalls();
    EXPECT_EQ (cardIds(), (std::vector<int> { 3, -1, -1, -1, -1, 9, -1 }));
    // Mode 2 was written before mode 5. The Sidechain panel alone shows, which proves that the
    // later write was also applied last.
    EXPECT_EQ (shownPanels (root()), (std::vector<bool> { false, false, false, false, true }));
    EXPECT_TRUE (root().outRangeSlider.isVisible());
    EXPECT_TRUE (dynamic_cast<VandrelLookAndFeel&> (editor->getLookAndFeel()).palette.isDark);
}

TEST_F (EditorFixture, ACallPostedFromAnotherThreadDoesNothingOnceTheEditorIsGone)
{
    open();
    std::thread host ([this]
    {
        // Leaves calls waiting from 20 rounds of three writes. The last round has i = 19, which
        // gives effect 19, the light theme (19 is odd) and mode 19 % 6 = 1, the Sequencer.
        for (int i = 0; i < 20; ++i)
        {
            state().setValue ("Proc", chain ({ i % 28, -1, -1, -1, -1, -1, -1 }));
            state().setValue ("Dark", i % 2 == 0);
            state().setValue ("ROn", i % 6);
        }
    });
    host.join();
    editor.reset();
    // The waiting calls run only now, after the editor they were meant for has been destroyed, and
    // must not touch it.
    uitest::deliverPostedCalls();

    // A new editor opens on the last values.
    uitest::asUserWhoSawTheTour();
    editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
    EXPECT_EQ (cardIds()[0], 19);
    EXPECT_EQ (shownPanels (root()), (std::vector<bool> { true, false, false, false, false }));
}

TEST_F (EditorFixture, APressOutsideTheOpenSettingsMenuClosesIt)
{
    open();
    auto& r = root();
    const auto pressAt = [&r] (juce::Component& target, juce::Point<float> positionInTarget)
    {
        // The event goes straight to the root with the pressed component as its source, so the
        // root has to convert the position into its own coordinates before comparing it with the
        // menu's bounds.
        r.mouseDown (uitest::mouseEvent (target, juce::ModifierKeys::leftButtonModifier, positionInTarget));
    };

    uitest::press (r.settingsButton);
    ASSERT_TRUE (r.settingsMenu.isVisible());

    pressAt (r, { 100.0f, 200.0f }); // inside the menu's bounds
    EXPECT_TRUE (r.settingsMenu.isVisible());
    // This lands at (32, 20), above the menu's top edge at 51, yet the menu stays open. The button
    // toggles the menu itself, so closing it here would let the same click open it again.
    pressAt (r.settingsButton, { 2.0f, 2.0f });
    EXPECT_TRUE (r.settingsMenu.isVisible());
    pressAt (r.macroKnobLight, { 100.0f, 100.0f }); // at (172, 249): inside the menu's bounds too
    EXPECT_TRUE (r.settingsMenu.isVisible());
    // Lands at (802, 104), far right of the menu, which ends at x = 229.
    pressAt (*r.cards[1], { 10.0f, 10.0f });
    EXPECT_FALSE (r.settingsMenu.isVisible());

    uitest::press (r.settingsButton);
    uitest::press (r.settingsButton);
    EXPECT_FALSE (r.settingsMenu.isVisible());
}

TEST_F (EditorFixture, TheModeAreaTitleTogglesTheModeSelector)
{
    open();
    auto& r = root();
    ASSERT_FALSE (r.modeSelector.isVisible());
    // The strip lies within the selector's area but is stacked in front of it, so it can still be
    // clicked while the selector is open.
    uitest::click (r.modeTitleStrip);
    EXPECT_TRUE (r.modeSelector.isVisible());
    uitest::click (r.modeTitleStrip);
    EXPECT_FALSE (r.modeSelector.isVisible());
}

} // namespace editor_reactions_test
