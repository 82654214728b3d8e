// MIDI learn on the processor: learn targets, the values MIDI moves, and "MidiCCs".
#include "PluginProcessor.h"

namespace
{
/** Parameters whose setters write custom state or randomise the chain. The
    store takes a lock and allocates, so when MIDI moves one of these its value
    is applied on the message thread instead of the audio thread. */
const juce::StringArray& messageThreadParameterIds()
{
    static const juce::StringArray ids {
        ParamIds::GRand, ParamIds::Byp,
        ParamIds::Sequencer1_16, ParamIds::Sequencer1_8, ParamIds::Sequencer1_4, ParamIds::Sequencer1_2,
        ParamIds::Sequencer1, ParamIds::Sequencer2, ParamIds::Sequencer4, ParamIds::Sequencer8,
        ParamIds::Gate1_16, ParamIds::Gate1_8, ParamIds::Gate1_4, ParamIds::Gate1_2,
        ParamIds::Gate1, ParamIds::Gate2, ParamIds::Gate4, ParamIds::Gate8,
    };
    return ids;
}

/** One change as a control surface makes it: a gesture around the new value. */
void moveParameter (juce::RangedAudioParameter& p, float normalised)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost (normalised);
    p.endChangeGesture();
}
} // namespace

void Vandrel::initialiseMidiLearn()
{
    const auto& ids = getRegisteredIds();
    setLearnTargets (ids);

    learnTargets.assign (ids.size(), {});
    size_t slots = 0;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        auto& target = learnTargets[i];
        target.parameter = getParameterMap().getParameter (ids[i]);

        if (target.parameter != nullptr && messageThreadParameterIds().contains (ids[i]))
        {
            jassert (slots < deferredValues.size());
            if (slots < deferredValues.size())
            {
                deferredValues[slots].parameter = target.parameter;
                target.deferredSlot = (int) slots++;
            }
        }
    }

    setLearnMode ((bool) getCustomState().getValue (ParamIds::MidiLearnOnOff));
    setCcEnabled ((bool) getCustomState().getValue (ParamIds::MidiCCOnOff));
    midiHandOverTimer.startTimer (20);
}

void Vandrel::handleMidi (juce::MidiBuffer& midi) noexcept
{
    processMidi (midi);
    setArmedTarget (getLastChangedIndex());
}

void Vandrel::applyLearnedValue (int target, float value) noexcept
{
    if (! juce::isPositiveAndBelow (target, (int) learnTargets.size()))
        return;

    const auto& t = learnTargets[(size_t) target];
    if (t.parameter == nullptr)
        return; // a custom-state key or no id at all: nothing to move

    if (t.deferredSlot >= 0)
    {
        auto& deferred = deferredValues[(size_t) t.deferredSlot];
        deferred.value.store (value, std::memory_order_relaxed);
        deferred.pending.store (true, std::memory_order_release);
        return;
    }

    moveParameter (*t.parameter, value);
}

void Vandrel::handOverMidi()
{
    handOverLearnedBindings();

    // Only the last value counts, as for any control that moved between two ticks.
    for (auto& deferred : deferredValues)
        if (deferred.parameter != nullptr && deferred.pending.exchange (false, std::memory_order_acq_rel))
            moveParameter (*deferred.parameter, deferred.value.load (std::memory_order_relaxed));
}

void Vandrel::storeMappings (MappingList list)
{
    getCustomState().setValue (ParamIds::MidiCCs, mappingsToText (list));
}

void Vandrel::loadMappings()
{
    setMappings (mappingsFromText (getCustomState().getValue (ParamIds::MidiCCs).toString()));
}
