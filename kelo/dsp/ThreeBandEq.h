#pragma once

#include "kelo/dsp/ChannelGainRamps.h"
#include "kelo/dsp/ThreeBandSplitter.h"
#include <juce_dsp/juce_dsp.h>

namespace kelo
{

/** Three-band equaliser for up to two channels: Linkwitz-Riley bands, each weighted by two
    gain factors and a switch, blended with the unweighted bands by an amount, summed and
    given a ramped output gain per channel. The owner rewrites the second gain factors per sample. */
class ThreeBandEq
{
public:
    static constexpr int numBands = 3;

    /** Installs the default crossovers (83.3 Hz, 2500 Hz) and gains and clears the
        state (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Recomputes the crossover filters from the stored frequencies (audio thread). */
    void updateCrossovers() noexcept { splitter.updateCrossovers(); }
    /** Low/mid crossover in Hz (audio thread). */
    void setLowCrossover (float hz) noexcept { splitter.setLowCrossover (hz); }
    /** Mid/high crossover in Hz (audio thread). */
    void setHighCrossover (float hz) noexcept { splitter.setHighCrossover (hz); }

    /** Band 0 low, 1 mid, 2 high (audio thread). */
    void setGainA (int band, float gain) noexcept { gainsA[band] = gain; }
    /** Second gain factor of one band (audio thread). */
    void setGainB (int band, float gain) noexcept { gainsB[band] = gain; }
    /** Switches a band's weighting (audio thread). */
    void setBandOn (int band, bool on) noexcept { bandOn[band] = on; }
    /** Blend of the weighted bands with the unweighted ones (audio thread). */
    void setAmount (float newAmount) noexcept { amount = newAmount; }
    /** Target of both channels' output ramps, a linear factor (audio thread). */
    void setOutputGain (float linearGain) noexcept { outputGain.setTargetValue (linearGain); }

    /** 15 ms output ramps, snapped to their targets (audio thread, or message thread while not processing). */
    void resetRamps() noexcept;
    /** Clears the crossovers and snaps the output ramps (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Channel 0 or 1; advances that channel's output ramp by one step (audio thread). */
    float processSample (int channel, float x) noexcept
    {
        jassert (channel == 0 || channel == 1);
        float low, mid, high;
        splitter.split (channel, x, low, mid, high);
        return weighted (bandWeights(), low, mid, high) * outputGain.getNextValue (channel);
    }

    /** numSamples frames of both channels: beforeFrame (i) runs first (an owner that rewrites the
        gains per sample does it there), then afterFrame (i, leftOut, rightOut) receives the frame's
        results, so the owner may still read the input while writing. The results are those of
        processSample on channel 0 then channel 1, frame by frame (audio thread). */
    template <typename BeforeFrame, typename AfterFrame>
    void processStereo (const float* left, const float* right, int numSamples,
                        BeforeFrame&& beforeFrame, AfterFrame&& afterFrame) noexcept
    {
        // A local copy keeps the crossover state in registers: the owner's stores could alias it.
        auto bands = splitter;
        for (int i = 0; i < numSamples; ++i)
        {
            beforeFrame (i);
            const auto w = bandWeights();
            float low[2], mid[2], high[2];
            bands.splitStereo (left[i], right[i], low, mid, high);
            const auto yl = weighted (w, low[0], mid[0], high[0]) * outputGain.getNextValue (0);
            const auto yr = weighted (w, low[1], mid[1], high[1]) * outputGain.getNextValue (1);
            afterFrame (i, yl, yr);
        }
        splitter = bands;
    }

    /** The stored low crossover (audio thread). */
    float getLowCrossover() const noexcept { return splitter.getLowCrossover(); }
    /** The stored high crossover (audio thread). */
    float getHighCrossover() const noexcept { return splitter.getHighCrossover(); }

private:
    struct Weights
    {
        float w[numBands];
    };

    /** Each band's factor: switch x A x B, blended with 1 by the amount. Amount 0 makes every
        factor exactly 1, so the sum is the bare crossover network. */
    Weights bandWeights() const noexcept
    {
        Weights result;
        for (int b = 0; b < numBands; ++b)
            result.w[b] = (bandOn[b] ? gainsA[b] * gainsB[b] : 0.0f) * amount + (1.0f - amount);
        return result;
    }

    static float weighted (const Weights& k, float low, float mid, float high) noexcept
    {
        return k.w[0] * low + k.w[1] * mid + k.w[2] * high;
    }

    float amount = 0.0f;
    double sampleRate = 48000.0;
    float gainsA[numBands] {};
    float gainsB[numBands] {};
    bool bandOn[numBands] {};
    ThreeBandSplitter splitter;
    ChannelGainRamps outputGain;
};

} // namespace kelo
