#pragma once

#include "kelo/dsp/MirroredRing.h"
#include <juce_dsp/juce_dsp.h>

namespace kelo
{

/** Stereo width engine. Below the neutral width 0.5 it narrows the whole
    signal towards mono; above it, it widens only the band above a
    Linkwitz-Riley crossover by mid/side gain, lowers the level by up to 3 dB
    and delays the right channel by up to 7.5 ms, leaving the band below the
    crossover untouched. Exactly two channels. */
class Wide
{
public:
    /** Neutral width, split off (message thread, never during processing). */
    Wide() = default;

    /** Sample rate, crossover and right-channel delay line; then reset (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** The width ramp gets its 15 ms and snaps; crossover and delay line are
        cleared (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Width 0..1: 0 mono, 0.5 unchanged, 1 full width (audio thread). */
    void setWidth (float newWidth) noexcept;

    /** Crossover frequency in Hz, applied at once; the owner keeps it below half the sample rate (audio thread). */
    void setCrossover (float frequency) noexcept;

    /** Splits off the low band from now on; the effect switches it on once it is built (audio thread). */
    void enableSplit() noexcept;

    /** In place on samples start .. start + numSamples - 1 of channels 0 (left) and 1 (right) (audio thread). */
    void process (float* const* channels, int start, int numSamples) noexcept;

    /** Level while widening, 10^(-0.15 g) for g = 2 width - 1 in 0..1 (-3 dB at full
        width), from a polynomial: relative error below 1.5e-7, about 1.3e-6 dB (any thread). */
    static float wideningLevel (float g) noexcept;

private:
    /** Linkwitz-Riley crossover for the two channels: two cascaded state-variable
        sections give the low band, the high band is what the first leaves minus it. */
    struct Crossover
    {
        void prepare (double newSampleRate) noexcept { sampleRate = newSampleRate; update(); }
        void setCutoffFrequency (float hz) noexcept { cutoff = hz; update(); }
        void reset() noexcept { std::fill (&state[0][0], &state[0][0] + 8, 0.0f); }
        void snapToZero() noexcept;

        double sampleRate = 44100.0;
        float cutoff = 2000.0f;
        float g = 0.0f, r2 = 0.0f, h = 0.0f;
        float state[2][4] {};

    private:
        void update() noexcept;
    };

    double sampleRate = 0.0;
    Crossover crossover;
    juce::SmoothedValue<float> width { 0.5f };
    bool splitOn = false;
    // The right channel's delay, read with linear interpolation.
    MirroredRing delayLine;

    // The delay line was asked for this many samples; the full-width delay stays within it.
    int maximumDelay = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Wide)
};

} // namespace kelo
