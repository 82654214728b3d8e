#pragma once

#include "kelo/dsp/SingleChannelFilter.h"
#include <juce_dsp/juce_dsp.h>
#include <array>
#include <vector>

namespace kelo
{

/** Feedback delay of up to ten seconds per channel, with a low-pass and a high-pass
    tone filter inside the feedback path, delay times that glide multiplicatively over
    half a second, ramped feedback and mix, in a stereo mode (0) or a ping-pong mode (1)
    that bounces the echoes between two channels. The line reads as JUCE's linearly
    interpolating DelayLine of ten seconds does, from a power-of-two ring of its own. */
class Delay
{
public:
    /** Stereo mode, no feedback, fully dry (message thread, never during processing). */
    Delay();

    /** Sizes the line for ten seconds at the process spec's rate, unless release took it
        away, and resets. Allocates (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Makes the line for the prepared rate, silent, and lets prepare keep it (message
        thread, never during processing). */
    void allocate();
    /** Frees the line until the next allocate (message thread, never during processing). */
    void release();

    /** Snaps every ramp to its target with its standard length; the line keeps its
        echoes (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Empties the line, then resets (audio thread, or message thread while not processing). */
    void clear() noexcept;

    /** Delay time of channel 0 or 1 in seconds, reached along a 0.5 s glide (audio thread). */
    void setDelayTime (int channel, float seconds) noexcept;

    /** Feedback amount, 0..1 (audio thread). */
    void setFeedback (float newFeedback) noexcept;

    /** Wet share, limited to 0..1 (audio thread). */
    void setMix (float newMix) noexcept;

    /** 0 stereo, 1 ping-pong; a one-channel delay stays in stereo mode (audio thread). */
    void setMode (int newMode) noexcept;

    /** Cutoff and Q targets of the tone filters in the feedback path (audio thread). */
    void setLowPass (float cutoffHz, float q) noexcept;
    /** Cutoff and Q targets of the high-pass tone filter (audio thread). */
    void setHighPass (float cutoffHz, float q) noexcept;

    /** Processes numSamples samples of the prepared channels in place (audio thread). */
    void process (float* const* channels, int numSamples) noexcept;

    /** 0 stereo, 1 ping-pong (audio thread). */
    int getMode() const noexcept { return mode; }

    /** Ramps, exposed read-only for displays and tests (audio thread). */
    const juce::SmoothedValue<float>& getMixRamp() const noexcept      { return mixRamp; }
    /** The feedback ramp (audio thread). */
    const juce::SmoothedValue<float>& getFeedbackRamp() const noexcept { return feedbackRamp; }
    /** The delay-time glide of channel 0 or 1 (audio thread). */
    const auto& getDelayTimeRamp (int channel) const noexcept         { return delayTimeRamps[(size_t) channel]; }

private:
    using DelayTimeRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;
    static constexpr int maxTimedChannels = 2;

    /** One biquad stage's state, as SingleChannelFilter keeps it. */
    struct ToneState
    {
        float z1 = 0.0f, z2 = 0.0f;
    };

    struct Running;
    template <typename Frame>
    void runFrames (int numSamples, Frame&& frame) noexcept;
    template <int numTimed>
    void processStereo (float* const* channels, int numSamples) noexcept;
    void processPingPong (float* const* channels, int numSamples) noexcept;

    int numChannels = 2;
    double sampleRate = 44100.0;
    int rampLength = 512;
    float dry = 1.0f;
    float wet = 0.0f;
    juce::SmoothedValue<float> mixRamp;
    juce::SmoothedValue<float> feedbackRamp;
    int mode = 0;

    // The line: per timed channel a ring of a power of two at least one sample longer than
    // JUCE's line of maxDelay + 1 samples, written at writeIndex, which counts up.
    std::vector<float> lines[maxTimedChannels];
    int ringMask = 0;
    int writeIndex = 0;
    int maxDelay = 0;
    bool linesWanted = true;

    std::array<DelayTimeRamp, maxTimedChannels> delayTimeRamps;

    // Both channels' tone filters share one ramp and one coefficient set per type: these
    // two run the glides and the coefficients, the states below the filtering.
    SingleChannelFilter lowPassTone, highPassTone;
    std::array<ToneState, maxTimedChannels> lowPassStates, highPassStates;
};

} // namespace kelo
