#pragma once

#include "kelo/dsp/ChannelGainRamps.h"
#include "kelo/dsp/ThreeBandSplitter.h"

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
    float processSample (int channel, float x) noexcept;

    /** The stored low crossover (audio thread). */
    float getLowCrossover() const noexcept { return splitter.getLowCrossover(); }
    /** The stored high crossover (audio thread). */
    float getHighCrossover() const noexcept { return splitter.getHighCrossover(); }

private:
    float amount = 0.0f;
    double sampleRate = 48000.0;
    float gainsA[numBands] {};
    float gainsB[numBands] {};
    bool bandOn[numBands] {};
    ThreeBandSplitter splitter;
    ChannelGainRamps outputGain;
};

} // namespace kelo
