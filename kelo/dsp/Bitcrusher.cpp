#include "kelo/dsp/Bitcrusher.h"
#include "kelo/dsp/RampSteps.h"
#include <cmath>
#include <ctime>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define KELO_BITCRUSHER_SSE2 1
#endif

namespace kelo
{

Bitcrusher::Bitcrusher()
    : noiseState ((std::uint32_t) std::time (nullptr))
{
}

void Bitcrusher::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    numChannels = (int) spec.numChannels;

    // 8 ms keeps mix moves click-free.
    mixRamp.reset (rampSteps (sampleRate, 0.008f));
    reset();
}

void Bitcrusher::reset() noexcept
{
    // As a fresh JUCE Lagrange interpolator: five zeros, and a position that takes a sample at once.
    for (auto& row : taken)
        std::fill (std::begin (row), std::begin (row) + historyLength, 0.0f);
    readPosition = 1.0;

    resetRamps();
}

void Bitcrusher::resetRamps() noexcept
{
    rate.reset (rampSteps (sampleRate, 0.015f));
}

void Bitcrusher::setRate (float ratio) noexcept
{
    jassert (ratio > 0.0f && ratio <= 1.0f);
    rate.setTargetValue (ratio);
}

void Bitcrusher::setBits (int newBits) noexcept
{
    // Beyond 24 bits the grid step underflows a float and the quantiser would divide by zero.
    jassert (newBits > 0 && newBits <= 24);
    bits = newBits;
}

void Bitcrusher::setMix (float newMix) noexcept        { mixValue = newMix; }
void Bitcrusher::setNoiseAmount (float amount) noexcept { noiseAmount = amount; }
void Bitcrusher::setNoiseSeed (std::uint32_t seed) noexcept { noiseState = seed; }

namespace
{
constexpr std::uint32_t noiseMultiplier = 196314165u, noiseIncrement = 907633515u;

/** The state's top 23 bits as the mantissa of a float in [2, 4). */
float noiseFromState (std::uint32_t state) noexcept
{
    return 2.0f * (1.0f + (float) (state >> 9) / 8388608.0f);
}

/** x - fmodf (x, step) for step = 1 / scale, a power of two: truncation towards zero onto the
    grid, exact in both forms. From 2^23 grid steps on, every float already lies on the grid. */
float truncateToGrid (float x, float scale, float step) noexcept
{
    constexpr auto onGrid = 8388608.0f;
    const auto scaled = x * scale;
    const auto whole = (float) (int) juce::jlimit (-onGrid, onGrid, scaled) * step;
    return std::abs (scaled) < onGrid ? whole : x;
}

/** truncateToGrid over a row. Written out in SSE2 where it exists: the compiler keeps the
    scalar form's conversion out of vectors, since an out-of-range one may trap. */
void truncateRowToGrid (const float* in, float* out, int numSamples, float scale, float step) noexcept
{
    int i = 0;
   #if KELO_BITCRUSHER_SSE2
    const auto scales = _mm_set1_ps (scale), steps = _mm_set1_ps (step), onGrid = _mm_set1_ps (8388608.0f);
    const auto magnitudeBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto x = _mm_loadu_ps (in + i);
        const auto scaled = _mm_mul_ps (x, scales);
        // Out of range the conversion gives INT_MIN, which the selection below throws away.
        const auto whole = _mm_mul_ps (_mm_cvtepi32_ps (_mm_cvttps_epi32 (scaled)), steps);
        const auto offGrid = _mm_cmplt_ps (_mm_and_ps (scaled, magnitudeBits), onGrid);
        _mm_storeu_ps (out + i, _mm_or_ps (_mm_and_ps (offGrid, whole), _mm_andnot_ps (offGrid, x)));
    }
   #endif
    for (; i < numSamples; ++i)
        out[i] = truncateToGrid (in[i], scale, step);
}

/** JUCE's 4th-order Lagrange value of five samples y0 (oldest) .. y4 at offset x, in its own
    order of operations, so results match it to the bit: every sample is multiplied by the
    four factors (j - 2 - x) / (j - k) of the other points in turn. */
inline float lagrange (float y0, float y1, float y2, float y3, float y4, float x) noexcept
{
    const auto d0 = -2.0f - x, d1 = -1.0f - x, d2 = 0.0f - x, d3 = 1.0f - x, d4 = 2.0f - x;
    auto result = 0.0f;
    result += y0 * (d1 * (1.0f / 1.0f)) * (d2 * (1.0f / 2.0f)) * (d3 * (1.0f / 3.0f)) * (d4 * (1.0f / 4.0f));
    result += y1 * (d0 * (1.0f / -1.0f)) * (d2 * (1.0f / 1.0f)) * (d3 * (1.0f / 2.0f)) * (d4 * (1.0f / 3.0f));
    result += y2 * (d0 * (1.0f / -2.0f)) * (d1 * (1.0f / -1.0f)) * (d3 * (1.0f / 1.0f)) * (d4 * (1.0f / 2.0f));
    result += y3 * (d0 * (1.0f / -3.0f)) * (d1 * (1.0f / -2.0f)) * (d2 * (1.0f / -1.0f)) * (d4 * (1.0f / 1.0f));
    result += y4 * (d0 * (1.0f / -4.0f)) * (d1 * (1.0f / -3.0f)) * (d2 * (1.0f / -2.0f)) * (d3 * (1.0f / -1.0f));
    return result;
}
} // namespace

void Bitcrusher::advanceNoise (int numFrames) noexcept
{
    // Without noise only the generator's state moves: jump it ahead by squaring the step.
    std::uint32_t mul = 1u, add = 0u, stepMul = noiseMultiplier, stepAdd = noiseIncrement;
    for (auto n = (std::uint32_t) numFrames; n != 0; n >>= 1)
    {
        if ((n & 1u) != 0)
        {
            mul *= stepMul;
            add = add * stepMul + stepAdd;
        }
        stepAdd = stepAdd * stepMul + stepAdd;
        stepMul *= stepMul;
    }
    noiseState = noiseState * mul + add;
    noiseSample = noiseFromState (noiseState);
}

template <int numUsed>
void Bitcrusher::processChunk (float* const* channels, int numFrames, float scale) noexcept
{
    const auto step = 1.0f / scale;

    // 1. The grid, with the dither when there is one.
    float quantised[2][chunkFrames];
    if (noiseAmount != 0.0f)
    {
        for (int n = 0; n < numFrames; ++n)
        {
            const auto level = numUsed == 2 ? (channels[0][n] + channels[1][n]) * 0.5f : channels[0][n];
            noiseState = noiseState * noiseMultiplier + noiseIncrement;
            noiseSample = noiseFromState (noiseState);
            for (int c = 0; c < numUsed; ++c)
                quantised[c][n] = truncateToGrid (channels[c][n] + (noiseSample - 3.0f) * 0.5f * noiseAmount * level, scale, step);
        }
    }
    else
    {
        advanceNoise (numFrames);
        for (int c = 0; c < numUsed; ++c)
            truncateRowToGrid (channels[c], quantised[c], numFrames, scale, step);
    }

    // 2. The read position, frame by frame: at most one sample taken per frame while the ratio stays at or below 1.
    float offsets[chunkFrames];
    int oldest[chunkFrames];
    auto position = readPosition;
    auto ratios = rate; // a local copy stays in registers, clear of the stores below
    int count = 0;
    for (int n = 0; n < numFrames; ++n)
    {
        const auto ratio = (double) ratios.getNextValue();

        // Stored either way; without a take the next store overwrites it.
        for (int c = 0; c < numUsed; ++c)
            taken[c][historyLength + count] = quantised[c][n];

        // The take is chosen arithmetically, not by a branch, whose pattern would follow the
        // ratio and defeat prediction. The position is the loop's one long dependency chain,
        // so both next positions are worked out while the comparison runs.
       #if KELO_BITCRUSHER_SSE2
        const auto here = _mm_set_sd (position), one = _mm_set_sd (1.0), ratioStep = _mm_set_sd (ratio);
        const auto takes = _mm_cmpge_sd (here, one);
        const auto less = _mm_sub_sd (here, one);
        count += _mm_movemask_pd (takes) & 1;
        auto base = _mm_cvtsd_f64 (_mm_or_pd (_mm_and_pd (takes, less), _mm_andnot_pd (takes, here)));
        position = _mm_cvtsd_f64 (_mm_or_pd (_mm_and_pd (takes, _mm_add_sd (less, ratioStep)),
                                             _mm_andnot_pd (takes, _mm_add_sd (here, ratioStep))));
       #else
        const auto take = position >= 1.0 ? 1 : 0;
        count += take;
        auto base = position - (double) take;
        position = base + ratio;
       #endif

        // A ratio above 1 reads past the one sample on offer: zeros, as JUCE feeds them.
        if (base >= 1.0)
        {
            for (int zeros = 0; base >= 1.0; base -= 1.0)
                if (zeros < historyLength)
                {
                    for (int c = 0; c < numUsed; ++c)
                        taken[c][historyLength + count] = 0.0f;
                    ++count;
                    ++zeros;
                }
            position = base + ratio;
        }

        oldest[n] = count;
        offsets[n] = (float) base;
    }
    readPosition = position;
    rate = ratios;

    // 3. The mix shares: two ramp steps per channel and frame.
    if (! juce::approximatelyEqual (mixValue, mixRamp.getTargetValue()))
        mixRamp.setTargetValue (mixValue);

    float dryShares[2][chunkFrames], wetShares[2][chunkFrames];
    if (mixRamp.isSmoothing())
    {
        auto shares = mixRamp;
        for (int n = 0; n < numFrames; ++n)
            for (int c = 0; c < numUsed; ++c)
            {
                dryShares[c][n] = shares.getNextValue();
                wetShares[c][n] = shares.getNextValue();
            }
        mixRamp = shares;
    }
    else
    {
        for (int c = 0; c < numUsed; ++c)
        {
            std::fill (dryShares[c], dryShares[c] + numFrames, mixRamp.getTargetValue());
            std::fill (wetShares[c], wetShares[c] + numFrames, mixRamp.getTargetValue());
        }
    }

    // 4. The resampled signal against the dry one.
    for (int c = 0; c < numUsed; ++c)
    {
        // The five samples each frame reads, one row per point, so the arithmetic runs in vectors.
        float y[historyLength][chunkFrames];
        for (int n = 0; n < numFrames; ++n)
            for (int k = 0; k < historyLength; ++k)
                y[k][n] = taken[c][oldest[n] + k];

        auto* out = channels[c];
        const auto* dryShare = dryShares[c];
        const auto* wetShare = wetShares[c];
        for (int n = 0; n < numFrames; ++n)
        {
            const auto reduced = lagrange (y[0][n], y[1][n], y[2][n], y[3][n], y[4][n], offsets[n]);
            out[n] = (1.0f - dryShare[n]) * out[n] + wetShare[n] * reduced;
        }
    }

    // The newest five samples become the next pass's history.
    for (int c = 0; c < numUsed; ++c)
        std::copy (taken[c] + count, taken[c] + count + historyLength, taken[c]);
}

void Bitcrusher::process (float* const* channels, int numSamples) noexcept
{
    const auto usedChannels = juce::jmin (numChannels, 2);
    // 2^bits, exact in a float.
    const auto scale = std::ldexp (1.0f, bits);

    for (int start = 0; start < numSamples; start += chunkFrames)
    {
        float* chunk[] = { channels[0] + start, channels[usedChannels == 2 ? 1 : 0] + start };
        const auto n = juce::jmin (chunkFrames, numSamples - start);
        if (usedChannels == 2)
            processChunk<2> (chunk, n, scale);
        else
            processChunk<1> (chunk, n, scale);
    }
}

} // namespace kelo
