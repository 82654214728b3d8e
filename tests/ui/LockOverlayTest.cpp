// The random lock overlay: badges built from the chain and its views, flips,
// painted drags, the card's ctrl reach, the hover bubble and the range editor.
#include "CardsFixture.h"
#include "Source/ui/cards/LockOverlay.h"

namespace lock_overlay_test
{

namespace
{
/** A view with one knob, as an effect view offers it to the overlay. */
struct KnobView : juce::Component, LockTargetSource
{
    KnobView()
    {
        addAndMakeVisible (knob);
        knob.setBounds (20, 60, 100, 100);
    }
    std::vector<LockControl> getLockControls() override
    {
        LockControl c;
        c.component = &knob;
        c.kind = LockControl::Kind::knob;
        c.id = "DelGain";
        c.label = "Gain";
        c.labelArea = { 20, 160, 100, 20 };
        c.motionArea = { 80, 80, 17, 17 };
        return { c };
    }
    juce::Component knob;
};

juce::MouseEvent at (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return uitest::mouseEvent (c, mods, p.toFloat());
}
} // namespace

struct LockOverlayTest : CardsFixture
{
    LockOverlay& overlay() { return root().lockOverlay; }
    bool key (const juce::String& id) { return (bool) state().getValue (id); }

    /** Card 0 shows the knob view in place of its effect's own. */
    void showKnobView()
    {
        state().setValue ("Proc", chain ({ 3, -1, -1, -1, -1, -1, -1 }));
        card (0).clearView();
        card (0).setView (&view, 3);
        overlay().rebuild();
    }
    ~LockOverlayTest() override
    {
        if (editor != nullptr)
            card (0).clearView();
    }

    KnobView view;
};

TEST_F (LockOverlayTest, AnEmptyChainShowsTheSevenCardBadgesAndTurningItOffHidesAll)
{
    openCoded();
    EXPECT_FALSE (overlay().isVisible());
    state().setValue ("RLock", true);
    ASSERT_TRUE (overlay().isVisible());
    ASSERT_EQ (overlay().getItems().size(), 7u);
    EXPECT_EQ (overlay().getItems()[0].area, juce::Rectangle<int> (587, 10, 27, 27));
    EXPECT_EQ (overlay().getItems()[0].ids, juce::StringArray { "PLock0" });
    EXPECT_EQ (overlay().getItems()[3].area, juce::Rectangle<int> (24 + 179, 518 - 30 - 54, 27, 27));
    EXPECT_TRUE (overlay().getCaptions().empty());

    state().setValue ("RLock", false);
    EXPECT_FALSE (overlay().isVisible());

    // Closing the editor ends the lock mode.
    state().setValue ("RLock", true);
    editor.reset();
    EXPECT_FALSE (key ("RLock"));
}

TEST_F (LockOverlayTest, AKnobGetsTwoBadgesARangeRingAndACaptionThatFollowItsKeys)
{
    openCoded();
    state().setValue ("RLock", true);
    showKnobView();

    const auto& items = overlay().getItems();
    ASSERT_EQ (items.size(), 9u);
    const auto knobInOverlay = overlay().getLocalArea (&view, view.knob.getBounds());
    EXPECT_EQ (items[1].ids, juce::StringArray { "DelGainR" });
    EXPECT_EQ (items[1].area, juce::Rectangle<int> (27, 27).withCentre (knobInOverlay.getCentre()));
    EXPECT_EQ (items[2].ids, juce::StringArray { "DelGainRM" });
    EXPECT_EQ (items[2].area.getWidth(), 17);
    ASSERT_EQ (overlay().getRangeEditors().size(), 1);
    auto* range = overlay().getRangeEditors()[0];
    EXPECT_EQ (range->getBounds(), knobInOverlay);
    EXPECT_EQ (overlay().getCaptions().at (0).text, "Gain");

    // A plain press flips the badge; the ring follows the key, from anywhere.
    EXPECT_TRUE (range->isVisible());
    overlay().mouseDown (at (overlay(), items[1].area.getCentre()));
    overlay().mouseUp (at (overlay(), items[1].area.getCentre()));
    EXPECT_FALSE (key ("DelGainR"));
    EXPECT_FALSE (range->isVisible());
    state().setValue ("DelGainR", true);
    EXPECT_TRUE (overlay().getItems()[1].value);
    EXPECT_TRUE (range->isVisible());
}

TEST_F (LockOverlayTest, ADragPaintsTheFirstBadgesNewStateAndCtrlOnACardReachesItsOwnBadges)
{
    openCoded();
    state().setValue ("RLock", true);
    showKnobView();
    const auto items = overlay().getItems();

    // PLock1 is on, PLock2 off: a drag from PLock1 turns both off.
    state().setValue ("PLock1", true);
    state().setValue ("PLock2", false);
    overlay().mouseDown (at (overlay(), items[3].area.getCentre()));
    overlay().mouseDrag (at (overlay(), items[4].area.getCentre()));
    overlay().mouseDrag (at (overlay(), { 5, 900 }));
    overlay().mouseUp (at (overlay(), { 5, 900 }));
    EXPECT_FALSE (key ("PLock1"));
    EXPECT_FALSE (key ("PLock2"));

    // A ctrl-press on a parameter badge does nothing; on the card's badge it flips them all.
    state().setValue ("PLock0", true);
    state().setValue ("PLock3", true);
    overlay().mouseDown (at (overlay(), items[1].area.getCentre(), juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (key ("DelGainR"));
    overlay().mouseDown (at (overlay(), items[0].area.getCentre(), juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (key ("PLock0"));
    EXPECT_FALSE (key ("DelGainR"));
    EXPECT_FALSE (key ("DelGainRM"));
    EXPECT_TRUE (key ("PLock3")); // another card's badge is out of reach
}

TEST_F (LockOverlayTest, TheHoverBubbleFollowsTheMouseAndARebuildForgetsIt)
{
    openCoded();
    state().setValue ("RLock", true);
    showKnobView();
    const auto last = overlay().getItems().back();
    overlay().mouseMove (at (overlay(), last.area.getCentre()));
    overlay().checkHover();
    EXPECT_EQ (overlay().getHoveredItem(), (int) overlay().getItems().size() - 1);

    // The chain empties: the index named a badge that no longer exists.
    card (0).clearView();
    overlay().rebuild();
    EXPECT_EQ (overlay().getHoveredItem(), -1);
    EXPECT_TRUE (overlay().createComponentSnapshot (overlay().getLocalBounds()).isValid());

    overlay().mouseMove (at (overlay(), { 5, 900 }));
    overlay().checkHover();
    EXPECT_EQ (overlay().getHoveredItem(), -1);
}

TEST_F (LockOverlayTest, RangeHandlesKeepTheirGapSlowDownWithCtrlAndAltResets)
{
    openCoded();
    kelo::CustomState& s = state();
    RandomRangeComponent range (s, "DelGain");
    range.setBounds (0, 0, 120, 120);
    s.setValue ("DelGainRS", 0.3);
    s.setValue ("DelGainRE", 0.6);

    // The middle lets clicks through to the badge, the ring takes them.
    EXPECT_FALSE (range.hitTest (60, 60));
    EXPECT_TRUE (range.hitTest (60, 12));

    const auto drag = [&range] (juce::Point<float> down, float y, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        range.mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { down.x, y }, mods,
                                           0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &range, &range, now, down, now, 1, false));
    };

    // The upper handle dragged far down stops 0.05 above the lower one.
    const auto upperHandle = range.handlePoint (0.6f);
    drag (upperHandle, upperHandle.y + 10.0f, {});
    EXPECT_NEAR ((double) s.getValue ("DelGainRE"), 0.56, 1.0e-6);
    drag (upperHandle, upperHandle.y + 500.0f, {});
    EXPECT_NEAR ((double) s.getValue ("DelGainRE"), 0.35, 1.0e-6);
    // Ctrl mid-drag continues from there at a tenth of the speed.
    drag (upperHandle, upperHandle.y + 500.0f, juce::ModifierKeys::ctrlModifier);
    drag (upperHandle, upperHandle.y + 400.0f, juce::ModifierKeys::ctrlModifier);
    EXPECT_NEAR ((double) s.getValue ("DelGainRE"), 0.39, 1.0e-6);
    range.mouseUp (uitest::mouseEvent (range));

    range.mouseDown (uitest::mouseEvent (range, juce::ModifierKeys::altModifier));
    EXPECT_EQ ((double) s.getValue ("DelGainRS"), 0.0);
    EXPECT_EQ ((double) s.getValue ("DelGainRE"), 1.0);
    EXPECT_EQ (range.getLower(), 0.0f);
    EXPECT_EQ (range.getUpper(), 1.0f);
}

} // namespace lock_overlay_test
