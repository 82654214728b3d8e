#pragma once

#include <juce_dsp/juce_dsp.h>
#include <cstdint>

namespace kelo
{

/** Lo-fi engine: quantises every sample onto a grid of 2^bits steps per unit
    (optionally after adding noise scaled by the signal), then resamples each
    channel at a reduced rate with a 5-point Lagrange interpolator (the same
    arithmetic as JUCE's LagrangeInterpolator, shared by both channels, whose
    read positions always agree), and mixes the result with the untouched input.
    One or two channels. */
class Bitcrusher
{
public:
    /** Seeds the noise from the clock (message thread, never during processing). */
    Bitcrusher();

    /** Sample rate and channel count; the 8 ms mix ramp snaps; then reset (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Empties the interpolators, then resetRamps (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** The rate ramp gets its 15 ms and snaps to its target (audio thread, or message thread while not processing). */
    void resetRamps() noexcept;

    /** Resampling ratio, 1 = full rate; the owner passes 0.01 to 1 (audio thread). */
    void setRate (float ratio) noexcept;

    /** Grid resolution in bits, read once per block; the owner passes 2 to 16 (audio thread). */
    void setBits (int newBits) noexcept;

    /** Wet share 0..1; the mix ramp follows it within 8 ms (audio thread). */
    void setMix (float newMix) noexcept;

    /** Depth of the noise added before quantising, relative to the signal; the effect leaves it at 0 (audio thread). */
    void setNoiseAmount (float amount) noexcept;

    /** Restarts the noise from a chosen state, so that tests can repeat a
        run (audio thread, or message thread while not processing). */
    void setNoiseSeed (std::uint32_t seed) noexcept;

    /** In place on the prepared number of channels (audio thread). */
    void process (float* const* channels, int numSamples) noexcept;

private:
    // Frames per pass: the per-frame scratch rows below stay in the L1 cache.
    static constexpr int chunkFrames = 64;
    // A ratio above 1 takes more than one sample per frame; beyond five, only zeros remain in the history.
    static constexpr int historyLength = 5;
    static constexpr int maxTakesPerFrame = historyLength + 1;

    template <int numUsed>
    void processChunk (float* const* channels, int numFrames, float scale) noexcept;
    void advanceNoise (int numFrames) noexcept;

    float mixValue = 0.0f;
    int numChannels = 2;
    double sampleRate = 48000.0;

    // A linear congruential generator is all the dither needs: cheap and
    // free of library state.
    std::uint32_t noiseState = 0;
    float noiseSample = 2.0f;

    // The resampler: the samples taken so far, oldest first (the last five
    // carry over between passes), and the read position past the newest.
    float taken[2][historyLength + chunkFrames * maxTakesPerFrame] {};
    double readPosition = 1.0;

    float noiseAmount = 0.0f;
    int bits = 16;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> rate { 1.0f };
    juce::SmoothedValue<float> mixRamp { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bitcrusher)
};

} // namespace kelo
