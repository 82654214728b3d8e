#pragma once

#include <JuceHeader.h>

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

    /** Linear gain applied to both sides; the effects use +3 dB, so that the centre stays at unity (audio thread). */
    void setGain (float newGain) noexcept { gain = newGain; }

    /** The gain as last set (audio thread). */
    float getGain() const noexcept { return gain; }

    /** In place on samples start .. start + numSamples - 1 of the first two channels; needs two (audio thread). */
    void process (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;

private:
    // Samples, not seconds: the glide is the same length at every sample rate.
    static constexpr int rampLength = 200;

    float gain = 1.0f;
    juce::SmoothedValue<float> pan { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panner)
};

} // namespace kelo
