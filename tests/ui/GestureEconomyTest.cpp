// The change gestures the editor sends a host: one around every change the
// user makes, none around a click or a wheel step that changes nothing (a
// host may record each pair as an undo step), and none left open by a view
// that leaves its card during a drag.
#include "EffectViewFixture.h"
#include "RangeControlTestSupport.h"
#include "Source/ui/ChoiceSlider.h"
#include "Source/ui/VSliderStatic.h"
#include "Source/ui/views/CompressorView.h"

namespace gesture_economy_test
{

using rangetest::GestureCounter;
using rangetest::event;

namespace
{
const juce::MouseWheelDetails wheelUp { 0.0f, 0.1f, false, false, false };
const juce::MouseWheelDetails wheelDown { 0.0f, -0.1f, false, false, false };

/** Hovers a choice knob's sector of a choice, then clicks it. */
void clickChoice (ChoiceSlider& knob, int choice)
{
    const auto& areas = knob.getHitAreas();
    for (int i = 0; i < (int) areas.size(); ++i)
    {
        const auto at = areas[(size_t) i].getCentre();
        knob.mouseMove (event (knob, at, at, {}));
        if (knob.getHoveredChoice() != choice)
            continue;
        knob.mouseDown (event (knob, at, at));
        knob.mouseUp (event (knob, at, at, {}));
        return;
    }
    ADD_FAILURE() << "no sector for choice " << choice;
}

void wheel (juce::Component& c, juce::Point<float> at, const juce::MouseWheelDetails& w)
{
    static auto t = juce::Time::getCurrentTime();
    t += juce::RelativeTime::milliseconds (50);
    c.mouseWheelMove (event (c, at, at, {}, t), w);
}

void setNormalised (juce::RangedAudioParameter& p, float v)
{
    p.setValueNotifyingHost (v);
    kelo::ParameterAttachment::pollAll();
}
} // namespace

TEST_F (EffectViewFixture, GesturesReachTheHostOnlyAroundAChange)
{
    openReal();
    showChain ({ Distortion, Pump, Eq });

    auto& choice = dynamic_cast<ChoiceSlider&> (*view (Distortion).getControl (0));
    auto& type = choice.getParameter();
    setNormalised (type, 0.0f);
    {
        GestureCounter g (type);
        clickChoice (choice, 0); // the current choice
        EXPECT_EQ (g.begins, 0);
        clickChoice (choice, 2);
        EXPECT_EQ (g.begins, 1);
        EXPECT_EQ (g.ends, 1);
        EXPECT_GT (g.changes, 0);
    }

    // Wheel steps pushing past the end of the range, then one back from it. The
    // effect knobs turn up as the wheel turns down; JUCE's sliders the other way.
    auto& knob = dynamic_cast<VSlider&> (*view (Distortion).getControl (1));
    auto& fixed = *dynamic_cast<VSliderStatic&> (*view (Pump).getControl (0)).getParameter();
    auto& macro = *processor->getParameterMap().getParameter ("Amount");
    struct Case { const char* name; juce::Component& control; std::vector<juce::RangedAudioParameter*> parameters; float end; };
    const Case cases[] {
        { "knob", knob, { knob.getParameter (0), knob.getParameter (1), knob.getParameter (2) }, 1.0f },
        { "static knob", *view (Pump).getControl (0), { &fixed }, 0.0f },
        { "macro knob", root().macroKnobLight, { &macro }, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (auto* p : c.parameters)
            setNormalised (*p, c.end);
        const auto centre = c.control.getLocalBounds().getCentre().toFloat();

        std::vector<std::unique_ptr<GestureCounter>> counters;
        for (auto* p : c.parameters)
            counters.push_back (std::make_unique<GestureCounter> (*p));
        const auto begins = [&] { int n = 0; for (auto& g : counters) n += g->begins; return n; };

        wheel (c.control, centre, wheelDown);
        wheel (c.control, centre, wheelDown);
        EXPECT_EQ (begins(), 0);
        wheel (c.control, centre, wheelUp);
        EXPECT_GT (begins(), 0);
        for (auto& g : counters)
            EXPECT_EQ (g->begins, g->ends);
    }

    // A press and release on the EQ's display, with and without a drag that moves nothing.
    auto& display = dynamic_cast<CompressorView&> (view (Eq)).getController();
    display.createComponentSnapshot (display.getLocalBounds());
    const auto handle = display.getHandleBounds (ThreeBandController::midGain).getCentre().toFloat();
    GestureCounter mid (*processor->getParameterMap().getParameter ("EqGMid"));
    display.mouseUp (event (display, handle, handle, {}));
    display.mouseDrag (event (display, handle, handle));
    display.mouseUp (event (display, handle, handle, {}));
    EXPECT_EQ (mid.begins, 0);
}

TEST_F (EffectViewFixture, AViewTakenOutOfItsCardMidDragEndsItsGestureAndMovesNoMore)
{
    openReal();
    using Start = std::function<juce::Component& (EffectViewFixture&)>;
    struct Case { const char* name; int effect; Start control; const char* parameterId; juce::Point<float> from; };
    const Case cases[] {
        { "knob", Distortion, [] (EffectViewFixture& f) -> juce::Component& { return *f.view (Distortion).getControl (1); }, nullptr, {} },
        { "static knob", Pump, [] (EffectViewFixture& f) -> juce::Component& { return *f.view (Pump).getControl (0); }, nullptr, { 42, 42 } },
        { "choice knob", Distortion, [] (EffectViewFixture& f) -> juce::Component& { return *f.view (Distortion).getControl (0); }, nullptr, { 45, 45 } },
        { "display", Eq, [] (EffectViewFixture& f) -> juce::Component& { return dynamic_cast<CompressorView&> (f.view (Eq)).getController(); }, "EqGMid", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        showChain ({ c.effect });
        auto& control = c.control (*this);
        control.createComponentSnapshot (control.getLocalBounds());

        juce::RangedAudioParameter* parameter = nullptr;
        auto from = c.from;
        if (auto* knob = dynamic_cast<VSlider*> (&control))
        {
            const auto h = knob->isMotionOff() ? VSlider::staticHandle : VSlider::startHandle;
            parameter = knob->getParameter (h);
            from = knob->getHandlePoint (h);
            setNormalised (*parameter, 0.5f);
        }
        else if (auto* fixed = dynamic_cast<VSliderStatic*> (&control))
            parameter = fixed->getParameter();
        else if (auto* choice = dynamic_cast<ChoiceSlider*> (&control))
            parameter = &choice->getParameter();
        else
        {
            parameter = processor->getParameterMap().getParameter (c.parameterId);
            from = dynamic_cast<HandleController&> (control).getHandleBounds (ThreeBandController::midGain).getCentre().toFloat();
        }
        ASSERT_NE (parameter, nullptr);

        GestureCounter g (*parameter);
        control.mouseDown (event (control, from, from));
        control.mouseDrag (event (control, from.translated (0, -40), from));
        control.mouseDrag (event (control, from.translated (0, -80), from));
        ASSERT_TRUE (g.open) << "the drag changed nothing";

        // The effect leaves the chain while the button is still held.
        showChain ({});
        EXPECT_EQ (control.getParentComponent()->getParentComponent(), nullptr);
        EXPECT_FALSE (g.open);
        EXPECT_EQ (g.begins, g.ends);

        // The rest of that drag, and its release, reach the host no more.
        const auto changes = g.changes, ends = g.ends;
        control.mouseDrag (event (control, from.translated (0, -160), from));
        control.mouseUp (event (control, from.translated (0, -160), from, {}));
        EXPECT_EQ (g.changes, changes);
        EXPECT_EQ (g.ends, ends);
        EXPECT_FALSE (g.open);
    }
}

} // namespace gesture_economy_test
