#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kelo
{

/** Equal-power panner with an output gain, on JUCE's rational sine and cosine
    approximations. The position glides over 200 samples at every sample rate. */
class Panner
{
public:
    /** Centre, unity gain (message thread, never during processing). */
    Panner() { reset(); }

    /** Snaps the position to its target and sets the 200-sample
        glide (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Position 0 left, 0.5 centre, 1 right; a target approximately equal to the current one
        leaves a running glide alone (audio thread). */
    void setPan (float position) noexcept;
    /** Stands at this very position, no glide (audio thread, or message thread while not processing). */
    void snapTo (float position) noexcept { pan.setCurrentAndTargetValue (position); }

    /** Linear gain applied to both sides; the effects use +3 dB, so that the centre stays at unity (audio thread). */
    void setGain (float newGain) noexcept { gain = newGain; }

    /** The gain as last set (audio thread). */
    float getGain() const noexcept { return gain; }

    /** In place on samples start .. start + numSamples - 1 of the first two channels; needs two (audio thread). */
    void process (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;

    /** Pans samples start .. start + numSamples - 1, each towards its own target: as
        setPan (targetAt (n)) then process for that one sample, for n = 0 .. numSamples - 1.
        For an LFO that moves the target at every sample (audio thread). */
    template <typename TargetAt>
    void processTargets (juce::AudioBuffer<float>& buffer, int start, int numSamples, TargetAt&& targetAt) noexcept
    {
        float* left = nullptr;
        float* right = nullptr;
        if (! findChannels (buffer, start, numSamples, left, right))
            return;

        // Each step waits on the one before it; the owner's target work in the same loop
        // runs alongside, and the gains follow in a loop of their own.
        auto ramp = pan;
        float positions[chunkLength];

        for (int n = 0; n < numSamples; n += chunkLength)
        {
            const auto count = juce::jmin (chunkLength, numSamples - n);
            for (int k = 0; k < count; ++k)
            {
                const auto target = targetAt (n + k);
                if (! juce::approximatelyEqual (target, ramp.getTargetValue()))
                    ramp.setTargetValue (target);
                positions[k] = ramp.getNextValue();
            }

            applyPositions (left + n, right + n, positions, count, gain);
        }

        pan = ramp;
    }

private:
    // Positions are worked out in chunks this long, then their gains in one loop.
    static constexpr int chunkLength = 256;

    static bool findChannels (juce::AudioBuffer<float>& buffer, int start, int numSamples, float*& left, float*& right) noexcept;
    static void applyPositions (float* left, float* right, float* positions, int numSamples, float gain) noexcept;
    // Samples, not seconds: the glide is the same length at every sample rate.
    static constexpr int rampLength = 200;

    float gain = 1.0f;
    juce::SmoothedValue<float> pan { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panner)
};

} // namespace kelo
