/*
 * Drives the real mouse at the editor and counts what the processor tells its listeners about one
 * parameter at a time. checkGestures runs its steps in order and stops at the first that fails,
 * since later steps stand on earlier ones: Distortion and EQ must be in their cards before their
 * views are used, and both sectors must be found before either is clicked. A GestureLog counts
 * from zero from the moment it is made, so it is made after the values are set up and before the
 * mouse acts.
 */
#include "GestureSteps.h"
#include "Source/PluginEditor.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include "Source/ui/ChoiceSlider.h"
#include "Source/ui/views/CompressorView.h"

namespace e2e
{
namespace
{
/** What the processor tells a host of one parameter: its gestures and changes, in order. */
class GestureLog : private juce::AudioProcessorListener
{
public:
    GestureLog (juce::AudioProcessor& p, const juce::RangedAudioParameter& watched)
        : processor (p), index (watched.getParameterIndex())
    {
        // Comes when index is already set, since the callbacks compare against it.
        processor.addListener (this);
    }
    ~GestureLog() override { processor.removeListener (this); }

    int begins = 0, ends = 0, changes = 0;
    /** Whether a begin came without its end yet. */
    bool isOpen() const noexcept { return begins > ends; }
    /** Whether every change came inside a gesture. */
    bool changesInside = true;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override
    {
        // The listener hears of the processor's other parameters too; they must not disturb the
        // counts.
        if (i != index)
            return;
        ++changes;
        // Once false it stays false. With one begin and no end a change is inside; after the end,
        // at one and one, it is not.
        changesInside = changesInside && isOpen();
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { begins += i == index ? 1 : 0; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { ends += i == index ? 1 : 0; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    const int index;
};

/** Points the real mouse at each sector of a choice knob until it previews the choice; its point, if any. */
juce::Optional<juce::Point<float>> sectorOf (ChoiceSlider& knob, int choice, PointerDriver& driver)
{
    // The hovered choice tells which sector a centre belongs to, so the order of the hit areas
    // does not matter. An area that cannot be reached, or previews nothing within two seconds, is
    // passed over.
    for (const auto& area : knob.getHitAreas())
        if (driver.moveTo (knob, {}, area.getCentre()) && waitUntil ([&] { return knob.getHoveredChoice() >= 0; }, 2000)
            && knob.getHoveredChoice() == choice)
            return area.getCentre();
    return {};
}
} // namespace

juce::var chainOf (std::initializer_list<int> ids)
{
    juce::Array<juce::var> order;
    for (auto id : ids)
        order.add (id);
    // An empty slot is -1: two ids are followed by five times -1, and no ids give seven.
    while (order.size() < 7)
        order.add (-1);
    return order;
}

bool checkGestures (Vandrel& processor, TopLevelComponent& root, PointerDriver& driver, const StepReport& step)
{
    auto& state = processor.getCustomState();
    state.setValue (ParamIds::Proc, chainOf ({ Distortion, Eq }));
    if (! step ("Distortion and EQ in the first two cards",
                waitUntil ([&] { return root.cards[0]->getEffectId() == Distortion && root.cards[1]->getEffectId() == Eq; })))
        return false;

    // The choice knob: a click on its current choice, then on another.
    auto& choice = dynamic_cast<ChoiceSlider&> (*root.view (Distortion).getControl (0));
    auto& type = choice.getParameter();
    // Choice 0 has to be current, so that the first click below changes nothing and the click on
    // choice 2 does.
    type.setValueNotifyingHost (0.0f);
    if (! step ("the Type knob shows its first choice", waitUntil ([&] { return choice.getCurrentChoice() == 0; })))
        return false;
    // Found by hovering, with no button pressed, so the value is still choice 0 when the clicks
    // begin.
    const auto current = sectorOf (choice, 0, driver);
    const auto other = sectorOf (choice, 2, driver);
    if (! step ("the Type knob's sectors of its first and third choices are found", current.hasValue() && other.hasValue()))
        return false;
    {
        GestureLog log (processor, type);
        // There is no event to wait for when nothing should happen; clickAt has already waited
        // until the press and the release were delivered.
        if (! step ("a click on the current choice sends no gesture", driver.clickAt (choice, *current) && log.begins == 0 && log.changes == 0))
            return false;
        // Counted in the same log as the click before, so exactly one begin and one end also show
        // that the first click added none afterwards.
        if (! step ("a click on another choice sends one gesture around its change",
                    driver.clickAt (choice, *other) && waitUntil ([&] { return choice.getCurrentChoice() == 2; })
                        && log.begins == 1 && log.ends == 1 && log.changes > 0 && log.changesInside))
            return false;
    }

    // The Tone knob at the top of its range: the wheel turned down pushes it further up.
    auto& tone = dynamic_cast<VSlider&> (*root.view (Distortion).getControl (1));
    // A handle may have no parameter, hence the null check; 1.0 is the top of the normalised
    // range.
    for (int h : { VSlider::startHandle, VSlider::endHandle, VSlider::staticHandle })
        if (auto* p = tone.getParameter (h))
            p->setValueNotifyingHost (1.0f);
    kelo::ParameterAttachment::pollAll();
    auto& shown = *tone.getParameter (tone.isMotionOff() ? VSlider::staticHandle : VSlider::endHandle);
    {
        GestureLog log (processor, shown);
        if (! step ("wheel steps past the end of the Tone knob's range send no gesture",
                    driver.wheel (tone, false) && driver.wheel (tone, false) && log.begins == 0 && log.changes == 0))
            return false;
    }

    // The EQ's mid gain dragged by its handle; mid-drag the EQ leaves the chain.
    auto& display = dynamic_cast<CompressorView&> (root.view (Eq)).getController();
    auto& midGain = *processor.getParameterMap().getParameter ("EqGMid");
    // In the display's own coordinates, as pressAt expects, and read before the drag moves the
    // handle.
    const auto handle = display.getHandleBounds (ThreeBandController::midGain).toFloat().getCentre();
    GestureLog log (processor, midGain);
    if (! step ("dragging the EQ's mid gain opens one gesture",
                driver.pressAt (display, handle) && driver.moveBy ({ 0.0f, -30.0f })
                    && waitUntil ([&] { return log.begins == 1 && log.changes > 0; })))
    {
        // The button may still be down here; left so, the next pointer move would be a drag.
        driver.release();
        return false;
    }
    state.setValue (ParamIds::Proc, chainOf ({}));
    // Checked before the mouse moves again or is released, so the end can only have come from the
    // EQ leaving.
    const auto closed = waitUntil ([&] { return root.cards[1]->getEffectId() == -1; }) && log.ends == 1 && ! log.isOpen();
    const auto changes = log.changes;
    // The result above is stored and not yet reported, so a gesture that failed to end does not
    // skip this move and release.
    const auto released = driver.moveBy ({ 0.0f, -30.0f }) && driver.release();
    return step ("the EQ leaving its card mid-drag ends the gesture at once", closed)
        && step ("the rest of the drag and the release send nothing more",
                 released && log.changes == changes && log.begins == 1 && log.ends == 1);
}
} // namespace e2e
