#pragma once

#include "VProcessor.h"
#include "kelo/dsp/Bitcrusher.h"
#include <vector>

/** Bitcrusher: quantises to 16 down to 2 bits and lowers the sample rate down to
    1 % of the host's, joining the held samples by interpolation, then mixes. */
class VBitcrusher : public VProcessor
{
public:
    /** Builds the parameter list (message thread, construction only). */
    VBitcrusher();
    /** Destroyed with the processor (message thread). */
    ~VBitcrusher() override;

    /** Empties the rate reducers and snaps the rate ramp (audio thread, or message thread while not processing). */
    void reset() override;
    /** Snaps the rate ramp only; the reducers keep their history (audio thread). */
    void resetOnActivation() override;
    /** Crushes the block in place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Prepares the engine (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** Index into the bit depths, 0 (16 bits) .. 14 (2 bits). */
    void setDepth (float index) noexcept;
    /** 0 (full rate) .. 100 (1 % of the rate). */
    void setRatio (float value) noexcept;
    /** Wet share in percent. */
    void setMix (float percent) noexcept;

    /** The rate, as a share of the sample rate, that a BcRatio value asks for (any thread). */
    static float rateForRatio (float value) noexcept;

private:
    std::vector<int> bitDepths { 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 };
    kelo::Bitcrusher engine;
};
