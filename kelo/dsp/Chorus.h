#pragma once

#include "kelo/dsp/ChorusSweep.h"
#include "kelo/dsp/ModulatedDelay.h"
#include <juce_dsp/juce_dsp.h>
#include <cstdint>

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
    // Frames per chunk: never more than the shortest delay reaches back.
    int chunkLength = 1;
    // The LFO in steps of 2^-64 cycle: the phase of the current span's anchor and the next
    // frame's place in that span; the increment per frame lives in the sweep.
    std::uint64_t lfoPhase = 0;
    int lfoOffset = 0;
    ChorusSweep lfo;
    // Sine and cosine of the current anchor and the ones after it, anchorsAhead of them
    // valid from anchorIndex on (none after a rate change).
    float anchorValues[2 * ChorusSweep::batch] {};
    int anchorIndex = 0, anchorsAhead = 0;

    /** process, its loops built for the baseline vectors or, inlined in processWide, for AVX2. */
    void processChunks (float* const* channels, int startSample, int numSamples) noexcept;
    /** processChunks compiled for AVX2 (see WideVectors.h). */
    void processWide (float* const* channels, int startSample, int numSamples) noexcept;
};

} // namespace kelo
