#pragma once

#include "VProcessor.h"
#include "kelo/dsp/ThreeBandEq.h"

/** Three bands split at two crossovers, each with its own gain, an output gain, and
    the EQ Amount blending the result with the untouched input. */
class VEq : public VProcessor
{
public:
    /** Builds the seven parameters (message thread, construction only). */
    VEq();

    /** Clears the crossovers and snaps the engine's and the Amount's ramps (audio thread, or
        message thread while not processing). */
    void reset() override;
    /** Snaps the output ramps and gives the band gains their 15 ms glide (audio thread). */
    void resetOnActivation() override;
    /** In place; two channels at most (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Engine defaults and the Amount's ramps for the new rate, block size and channels (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** EQ Amount in percent (audio thread). */
    void setAmount (float percent) noexcept;
    /** Output gain in dB (audio thread). */
    void setGain (float decibels) noexcept;
    /** Band gain in dB of band 0 low, 1 mid, 2 high (audio thread). */
    void setBandGain (int band, float decibels) noexcept;
    /** Low/mid crossover in Hz (audio thread). */
    void setLowCrossover (float hz) noexcept;
    /** Mid/high crossover in Hz (audio thread). */
    void setHighCrossover (float hz) noexcept;

private:
    float heldBelowNyquist (float hz) const noexcept;
    void resetMixRamps() noexcept;

    kelo::ThreeBandEq engine;
    // The EQ Amount's linear dry and wet gains, gliding over 50 ms. The bands have no latency,
    // so the dry signal is the input sample itself and no dry copy is kept.
    juce::SmoothedValue<float> dryGain { 0.0f }, wetGain { 1.0f };
    juce::SmoothedValue<float> bandGains[kelo::ThreeBandEq::numBands];
    float sampleRateHz = 44100.0f;
};
