#pragma once

#include "kelo/dsp/ModulatedDelay.h"

namespace kelo
{

/** Chorus: a delay swept between 7.5 ms and 20 ms by a sine, every channel after the
    first a quarter cycle ahead of the first, so a mono source comes out wide. */
class Chorus : public ModulatedDelay
{
public:
    /** Sizes the line for the longest delay and resets (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** LFO rate in Hz (audio thread). */
    void setRate (double hz) noexcept;

    /** Processes numSamples samples from startSample of every prepared channel in place (audio thread). */
    void process (float* const* channels, int startSample, int numSamples) noexcept;

    /** Sweep limits in samples at the prepared rate (audio thread). */
    float getMinDelay() const noexcept { return minDelay; }
    /** Longest delay in samples (audio thread). */
    float getMaxDelay() const noexcept { return maxDelay; }
    /** Centre of the sweep in samples (audio thread). */
    float getCentre() const noexcept   { return centre; }

private:
    float minDelay = 0.0f, maxDelay = 0.0f, halfRange = 0.0f, centre = 0.0f;
};

} // namespace kelo
