#pragma once

#include <JuceHeader.h>

namespace kelo
{

/** Splits each channel into low, mid and high bands with two fourth-order Linkwitz-Riley
    crossovers; the low band also passes an allpass at the high crossover so that the three
    bands sum to an allpass of the input. Crossover changes apply at once (no glide); they
    are plain stores, made on the audio thread. */
class ThreeBandSplitter
{
public:
    /** Sizes the per-channel state for the given channel count and clears
        it (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Low/mid crossover in Hz, taken by updateCrossovers (audio thread). */
    void setLowCrossover (float hz) noexcept;
    /** Mid/high crossover in Hz, taken by updateCrossovers (audio thread). */
    void setHighCrossover (float hz) noexcept;
    /** Recomputes the three filters from the stored crossovers (audio thread). */
    void updateCrossovers() noexcept;
    /** Clears the filter states (audio thread, or message thread while not processing). */
    void reset() noexcept;
    /** Zeroes filter states too small to hear, so a decaying tail never turns denormal (audio thread). */
    void snapToZero() noexcept
    {
        lowSplit.snapToZero();
        highSplit.snapToZero();
        lowAllpass.snapToZero();
    }

    /** One sample of one channel into its three bands (audio thread). */
    void split (int channel, float x, float& low, float& mid, float& high) noexcept
    {
        float low0 = 0.0f, high0 = 0.0f;
        lowSplit.processSample (channel, x, low0, high0);
        low = lowAllpass.processSample (channel, low0);
        highSplit.processSample (channel, high0, mid, high);
    }

    /** The stored low crossover (audio thread). */
    float getLowCrossover() const noexcept { return lowCrossover; }
    /** The stored high crossover (audio thread). */
    float getHighCrossover() const noexcept { return highCrossover; }

private:
    juce::dsp::LinkwitzRileyFilter<float> lowSplit, highSplit, lowAllpass;
    float lowCrossover = 83.3f;
    float highCrossover = 2500.0f;
};

} // namespace kelo
