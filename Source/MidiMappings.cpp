// MIDI learn on the processor: learn targets, the values MIDI moves, and "MidiCCs".
#include "PluginProcessor.h"

namespace
{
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

    // A parameter whose setter must run on the message thread is handed there by
    // the framework, so MIDI moves every parameter the same way.
    learnTargets.assign (ids.size(), nullptr);
    for (size_t i = 0; i < ids.size(); ++i)
        learnTargets[i] = getParameterMap().getParameter (ids[i]);

    setLearnMode ((bool) getCustomState().getValue (ParamIds::MidiLearnOnOff));
    setCcEnabled ((bool) getCustomState().getValue (ParamIds::MidiCCOnOff));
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

    if (auto* parameter = learnTargets[(size_t) target])
        moveParameter (*parameter, value);
    // else a custom-state key or no id at all: nothing to move
}

void Vandrel::handOverMidi()
{
    handOverLearnedBindings();
    // Values MIDI gave to parameters whose setters run here, and the length a note switch asked for.
    applyMessageChanges();
    takeSequencerLengthRequest();
}

void Vandrel::storeMappings (MappingList list)
{
    getCustomState().setValue (ParamIds::MidiCCs, mappingsToText (list));
}

void Vandrel::loadMappings()
{
    setMappings (mappingsFromText (getCustomState().getValue (ParamIds::MidiCCs).toString()));
}
