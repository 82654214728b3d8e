// The editor's bubbles in the real editor: each one clear of its own control
// and of every control, label and painted heading the user reads beside it,
// none during a drag, and the random lock's text in one bubble only.
#include "ContactSheet.h"
#include "EditorFixture.h"
#include "Source/ui/header/MenuBarTooltip.h"

namespace tooltip_placement_test
{

TEST_F (EditorFixture, EachBubbleLeavesItsControlAndWhatIsBesideItUncovered)
{
    auto& e = open (true);
    auto& r = root();
    state().setValue ("Proc", chain ({ 4, 14, 2, 9, 26, 21, 0 }));
    uitest::deliverPostedCalls();
    r.settingsMenu.setVisible (true);

    juce::Component* under = nullptr;
    bool dragging = false;
    r.tooltip.setComponentUnderMouseSource ([&under] { return under; });
    r.tooltip.setDraggingSource ([&dragging] { return dragging; });

    // What must stay uncovered: every control, label and heading around the
    // target; or, inside the crowded settings panel, where any place covers
    // something, the row's own text and its neighbours' switches.
    auto& m = r.settingsMenu;
    struct Case { juce::Component* target; std::vector<juce::Component*> neighbours; };
    const Case cases[] {
        // Below the button lies the open panel's heading.
        { &r.settingsButton, {} },
        // Below a card's preset icon lies its view's first knob name, in the top row and the bottom one.
        { &r.cards[0]->presetButton, {} },
        { &r.cards[4]->presetButton, {} },
        { &r.cards[1]->dragButton, {} },
        // A settings row's switch: the next row's switch is 24 below.
        { &m.darkSwitch, { m.rowTexts[6], &m.tooltipsSwitch, &m.helpSwitch } },
        { &m.midiLearnSwitch, { m.rowTexts[4], &m.midiCCSwitch, &m.tooltipsSwitch } },
        // The footer's dynamic switches sit on the bars' ends.
        { &r.mixMacroButton, {} },
        { &r.outMacroButton, {} },
    };
    for (const auto& c : cases)
    {
        auto* client = dynamic_cast<PluginTooltipClient*> (c.target);
        ASSERT_NE (client, nullptr);
        SCOPED_TRACE (client->getTooltip());
        under = c.target;
        r.tooltip.timerCallback();
        ASSERT_TRUE (r.tooltip.isVisible());
        EXPECT_EQ (r.tooltip.getText(), client->getTooltip());

        const auto bubble = r.tooltip.getBounds();
        EXPECT_TRUE (r.getLocalBounds().reduced (15).contains (bubble)) << bubble.toString();
        EXPECT_FALSE (bubble.intersects (r.getLocalArea (c.target, c.target->getLocalBounds()))) << "its own control";
        std::vector<juce::Rectangle<int>> uncovered;
        if (c.neighbours.empty())
            uncovered = PluginTooltip::findObstacles (r, c.target);
        for (auto* n : c.neighbours)
            uncovered.push_back (r.getLocalArea (n, n->getLocalBounds()));
        for (const auto& area : uncovered)
            EXPECT_FALSE (bubble.intersects (area)) << bubble.toString() << " covers " << area.toString();
        // For a person to look at: each bubble in the editor at its default size.
        contactsheet::saveRender (e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f),
                                  "tooltip-" + juce::String (&c - cases) + "-"
                                      + client->getTooltip().retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") + ".png");

        // The mouse starts dragging the control: the bubble goes, and none comes while it drags.
        dragging = true;
        r.tooltip.timerCallback();
        EXPECT_FALSE (r.tooltip.isVisible());
        r.tooltip.timerCallback();
        EXPECT_FALSE (r.tooltip.isVisible());
        dragging = false;
        under = nullptr;
        r.tooltip.timerCallback();
    }

    // The settings heading and the footer bar, by name.
    under = &r.settingsButton;
    r.tooltip.timerCallback();
    const auto heading = r.getLocalArea (&r.settingsMenu, r.settingsMenu.getPaintedTextAreas()[0]);
    EXPECT_FALSE (r.tooltip.getBounds().intersects (heading));
    under = &r.mixMacroButton;
    r.tooltip.timerCallback();
    EXPECT_FALSE (r.tooltip.getBounds().intersects (r.mixSlider.getBounds()));

    r.tooltip.setComponentUnderMouseSource ({});
    r.tooltip.setDraggingSource ({});
}

TEST_F (EditorFixture, TheRandomLockSaysSoInOneBubble)
{
    open();
    auto& r = root();
    juce::Component* lock = &r.menuBar.randomLockToggle.getToggleButton();
    r.tooltip.setComponentUnderMouseSource ([lock] { return lock; });
    r.tooltip.setDraggingSource ([] { return false; });
    r.menuBar.hoverText.setComponentUnderMouseSource ([lock] { return lock; });

    r.tooltip.timerCallback();
    r.menuBar.hoverText.timerCallback();
    EXPECT_TRUE (r.menuBar.hoverText.isVisible());
    EXPECT_EQ (r.menuBar.hoverText.getText(), "Random Lock");
    EXPECT_FALSE (r.tooltip.isVisible());

    r.tooltip.setComponentUnderMouseSource ({});
    r.tooltip.setDraggingSource ({});
    r.menuBar.hoverText.setComponentUnderMouseSource ({});
}

} // namespace tooltip_placement_test
