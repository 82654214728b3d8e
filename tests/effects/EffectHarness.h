#pragma once

#include "Source/HostInfo.h"
#include "Source/ProcessorId.h"
#include "Source/main/VProcessor.h"
#include <map>

/** One effect made by the factory, driven the way the processor drives it: its
    parameters by id (knobs through their ModulatedParameter, other entries
    straight to their setters), defaults re-sent after every prepare, a host
    record that the test moves, and blocks through processWithMix. */
class EffectHarness
{
public:
    explicit EffectHarness (int processorId);

    VProcessor& effect() { return *fx; }
    template <typename T> T& as() { return dynamic_cast<T&> (*fx); }

    /** Prepares, re-sends every parameter's current value, resets and hands over the host record. */
    void prepare (double sampleRate, int maximumBlockSize = 512, int numChannels = 2);
    /** As the processor's prepareToPlay does it: prepares and re-sends every value, with no
        reset, then hands over the host record as the next block does. */
    void prepareAsProcessor (double sampleRate, int maximumBlockSize = 512, int numChannels = 2);

    /** A parameter's plain value by base id: a knob becomes static (not modulated) at the
        value (its range holds it inside, NaN passes), another entry goes to its setter as
        it is, beyond the range or not finite included. Unknown ids throw. */
    void set (const juce::String& id, float plainValue);
    /** A knob moved by the amount from start to end (plain values). */
    void setKnobRange (const juce::String& id, float startValue, float endValue);
    /** The global amount, as the processor hands it over each block. */
    void setAmount (float amount);

    /** The host record handed to the effect; call hostChanged() after moving it. */
    HostInfo host;
    /** As the processor does on a tempo, bar, play-state or activity change. */
    void hostChanged();

    /** One block: the knobs' values, onBlockHostInfo, processWithMix. */
    void process (juce::AudioBuffer<float>& block);
    /** One block as process does it, but straight through the effect's own process: no mix
        and none of the base's guards. */
    void processRaw (juce::AudioBuffer<float>& block);
    /** The buffer in consecutive blocks of at most blockSize samples. */
    void processInBlocks (juce::AudioBuffer<float>& buffer, int blockSize);

    /** Every parameter entry of the effect, knobs first, as the host sees their bases. */
    std::vector<const kelo::ParameterInfo*> entries() const;
    const kelo::ParameterInfo* find (const juce::String& id) const;
    bool isKnob (const juce::String& id) const;

    double sampleRate = 48000.0;
    int blockSize = 512;

private:
    struct Entry { ModulatedParameter* knob = nullptr; const kelo::ParameterInfo* info = nullptr;
                   const kelo::ParameterSetter* setter = nullptr; float value = 0.0f; };

    Entry& entry (const juce::String& id);
    void prepareAndResend (double sampleRate, int maximumBlockSize, int numChannels);
    void resendAll();

    std::unique_ptr<VProcessor> fx;
    std::map<juce::String, Entry> byId;
};
