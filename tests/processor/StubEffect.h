/*
 * Registers its knobs and switches with the base class, whose calls to the setters and overrides
 * leave values and counts in public fields. A test notes a count, acts and compares, since nothing
 * here sets a count back.
 */
#pragma once

#include "Source/main/VProcessor.h"
#include <map>

/** An effect for tests: knobs of the given ids (the first one is a gain in %),
    one switch "StubSw", a settable latency, and counters of the calls the chain makes. */
class StubEffect : public VProcessor
{
public:
    explicit StubEffect (const juce::StringArray& knobIds = { "StubGain" }, const juce::StringArray& otherIds = { "StubSw" })
    {
        /* The setters capture this, so the object must stay at its address while they can be
           called. Knob 0 also drives the gain: 80 % gives 0.8. */
        kelo::ParameterList knobs;
        for (int i = 0; i < knobIds.size(); ++i)
            knobs.push_back ({ { knobIds[i], "Stub " + knobIds[i], "%", { 0.0f, 100.0f, 0.0f }, 50.0f,
                                 [] (float v, int) { return juce::String (v, 1) + " units"; } },
                               [this, i] (float v) { if (i == 0) { gain = v / 100.0f; ++gainCalls; } knobValues[i] = v; } });
        setModulatedParameters (knobs);

        kelo::ParameterList others;
        for (const auto& id : otherIds)
            others.push_back ({ { id, "Stub " + id, {}, { 0.0f, 1.0f, 1.0f }, 0.0f, {} },
                                [this] (float v) { switchValue = v; ++switchCalls; } });
        if (! others.empty())
            setOtherParameters (std::move (others));
    }

    void process (juce::AudioBuffer<float>& block) override
    {
        ++processCalls;
        if (applyGain)
            block.applyGain (gain);
    }

    void prepare (const juce::dsp::ProcessSpec&) override {}

    void reset() override                                 { ++resets; }
    void onHostInfoChanged (const HostInfo* info) override { lastInfo = info; ++hostInfoCalls; }
    float getLatencySamples() override                    { return latency; }

    /* The gain stays 1 until the first knob's setter runs, whatever that knob's default. */
    float gain = 1.0f, switchValue = 0.0f, latency = 0.0f;
    bool applyGain = false;
    int gainCalls = 0, switchCalls = 0, processCalls = 0, resets = 0, hostInfoCalls = 0;
    /* Borrowed from the caller, so readable only while that object lives. */
    const HostInfo* lastInfo = nullptr;
    std::map<int, float> knobValues;
};
