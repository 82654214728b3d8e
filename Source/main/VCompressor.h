#pragma once

#include "VProcessor.h"
#include "kelo/dsp/Compressor.h"

/** "OTT": three-band upward and downward compression blended with the unprocessed
    bands by one Amount, then a stereo output gain. */
class VCompressor : public VProcessor
{
public:
    /** Builds the parameter lists (message thread, construction only). */
    VCompressor();
    /** Destroyed with the processor (message thread). */
    ~VCompressor() override;

    /** Clears the crossovers and snaps the gain ramps (audio thread, or message thread while not processing). */
    void reset() override;
    /** Snaps the gain ramps only; the crossovers keep their state (audio thread). */
    void resetOnActivation() override;
    /** Compresses the block in place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Installs the engine defaults and the ramp lengths (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Amount in % (audio thread). */
    void setAmount (float percent) noexcept;
    /** Output gain in dB (audio thread). */
    void setOutputGain (float dB) noexcept;
    /** Band 0 low, 1 mid, 2 high: gain in dB as an offset from the band's make-up gain (audio thread). */
    void setBandGain (int band, float dB) noexcept;
    /** Low-mid crossover in Hz; applies at once (audio thread). */
    void setLowCrossover (float hz) noexcept;
    /** Mid-high crossover in Hz; applies at once (audio thread). */
    void setHighCrossover (float hz) noexcept;

    kelo::Compressor engine;
    // The engine's amount, 0..1; stepped twice per channel and sample, so with two
    // channels a change completes in a quarter of its 0.1 s.
    juce::SmoothedValue<float> amountRamp { 0.0f };
};
