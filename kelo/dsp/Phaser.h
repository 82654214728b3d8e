#pragma once

#include <juce_dsp/juce_dsp.h>
#include <array>
#include <vector>

namespace kelo
{

/** Six first-order allpass stages per channel with a common corner that a sine LFO
    sweeps logarithmically from 20 Hz to min (0.49 x sample rate, 20 kHz), a feedback
    path from the chain's output to its input and a dry/wet mix. The LFO and the
    corner are refreshed on every fourth sample only. */
class Phaser
{
public:
    /** Fully dry, LFO at 1 Hz (message thread, never during processing). */
    Phaser();

    /** Sizes the per-channel state and resets (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the filter and feedback states, restarts the LFO at phase 0 and snaps
        every ramp (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** LFO rate in Hz; zero or less stops the LFO (audio thread). */
    void setRate (double hz) noexcept;

    /** LFO phase in cycles; only the fractional part counts, for tempo sync (audio thread). */
    void setPhase (double newPhase) noexcept;
    /** The next sample refreshes the LFO and the corner, as after reset, so that a sweep
        placed with setPhase starts there, whatever the four-sample grid was (audio thread). */
    void restartSweep() noexcept { updateCounter = 3; }

    /** Sweep depth 0..0.5 (audio thread). */
    void setDepth (float newDepth) noexcept;

    /** Feedback amount; the owner passes -1..0, which makes the loop feedback positive (audio thread). */
    void setFeedback (float newFeedback) noexcept;

    /** Wet share 0..0.5 (audio thread). */
    void setMix (float newMix) noexcept;

    /** Processes numSamples samples from startSample of every prepared channel in place (audio thread). */
    void process (float* const* channels, int startSample, int numSamples) noexcept;

    /** Ramps, exposed read-only for displays and tests (audio thread). */
    const juce::SmoothedValue<float>& getDepthRamp() const noexcept    { return depthRamp; }
    /** The feedback ramp (audio thread). */
    const juce::SmoothedValue<float>& getFeedbackRamp() const noexcept { return feedbackRamp; }
    /** The mix ramp (audio thread). */
    const juce::SmoothedValue<float>& getMixRamp() const noexcept      { return mixRamp; }

    /** The corner frequency of the stages, in Hz (audio thread). */
    float getCutoff() const noexcept { return cutoff; }

    /** The stages' gain g / (1 + g), g = tan (pi x cutoff / sample rate), for halfCyclesPerHz
        = 0.5 / sample rate, from the vectorised sine (any thread). */
    static float stageGainOf (float cutoff, float halfCyclesPerHz) noexcept;

private:
    void updateSweepConstants() noexcept;
    void setCutoff (float hz) noexcept;

    double phase = 0.0;
    double phaseIncrement = 0.0;
    double rate = 1.0;
    static constexpr int numStages = 6;
    // Topology-preserving first-order allpasses, one state per stage and channel; all
    // share one corner, so its tangent is computed once per update, not six times.
    std::vector<std::array<float, numStages>> stageStates;
    float cutoff = 440.0f;
    float stageGain = 0.0f; // g / (1 + g), g = tan (pi x cutoff / sample rate)
    juce::SmoothedValue<float> depthRamp, feedbackRamp, mixRamp;
    // The chain's output of the previous frame per channel, and the loop gain it returns with.
    std::vector<float> lastOutputs;
    float lastLoopGain = 0.0f;
    double sampleRate = 48000.0;
    int numChannels = 0;
    float centre = 0.5f;
    float log2Lowest = 0.0f, log2Span = 0.0f, halfCyclesPerHz = 0.0f;
    bool lfoOn = true;
    int updateCounter = 3;
};

} // namespace kelo
