#pragma once

#include "kelo/dsp/ModulatedDelay.h"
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

    // The sine is evaluated on frames this far apart; the phase is kept at the start of a cell.
    static constexpr int lfoCell = 4;
    // Cells a chunk of frames can touch, from any offset into its first cell.
    static constexpr int maxSweepCells = (lfoCell - 1 + lfoChunk - 1) / lfoCell + 1;

    /** The sweep's sine for the 4 x cells frames (cells at most maxSweepCells) from cellPhase on,
        frame n at cellPhase + n x increment, in steps of 2^-64 cycle: into first, and a quarter
        cycle ahead into ahead. The sine itself is taken on every fourth frame, linearly
        between: about a thousandth of a sample of delay at 10 Hz and 44.1 or 48 kHz, falling
        with the square of the rate (any thread). */
    static void sweep (std::uint64_t cellPhase, std::uint64_t increment, int cells, float* first, float* ahead) noexcept;

private:
    float minDelay = 0.0f, maxDelay = 0.0f, halfRange = 0.0f, centre = 0.0f;
    // Frames per chunk: never more than the shortest delay reaches back.
    int chunkLength = 1;
    // The LFO in steps of 2^-64 cycle: its phase at the start of the current cell, its
    // increment per frame, and the next frame's place in that cell.
    std::uint64_t lfoPhase = 0, lfoIncrement = 0;
    int lfoOffset = 0;
};

} // namespace kelo
