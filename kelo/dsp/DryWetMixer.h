#pragma once

#include <juce_dsp/juce_dsp.h>
#include <functional>

namespace kelo
{

/** Blends an effect's output (wet) with its input (dry), delaying the dry path
    by the effect's latency so that both sides line up. Unlike JUCE's mixer it
    can delay the dry path by any amount up to a maximum chosen by the owner,
    its gain ramps have a configurable length and are reachable by the owner,
    and it reports when the wet side has faded out so that an effect can clear
    its engine while nobody hears it.

    Per block: pushDrySamples with the untouched input, process the wet signal
    in place, then mixWetSamples (or mixWetSamplesWithoutReport) on the same
    block. */
class DryWetMixer
{
public:
    /** How the mix proportion becomes dry and wet gains; every caller mixes
        linearly (dry 1 - mix, wet mix). */
    enum class MixingRule
    {
        linear
    };

    /** A wet gain at or below this counts as faded out. */
    static constexpr float fadedOutGain = 0.001f;

    /** The maximum dry delay is fixed here or by setMaximumWetLatency before
        prepare (message thread, never during processing). */
    explicit DryWetMixer (int maximumWetLatencyInSamples = 0);

    /** Largest dry delay the next prepare makes room for (message thread, never during processing). */
    void setMaximumWetLatency (int maximumWetLatencyInSamples);

    /** The largest delay setWetLatency accepts (audio thread). */
    int getMaximumWetLatency() const noexcept { return maximumLatency; }

    /** Sizes the dry store and delay, resets, then snaps the dry gain to 1 and the wet gain to 0
        (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the dry store and delay and snaps both gains to their targets, keeping the ramp
        length (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Ramp length of both gains, floor(sample rate x seconds) steps; both snap to their targets
        (audio thread, or message thread while not processing). */
    void setRampLength (float seconds) noexcept;

    /** Number of steps of each gain ramp (audio thread). */
    int getRampSteps() const noexcept { return rampLengthInSteps; }

    /** Chooses how the mix becomes gains (audio thread). */
    void setMixingRule (MixingRule newRule) noexcept;

    /** Clamps to 0..1 and aims both gain ramps at the values of the mixing rule (audio thread). */
    void setWetMixProportion (float newWetProportion) noexcept;

    /** The mix as last set (audio thread). */
    float getWetMixProportion() const noexcept { return mix; }

    /** Delay of the dry path in samples, fractions interpolated linearly; limited to
        0..getMaximumWetLatency() (audio thread). */
    void setWetLatency (float latencyInSamples) noexcept;

    /** The dry delay as last set (audio thread). */
    float getWetLatency() const noexcept { return latency; }

    /** The gain ramps, for owners that set their lengths or read their state (audio thread). */
    juce::SmoothedValue<float>& getDryGainRamp() noexcept { return dryGain; }
    /** The wet gain ramp (audio thread). */
    juce::SmoothedValue<float>& getWetGainRamp() noexcept { return wetGain; }
    /** The dry gain ramp, read-only (audio thread). */
    const juce::SmoothedValue<float>& getDryGainRamp() const noexcept { return dryGain; }
    /** The wet gain ramp, read-only (audio thread). */
    const juce::SmoothedValue<float>& getWetGainRamp() const noexcept { return wetGain; }

    /** Stores the block, delayed by the wet latency, as this block's dry signal (audio thread). */
    void pushDrySamples (const juce::dsp::AudioBlock<const float>& drySamples) noexcept;

    /** Replaces the block by wet x wet gain + stored dry x dry gain. Returns true when the wet gain,
        ramping down, reached fadedOutGain or below within this block, and then calls onFadeOut (audio thread). */
    bool mixWetSamples (const juce::dsp::AudioBlock<float>& wetSamples) noexcept;

    /** The same mix, for owners that take no interest in the fade-out (audio thread). */
    void mixWetSamplesWithoutReport (const juce::dsp::AudioBlock<float>& wetSamples) noexcept;

    /** Called on the audio thread by mixWetSamples when it reports a fade-out. */
    std::function<void()> onFadeOut;

private:
    bool blend (const juce::dsp::AudioBlock<float>& wetSamples) noexcept;
    void retarget() noexcept;
    void updateReadOffsets() noexcept;

    // The rule's gains glide over 100 ms unless the owner asks for another length.
    float rampSeconds = 0.1f;
    int rampLengthInSteps = 0;

    int maximumLatency = 0;    // what the owner asked for
    int allocatedLatency = 0;  // what the last prepare made room for
    float latency = 0.0f;
    int latencyWhole = 0;
    float latencyFraction = 0.0f;

    float mix = 0.0f;
    MixingRule rule = MixingRule::linear;
    double sampleRate = 44100.0;

    juce::SmoothedValue<float> dryGain { 1.0f }, wetGain { 0.0f };

    // The dry block of the current audio block, already delayed.
    juce::AudioBuffer<float> dryStore;
    int numDryChannels = 0, numDrySamples = 0;

    // Past dry input per channel; two samples longer than the largest delay so
    // that a fractional read just below it never touches the newest sample.
    juce::AudioBuffer<float> history;
    int writeIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DryWetMixer)
};

} // namespace kelo
