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

    /** Installs the default crossovers (83.3 Hz, 2500 Hz) and gains and clears the state (not the audio thread). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    void updateCrossovers() noexcept { splitter.updateCrossovers(); }
    void setLowCrossover (float hz) noexcept { splitter.setLowCrossover (hz); }
    void setHighCrossover (float hz) noexcept { splitter.setHighCrossover (hz); }

    /** Band 0 low, 1 mid, 2 high. */
    void setGainA (int band, float gain) noexcept { gainsA[band] = gain; }
    void setGainB (int band, float gain) noexcept { gainsB[band] = gain; }
    void setBandOn (int band, bool on) noexcept { bandOn[band] = on; }
    void setAmount (float newAmount) noexcept { amount = newAmount; }
    /** Target of both channels' output ramps (linear factor). */
    void setOutputGain (float linearGain) noexcept { outputGain.setTargetValue (linearGain); }

    /** 15 ms output ramps, snapped to their targets. */
    void resetRamps() noexcept;
    void reset() noexcept;

    /** Channel 0 or 1; advances that channel's output ramp by one step (audio thread). */
    float processSample (int channel, float x) noexcept;

    float getLowCrossover() const noexcept { return splitter.getLowCrossover(); }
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
