// The Follower, Sidechain and LFO panels in the editor.
#include "ModePanelFixture.h"
#include <thread>

namespace follower_lfo_panels_test
{

namespace
{
using R = juce::Rectangle<int>;

// Pairs each knob and label with the bounds it must have, in the panel's own coordinates. The
// pointers lead into p, so the table is only good while that panel lives.
std::vector<std::pair<juce::Component*, R>> followerLayout (FollowerPanel& p)
{
    return { { &p.getRangeKnob(), { 46, 89, 84, 84 } }, { &p.getRangeKnob().getLabel(), { 44, 52, 84, 22 } },
             { &p.detectionKnob, { 198, 89, 84, 84 } }, { &p.detectionKnob.nameLabel, { 187, 52, 110, 22 } },
             { &p.attackKnob, { 44, 240, 84, 84 } }, { &p.attackKnob.nameLabel, { 48, 339, 84, 22 } },
             { &p.releaseKnob, { 198, 240, 84, 84 } }, { &p.releaseKnob.nameLabel, { 200, 339, 84, 22 } } };
}
} // namespace

// Both panels go through the same checks, and the order matters: the title strip's missing parent
// and the meter's starting level can only be seen before timerCallback has run on that panel.
TEST_F (ModePanelFixture, FollowerPanelsBindTheirOwnParametersAndLevels)
{
    open();
    // mode is the number written to "ROn" to bring this panel up.
    struct Case { FollowerPanel* panel; const char *sens, *attack, *release, *range; int mode; };
    const std::vector<Case> cases {
        { &root().followerPanel, "EVFsens", "EVFattack", "EVFrelease", "EVFrangeS", 2 },
        { &root().sidechainPanel, "SCsens", "SCattack", "SCrelease", "SCrangeS", 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sens);
        auto& p = *c.panel;
        for (const auto& [component, bounds] : followerLayout (p))
        {
            // The labels are children of the panel, not of their knobs, so all the bounds share
            // one coordinate system.
            EXPECT_EQ (component->getParentComponent(), &p);
            EXPECT_EQ (component->getBounds(), bounds);
        }
        // Character 3 is part of the label's text, in front of the word, so a comparison with
        // plain "Detection" would fail.
        EXPECT_EQ (p.detectionKnob.nameLabel.getText(), juce::String::charToString ((juce::juce_wchar) 3) + "Detection");
        EXPECT_EQ (p.attackKnob.nameLabel.getText(), "Attack");

        // Each knob moves its own parameter.
        for (const auto& [knob, id] : { std::pair<SequencerKnob*, const char*> { &p.detectionKnob, c.sens },
                                        { &p.attackKnob, c.attack }, { &p.releaseKnob, c.release } })
        {
            // The synchronous notification moves the parameter before setValue returns, so it can
            // be read at once.
            knob->setValue (99.99, juce::sendNotificationSync);
            EXPECT_NEAR (plain (id), 99.99f, 0.01f) << id;
            // The text cuts the decimals off instead of rounding: 99.99 reads "99", where rounding
            // would give "100".
            EXPECT_EQ (knob->getValueText (knob->getValue()), "99");
        }
        EXPECT_TRUE (p.detectionKnob.showMeter);
        EXPECT_FALSE (p.attackKnob.showMeter || p.releaseKnob.showMeter);

        // The range knob is on the panel's own range.
        EXPECT_EQ (p.getRangeKnob().getParameter (0), &parameter (c.range));
        EXPECT_EQ (p.getRangeKnob().getLabel().getText(), "Macro");

        // The title strip takes clicks only from the first timer tick on.
        EXPECT_EQ (p.titleToggle.getParentComponent(), nullptr);
        EXPECT_EQ (p.titleToggle.getBounds(), R (0, 3, 330, 27));

        // The meter waits, unclamped, until the panel is shown.
        EXPECT_FLOAT_EQ (p.detectionKnob.meterLevel, 1.5f);
        p.timerCallback();
        EXPECT_FLOAT_EQ (p.detectionKnob.meterLevel, 1.5f);
        // On the second pass "ROn" still holds 2 from the follower, so the sidechain panel keeps
        // its 1.5 through the first tick and drops to 0 only after 5 is written.
        state().setValue ("ROn", c.mode, false);
        p.timerCallback();
        EXPECT_FLOAT_EQ (p.detectionKnob.meterLevel, 0.0f); // no audio yet: level 0
        // The first tick has made the title strip clickable.
        EXPECT_EQ (p.titleToggle.getParentComponent(), &p);
    }
}

// Each strip must leave the selector closed again, because the next one starts by expecting its
// first click to open it.
TEST_F (ModePanelFixture, TitleStripsOpenAndCloseTheSelector)
{
    open();
    auto& r = root();
    r.followerPanel.timerCallback();
    r.sidechainPanel.timerCallback();
    for (auto* strip : { &r.followerPanel.titleToggle, &r.sidechainPanel.titleToggle, &r.lfoPanel.titleToggle,
                         &r.sequencerPanel.titleToggle, &r.gatePanel.titleToggle })
    {
        // The strip is fully transparent but not hidden: a JUCE component with alpha 0 still
        // receives the mouse.
        EXPECT_EQ (strip->getAlpha(), 0.0f);
        strip->onClick();
        EXPECT_TRUE (r.modeSelector.isVisible());
        strip->onClick();
        EXPECT_FALSE (r.modeSelector.isVisible());
    }
}

TEST_F (ModePanelFixture, LfoPanelShowsOneRateKnobBySyncAndKeepsBothValues)
{
    open();
    auto& p = root().lfoPanel;
    // Checks both knobs and both labels together, so showing both pairs, or neither, fails for
    // either argument.
    const auto shows = [&p] (bool synced) {
        return p.syncRateKnob.isVisible() == synced && p.syncRateKnob.nameLabel.isVisible() == synced
            && p.freeRateKnob.isVisible() == ! synced && p.freeRateKnob.nameLabel.isVisible() == ! synced;
    };
    EXPECT_TRUE (shows (false)); // a fresh processor: "LFOModeSync" false

    // Both values are set while sync is off, so the synced knob takes its value while hidden. Each
    // must survive the switch there and back: 19 reads "1/64" when synced, and the free rate is
    // still 2 afterwards.
    p.freeRateKnob.setValue (2.0, juce::sendNotificationSync);
    p.syncRateKnob.setValue (19.0, juce::sendNotificationSync);
    state().setValue ("LFOModeSync", 1, false);
    EXPECT_TRUE (shows (true));
    EXPECT_EQ (p.syncRateKnob.getValueText (p.syncRateKnob.getValue()), "1/64");
    state().setValue ("LFOModeSync", 0, false);
    EXPECT_TRUE (shows (false));
    EXPECT_NEAR (plain ("LFOModeLength"), 2.0f, 0.01f);
    EXPECT_FLOAT_EQ (plain ("LFOModeLengthSync"), 19.0f);
    EXPECT_EQ (p.freeRateKnob.getValueText (p.freeRateKnob.getValue()), "2");

    // From another thread the switch arrives on the message thread.
    std::thread ([this] { state().setValue ("LFOModeSync", 1, false); }).join();
    // The writing thread has been joined, so the new value is already stored; the panel still
    // shows the free knob because its update waits in the message queue.
    EXPECT_TRUE (shows (false));
    uitest::deliverPostedCalls();
    EXPECT_TRUE (shows (true));

    // The two rate knobs have identical bounds, so visibility alone decides which one is seen. The
    // switch spans x 190 to 212 and y 58 to 69, wholly inside the rate label's 187 to 297 and 52
    // to 74.
    const std::vector<std::pair<juce::Component*, R>> layout {
        { &p.rangeKnob, { 46, 89, 84, 84 } }, { &p.rangeKnob.getLabel(), { 44, 52, 84, 22 } },
        { &p.freeRateKnob, { 198, 89, 84, 84 } }, { &p.syncRateKnob, { 198, 89, 84, 84 } },
        { &p.freeRateKnob.nameLabel, { 187, 52, 110, 22 } }, { &p.syncSwitch, { 190, 58, 22, 11 } },
        { &p.smoothKnob, { 198, 240, 84, 84 } }, { &p.smoothKnob.nameLabel, { 200, 339, 84, 22 } },
        { &p.titleToggle, { 0, 3, 330, 27 } },
    };
    for (const auto& [component, bounds] : layout)
        EXPECT_EQ (component->getBounds(), bounds);
    EXPECT_EQ (p.rangeKnob.getParameter (0), &parameter ("LFOModeAmountS"));
    // The sync switch lies over the rate label, so it gets the click.
    EXPECT_GT (p.getIndexOfChildComponent (&p.syncSwitch), p.getIndexOfChildComponent (&p.freeRateKnob.nameLabel));
}

// The key is set before the editor exists, so no change arrives later to correct the panel: it has
// to read the value while it is being built.
TEST_F (ModePanelFixture, LfoPanelStartsSyncedWhenTheKeySaysSo)
{
    processor = std::make_unique<Vandrel> (bareEffect);
    processor->getCustomState().setValue ("LFOModeSync", 1, false);
    uitest::asUserWhoSawTheTour();
    editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
    EXPECT_TRUE (root().lfoPanel.syncRateKnob.isVisible());
    EXPECT_FALSE (root().lfoPanel.freeRateKnob.isVisible());
}

TEST_F (ModePanelFixture, WaveIconsComeInChoiceOrderForBothThemes)
{
    juce::OwnedArray<juce::Drawable> light, dark;
    LFOMode::makeWaveIcons (light, false);
    LFOMode::makeWaveIcons (dark, true);
    ASSERT_EQ (light.size(), 4);
    ASSERT_EQ (dark.size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_GT (light[i]->getDrawableBounds().getWidth(), 20.0f) << i;
        // Both images start transparent, and each Graphics lives in its own block so that drawing
        // has ended before pixels are read.
        juce::Image a (juce::Image::ARGB, 52, 52, true), b (juce::Image::ARGB, 52, 52, true);
        { juce::Graphics g (a); light[i]->draw (g, 1.0f); }
        { juce::Graphics g (b); dark[i]->draw (g, 1.0f); }
        // Some stroke pixel is dark grey in the light set and white in the dark one.
        bool found = false;
        // Looks for the first fully opaque pixel, since a half-covered edge pixel may not hold the
        // exact stroke colour. The same position is read in the dark image, so both sets must have
        // the same shape.
        for (int y = 0; y < 52 && ! found; ++y)
            for (int x = 0; x < 52 && ! found; ++x)
                if (a.getPixelAt (x, y).getAlpha() == 255)
                {
                    EXPECT_EQ (a.getPixelAt (x, y), juce::Colour (0xff333333));
                    EXPECT_EQ (b.getPixelAt (x, y), juce::Colours::white);
                    found = true;
                }
        // Without this an icon with no opaque pixel would pass, its colours never compared.
        EXPECT_TRUE (found) << i;
    }
}

TEST_F (ModePanelFixture, KnobDragsOpenAndCloseOneGestureEach)
{
    open();
    auto& r = root();
    const std::vector<std::pair<juce::Slider*, const char*>> knobs {
        { &r.followerPanel.detectionKnob, "EVFsens" }, { &r.sidechainPanel.releaseKnob, "SCrelease" },
        { &r.lfoPanel.freeRateKnob, "LFOModeLength" }, { &r.lfoPanel.smoothKnob, "LFOModeSmooth" },
        { r.lfoPanel.waveKnob.get(), "LFOModeWave" },
    };
    for (const auto& [knob, id] : knobs)
    {
        SCOPED_TRACE (id);
        ASSERT_NE (knob, nullptr);
        GestureRecorder gestures (parameter (id));
        const auto before = plain (id);
        const auto left = juce::ModifierKeys::leftButtonModifier;
        // The drag climbs 60 pixels in three moves and ends above the knob's top edge, at y -20.
        // All three moves must fall within the one gesture.
        knob->mouseDown (uitest::mouseEvent (*knob, left, { 40.0f, 40.0f }));
        for (float y : { 30.0f, 10.0f, -20.0f })
            knob->mouseDrag (uitest::mouseEvent (*knob, left, { 40.0f, y }));
        knob->mouseUp (uitest::mouseEvent (*knob, left, { 40.0f, -20.0f }));
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_TRUE (gestures.balanced());
        EXPECT_NE (plain (id), before);
    }
}

// No mouseUp is sent, so destroying the editor is the only thing left that can end the two
// gestures.
TEST_F (ModePanelFixture, ClosingTheEditorMidDragClosesTheKnobsGestures)
{
    open();
    GestureRecorder detection (parameter ("EVFsens")), smooth (parameter ("LFOModeSmooth"));
    const auto left = juce::ModifierKeys::leftButtonModifier;
    for (auto* knob : { &root().followerPanel.detectionKnob, &root().lfoPanel.smoothKnob })
    {
        knob->mouseDown (uitest::mouseEvent (*knob, left, { 40.0f, 40.0f }));
        knob->mouseDrag (uitest::mouseEvent (*knob, left, { 40.0f, 20.0f }));
    }
    // Shows that both gestures really began, so the balance checked below is not that of a drag
    // that never started.
    EXPECT_EQ (detection.begins, 1);
    EXPECT_EQ (smooth.begins, 1);

    // The parameters belong to the processor, which outlives the editor, so the recorders can
    // still be asked afterwards.
    editor.reset();
    EXPECT_TRUE (detection.balanced());
    EXPECT_TRUE (smooth.balanced());
}

} // namespace follower_lfo_panels_test
