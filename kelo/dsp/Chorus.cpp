#include "kelo/dsp/Chorus.h"
#include "kelo/dsp/FastSine.h"

namespace kelo
{

void Chorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    minDelay = (float) (sampleRate * 0.0075f);
    maxDelay = (float) (sampleRate * 0.02f);
    halfRange = (maxDelay - minDelay) * 0.5f;
    centre = halfRange + minDelay;

    prepareLine (spec, maxDelay, 0.008);
    // The sweep never comes nearer than minDelay, so a chunk that long reads only older samples.
    chunkLength = juce::jlimit (1, lfoChunk, (int) minDelay - 1);
}

void Chorus::setRate (double hz) noexcept
{
    rate = hz;
    phaseIncrement = hz / sampleRate;
    // Cycles per sample in 2^-64 steps, a negative rate as its two's complement, so the
    // phase runs backwards; the sweep is far below half the sample rate.
    const auto cycles = juce::jlimit (-0.49, 0.49, std::isfinite (phaseIncrement) ? phaseIncrement : 0.0);
    lfoIncrement = (std::uint64_t) (std::int64_t) (cycles * 18446744073709551616.0);
}

void Chorus::sweep (std::uint64_t cellPhase, std::uint64_t increment, int cells, float* first, float* ahead) noexcept
{
    jassert (cells > 0 && cells <= maxSweepCells);
    // The grid points of both sweeps, each padded to whole vectors: the cells' starts and
    // the point after the last cell.
    constexpr int maxPoints = (maxSweepCells + 1 + 3) / 4 * 4;
    const auto points = (cells + 1 + 3) / 4 * 4;
    const auto step = increment * (std::uint64_t) lfoCell;
    constexpr auto quarterCycle = (std::uint64_t) 1 << 62;

    // The top 32 bits of a phase, read as signed, are the phase in [-1/2, 1/2) cycle.
    std::int32_t turns[2 * maxPoints];
    auto p = cellPhase;
    for (int j = 0; j < points; ++j, p += step)
    {
        turns[j] = (std::int32_t) (std::uint32_t) (p >> 32);
        turns[points + j] = (std::int32_t) (std::uint32_t) ((p + quarterCycle) >> 32);
    }

    float grid[2 * maxPoints];
    for (int j = 0; j < 2 * points; ++j)
        grid[j] = sinCycles ((float) turns[j] * 2.3283064365386963e-10f);

    // The frames of cell j lie between grid points j and j + 1.
    const auto fill = [cells] (const float* g, float* out)
    {
        constexpr float weights[lfoCell] = { 0.0f, 0.25f, 0.5f, 0.75f };
        for (int j = 0; j < cells; ++j)
            for (int k = 0; k < lfoCell; ++k)
                out[j * lfoCell + k] = g[j] + weights[k] * (g[j + 1] - g[j]);
    };
    fill (grid, first);
    fill (grid + points, ahead);
}

void Chorus::process (float* const* channels, int startSample, int numSamples) noexcept
{
    followMix();

    float depths[lfoChunk], first[lfoChunk], ahead[lfoChunk];
    float firstCells[maxSweepCells * lfoCell], aheadCells[maxSweepCells * lfoCell];
    // Every channel after the first runs a quarter cycle ahead.
    const float* delays[maxChannels] { first };
    for (int c = 1; c < maxChannels; ++c)
        delays[c] = ahead;

    for (int done = 0; done < numSamples; done += chunkLength)
    {
        const auto count = juce::jmin (chunkLength, numSamples - done);

        const auto end = lfoOffset + count;
        sweep (lfoPhase, lfoIncrement, (end + lfoCell - 1) / lfoCell, firstCells, aheadCells);
        const auto* firstSine = firstCells + lfoOffset;
        const auto* aheadSine = aheadCells + lfoOffset;
        lfoPhase += (std::uint64_t) (end / lfoCell) * (std::uint64_t) lfoCell * lfoIncrement;
        lfoOffset = end % lfoCell;

        if (depthRamp.isSmoothing())
            for (int i = 0; i < count; ++i)
                depths[i] = depthRamp.getNextValue();
        else
            std::fill (depths, depths + count, depthRamp.getTargetValue());

        for (int i = 0; i < count; ++i)
        {
            first[i] = firstSine[i] * depths[i] * halfRange + centre;
            ahead[i] = aheadSine[i] * depths[i] * halfRange + centre;
        }

        runChunk (channels, startSample + done, count, delays);
    }
}

} // namespace kelo
