#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kelo
{

/** A gain with a linear ramp that multiplies whole audio buffers: one vector pass
    while it holds, a per-sample ramp shared by all channels while it moves.
    Audio thread, except where a method says otherwise. */
struct SmoothedGain
{
    /** Gain 1.0, no ramp in progress, ramps of initialSteps samples (message thread, never during processing). */
    explicit SmoothedGain (int initialSteps);

    /** Starts a ramp to the gain unless it is approximately the current target; with
        immediately (or a ramp length of 0) the gain jumps there (audio thread). */
    void setTarget (float newGain, bool immediately = false) noexcept;

    /** A ramp is in progress (audio thread). */
    bool isSmoothing() const noexcept { return gain.isSmoothing(); }

    /** One ramp step; the target once the ramp has ended (audio thread). */
    float getNextValue() noexcept { return gain.getNextValue(); }

    /** A length of 0 or more becomes the ramp length (a negative one keeps the last);
        the gain snaps to its target with no ramp in progress. Call from
        prepare (message thread, never during processing). */
    void reset (int steps) noexcept;

    /** Applies the gain in place to every channel of the buffer (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    int rampSteps;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain { 1.0f };
};

} // namespace kelo
