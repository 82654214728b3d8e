/*
 * Gives tests a processor whose parameter traffic can be read back. The constructor registers
 * parameters with lambdas from the private helpers, which append their id to one shared list, so
 * setters and callbacks appear there in the order they ran. A block leaves the audio untouched and
 * only calls applyAudioChanges.
 */
#pragma once

#include "Source/Parameters.h"
#include "kelo/EasyAudioProcessor.h"
#include <map>

/** A small processor on the framework base: three visible and one hidden
    parameter, three custom keys, and a record of every setter and callback call. */
class TestProcessor : public kelo::EasyAudioProcessor
{
public:
    TestProcessor() : kelo::EasyAudioProcessor (Vandrel2::getBuses(), Vandrel2::getStateFormat())
    {
        kelo::ParameterList visible;
        visible.push_back ({ info ("DelTs", { 0.0f, 16.0f, 1.0f }, 7.0f), setter ("DelTs") });
        visible.push_back ({ info ("DelTf", { 0.01f, 2.0f, 0.01f }, 0.5f), setter ("DelTf") });
        visible.push_back ({ info ("F12Cut", { 20.0f, 22000.0f, 0.0f }, 1000.0f), setter ("F12Cut") });
        kelo::ParameterList hidden;
        hidden.push_back ({ info ("TriggerStart", { 0.0f, 1.0f, 1.0f }, 0.0f), setter ("TriggerStart") });

        addParameters (visible, true, false);
        addParameters (hidden, false, true);

        addCustomParameter ("ROn", 0, callback ("ROn"));
        addCustomParameter ("Preset", "INIT", callback ("Preset"));
        /* The empty function means a change of this key leaves no entry in calls. */
        addCustomParameter ("Dark", false, {});
    }

    using kelo::EasyAudioProcessor::processBlock;
    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int) override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { applyAudioChanges(); }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    juce::MemoryBlock stateBlob()
    {
        juce::MemoryBlock block;
        getStateInformation (block);
        return block;
    }

    std::vector<juce::String> calls;
    /* Only the latest value per id is kept. Reading a missing id with operator[] inserts 0.0f,
       which looks like a real value. */
    std::map<juce::String, float> lastValues;

private:
    static kelo::ParameterInfo info (const juce::String& id, juce::NormalisableRange<float> range, float def)
    {
        return { id, id + " name", {}, range, def, {} };
    }

    kelo::ParameterSetter setter (const juce::String& id)
    {
        /* The id is captured by value, since the reference may name a temporary that is gone when
           the setter runs. */
        return [this, id] (float v) { calls.push_back (id); lastValues[id] = v; };
    }

    std::function<void (const juce::var&)> callback (const juce::String& id)
    {
        return [this, id] (const juce::var&) { calls.push_back (id); };
    }
};
