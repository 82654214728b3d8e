// The root panel's fixed layout in design pixels, and its stacking order.
#include "EditorFixture.h"

// Bounds count from the parent's corner, so the parent check below is what makes these numbers
// design coordinates; a component nested elsewhere could otherwise match by chance.
TEST_F (EditorFixture, EveryPanelSitsAtItsDesignBounds)
{
    open();
    auto& r = root();
    using R = juce::Rectangle<int>;
    // Equal rectangles are intended for controls that take turns in one place, such as the light
    // and dark knob or the mode panels. The cards step by 384 but are 386 wide, so neighbours
    // overlap by 2 pixels, and the lower row starts one step further left, at 408 - 384 = 24.
    const std::vector<std::pair<juce::Component*, R>> table {
        { &r.menuBar, { 0, 0, 1586, 55 } },
        { &r.macroKnobLight, { 72, 149, 288, 288 } }, { &r.macroKnobDark, { 72, 149, 288, 288 } },
        { &r.mixSlider, { 60, 958, 480, 30 } }, { &r.mixRangeSlider, { 60, 958, 480, 30 } },
        { &r.outSlider, { 1046, 958, 488, 30 } }, { &r.outRangeSlider, { 1046, 958, 488, 30 } },
        { &r.mixMacroButton, { 518, 965, 17, 17 } }, { &r.outMacroButton, { 1049, 965, 17, 17 } },
        { &r.sequencerPanel, { 52, 98, 330, 372 } }, { &r.followerPanel, { 52, 98, 330, 372 } },
        { &r.gatePanel, { 52, 98, 330, 372 } }, { &r.lfoPanel, { 52, 98, 330, 372 } },
        { &r.sidechainPanel, { 52, 98, 330, 372 } }, { &r.modeSelector, { 52, 98, 330, 372 } },
        { &r.lockOverlay, { 0, 54, 1586, 966 } },
        { &r.bypassOverlay, { 0, 0, 1586, 1020 } }, { &r.helpOverlay, { 0, 0, 1586, 1020 } },
        { r.cards[0], { 408, 94, 386, 382 } }, { r.cards[1], { 792, 94, 386, 382 } }, { r.cards[2], { 1176, 94, 386, 382 } },
        { r.cards[3], { 24, 518, 386, 382 } }, { r.cards[4], { 408, 518, 386, 382 } },
        { r.cards[5], { 792, 518, 386, 382 } }, { r.cards[6], { 1176, 518, 386, 382 } },
        { &r.modeMenuButton, { 52, 99, 40, 33 } },
        { &r.settingsButton, { 30, 18, 24, 24 } },
        { &r.settingsMenu, { 6, 51, 223, 396 } },
        { &r.modeTitleStrip, { 52, 101, 330, 20 } },
        { &r.modeLockToggle, { 90, 106, 18, 18 } },
    };
    for (const auto& [component, bounds] : table)
    {
        EXPECT_EQ (component->getParentComponent(), &r) << component->getName();
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();
    }

    // The preset bar and its browser are drawn shifted by their transforms; the
    // browser takes its place when it first opens, its lists filling only then.
    EXPECT_EQ (r.presetBar.getBoundsInParent(), R (523, 14, 548, 34));
    EXPECT_TRUE (r.presetBrowser.getBounds().isEmpty());
    r.presetBar.openBrowser();
    EXPECT_EQ (r.presetBrowser.getBounds(), R (0, 51, 1734, 956));
    // getBounds() leaves the transform out, so both are checked. Drawn, x runs from -72 to 1662,
    // past both sides of the 1586 wide design, and y from 51 * 1.01 = 51.51 to 1007 * 1.01 =
    // 1017.07.
    EXPECT_EQ (r.presetBrowser.getTransform(), juce::AffineTransform (1.0f, 0.0f, -72.0f, 0.0f, 1.01f, 0.0f));

    EXPECT_EQ (r.views.size(), 28);
    EXPECT_EQ (r.cards.size(), 7);
}

TEST_F (EditorFixture, ChildrenAreStackedBackToFrontWithTheSettingsMenuOnTop)
{
    open();
    auto& r = root();
    const std::vector<juce::Component*> order { &r.macroKnobLight, &r.mixSlider, &r.mixMacroButton, &r.sequencerPanel,
                                                 &r.modeMenuButton, &r.modeSelector, r.cards[0], r.cards[6], &r.modeTitleStrip,
                                                 &r.modeLockToggle, &r.menuBar, &r.settingsButton, &r.presetBar,
                                                 &r.presetBrowser, &r.lockOverlay, &r.bypassOverlay, &r.helpOverlay };
    // Comparing neighbours is enough, as the order carries over from pair to pair. A component
    // that is no child of the root has index -1 and fails as the later one of its pair.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT (r.getIndexOfChildComponent (order[i - 1]), r.getIndexOfChildComponent (order[i])) << order[i]->getName();

    // The tooltip is always on top, which keeps it above even the settings menu.
    EXPECT_TRUE (r.tooltip.isAlwaysOnTop());
    // The help overlay is the frontmost entry of the list above, so lying in front of it puts the
    // menu in front of them all.
    EXPECT_LT (r.getIndexOfChildComponent (&r.helpOverlay), r.getIndexOfChildComponent (&r.settingsMenu));
}
