#include "kelo/dsp/ModulatedDelay.h"
#include "kelo/dsp/RampSteps.h"
#include "kelo/dsp/WideVectors.h"

namespace kelo
{

// SSE is in every x86-64 and in our 32-bit x86 builds (-msse2); other targets take the
// portable loops, which do the same sums in the same order.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
    #define KELO_MODULATED_DELAY_SSE 1
    #include <xmmintrin.h>
#else
    #define KELO_MODULATED_DELAY_SSE 0
#endif

namespace
{
// Keeps the low end out of the feedback, so long feedback settings do not boom.
constexpr float feedbackHighPassHz = 150.0f;
constexpr float feedbackHighPassQ = 0.71f;

/** The biquad B (z) / A (z) as B (z) A (-z) D' (z) / (D (z) D' (z)), where D (z) = A (z) A (-z)
    = 1 + d2 z^-2 + d4 z^-4 and D' (z) = 1 - d2 z^-2 + d4 z^-4: the denominator then has only
    the powers z^-4 and z^-8, so each output hangs on the ones four and eight frames back and
    four neighbouring frames are independent recursions, one vector step. The denominator is
    worked out in double from d2 and d4 as rounded, so it matches the numerator's D' (z). */
void spreadPoles (const SingleChannelFilter::Coefficients& k, float& d2, float& d4, float& q4, float& q8) noexcept
{
    const double a1 = k.a1, a2 = k.a2;
    d2 = (float) (2.0 * a2 - a1 * a1);
    d4 = (float) (a2 * a2);
    q4 = (float) (2.0 * (double) d4 - (double) d2 * (double) d2);
    q8 = (float) ((double) d4 * (double) d4);
}

/** y[i] = (y[i] - q8 y[i - 8]) - q4 y[i - 4] for i in [8, 8 + count) on each of the
    channels' rows at once, four frames a vector step where SSE is there; the scalar tail
    does the same sums in the same order. The vector steps start from histories, the same
    eight values as each row's head but stored long before: loads from the head's fresh
    stores would wait for them to reach the cache, at the start of the recursion's chain. */
KELO_ALWAYS_INLINE void recurse (float* const* rows, const float* const* histories, int numRows, int count, float q4, float q8) noexcept
{
    int i = 8;
#if KELO_MODULATED_DELAY_SSE
    const auto k4 = _mm_set1_ps (q4), k8 = _mm_set1_ps (q8);
    const auto step = [&] (float* y, __m128& older, __m128& old)
    {
        const auto next = _mm_sub_ps (_mm_sub_ps (_mm_loadu_ps (y + i), _mm_mul_ps (k8, older)), _mm_mul_ps (k4, old));
        _mm_storeu_ps (y + i, next);
        older = old;
        old = next;
    };
    const auto vectorEnd = 8 + (count & ~3);
    if (numRows == 2)
    {
        // Two channels interleaved, so each hides the other's wait on its last vector.
        auto* y0 = rows[0];
        auto* y1 = rows[1];
        auto older0 = _mm_loadu_ps (histories[0]), old0 = _mm_loadu_ps (histories[0] + 4);
        auto older1 = _mm_loadu_ps (histories[1]), old1 = _mm_loadu_ps (histories[1] + 4);
        for (; i < vectorEnd; i += 4)
        {
            step (y0, older0, old0);
            step (y1, older1, old1);
        }
    }
    else
    {
        for (int c = 0; c < numRows; ++c)
        {
            auto older = _mm_loadu_ps (histories[c]), old = _mm_loadu_ps (histories[c] + 4);
            for (i = 8; i < vectorEnd; i += 4)
                step (rows[c], older, old);
        }
    }
#endif
    for (int c = 0; c < numRows; ++c)
    {
        auto* y = rows[c];
        for (int n = i; n < 8 + count; ++n)
            y[n] = (y[n] - q8 * y[n - 8]) - q4 * y[n - 4];
    }
}
} // namespace

void ModulatedDelay::prepareLine (const juce::dsp::ProcessSpec& spec, float maxDelaySamples, double mixRampSeconds)
{
    // As juce::dsp::DelayLine sizes itself for a maximum delay of (int) maxDelaySamples + 1.
    numChannels = juce::jlimit (0, maxChannels, (int) spec.numChannels);
    const auto storedChannels = juce::jmax (1, numChannels);
    maxLineDelay = juce::jmax (3, (int) maxDelaySamples + 1);
    lineSize = maxLineDelay + 1;
    // Each ring is stored twice over, back to back: runChunk writes both copies, so its reads
    // run past the ring's end without wrapping. runFrames keeps to the first copy.
    lineStorage.assign ((size_t) (storedChannels * 2 * lineSize), 0.0f);
    for (int c = 0; c < maxChannels; ++c)
        lines[c] = lineStorage.data() + (size_t) (juce::jmin (c, storedChannels - 1) * 2 * lineSize);

    SingleChannelFilter feedbackFilter;
    feedbackFilter.setSampleRate (spec.sampleRate);
    feedbackFilter.setFilterType (HighPass);
    feedbackFilter.setCutoff (feedbackHighPassHz);
    feedbackFilter.setResonance (feedbackHighPassQ);
    feedbackFilter.reset(); // no glide from the default cutoff
    feedbackCoefficients = feedbackFilter.getCoefficients();
    spreadPoles (feedbackCoefficients, chunkCoefficients.d2, chunkCoefficients.d4, chunkCoefficients.q4, chunkCoefficients.q8);

    depthRamp.setCurrentAndTargetValue (0.5f);
    feedbackRamp.setCurrentAndTargetValue (0.0f);
    reset();

    mixRamp.reset (rampSteps (sampleRate, mixRampSeconds));
}

void ModulatedDelay::reset() noexcept
{
    std::fill (lineStorage.begin(), lineStorage.end(), 0.0f);
    linePos = 0;
    std::fill (std::begin (feedbackStates), std::end (feedbackStates), FilterState {});
    std::fill (std::begin (chunkStates), std::end (chunkStates), ChunkFilterState {});
    feedbackRamp.reset (rampSteps (sampleRate, 0.015f));
    depthRamp.reset (rampSteps (sampleRate, 0.015f));
}

namespace
{
/** The frame loop for a channel count known at compile time (fixedChannels > 0) or not:
    ramps, filter states and the line position are worked on in locals, clear of the
    stores into the line and the channels, which the compiler must assume alias them.
    Steady: neither the feedback nor the mix ramp moves in these frames, so their values
    are constants (the same ones their getNextValue would return). */
template <int fixedChannels, bool steady>
struct FrameLoop
{
    template <typename State>
    static void run (float* const* channels, int startSample, int count, const float* const* delays, int numChannels,
                     float* const* lines, int& linePos, int lineSize, int maxLineDelay,
                     const SingleChannelFilter::Coefficients& k, State* states,
                     juce::SmoothedValue<float>& feedbackRamp, juce::SmoothedValue<float>& mixRamp) noexcept
    {
        const int nc = fixedChannels > 0 ? fixedChannels : numChannels;
        constexpr size_t slots = fixedChannels > 0 ? (size_t) fixedChannels : 8;
        float z1[slots], z2[slots];
        for (int c = 0; c < nc; ++c)
        {
            z1[c] = states[c].z1;
            z2[c] = states[c].z2;
        }
        auto feedback = feedbackRamp;
        auto mix = mixRamp;
        auto pos = linePos;
        const auto longest = (float) maxLineDelay;

        for (int i = 0; i < count; ++i)
        {
            const auto g = steady ? feedback.getTargetValue() : feedback.getNextValue();
            const auto n = startSample + i;

            for (int c = 0; c < nc; ++c)
            {
                const auto x = channels[c][n];
                const auto want = delays[c][i];
                const auto d = want >= 1.0f ? (want <= longest ? want : longest) : 1.0f;

                // Linear interpolation as juce::dsp::DelayLine's popSample before its pushSample.
                const auto* line = lines[c];
                const auto whole = (int) d;
                const auto fraction = d - (float) whole;
                auto i1 = pos + whole;
                auto i2 = i1 + 1;
                if (i1 >= lineSize) i1 -= lineSize;
                if (i2 >= lineSize) i2 -= lineSize;
                const auto r = line[i1] + fraction * (line[i2] - line[i1]);

                // One transposed direct form II stage, in SingleChannelFilter's order of operations.
                auto y = k.b0 * r + z1[c];
                z1[c] = k.b1 * r + z2[c] - k.a1 * y;
                z2[c] = k.b2 * r - k.a2 * y;

                // A decaying loop would otherwise sink into denormals once the input stops.
                if (std::abs (y) < 1.0e-15f)
                    y = 0.0f;
                lines[c][pos] = y * g + x;

                const auto m1 = steady ? mix.getTargetValue() : mix.getNextValue();
                const auto m2 = steady ? m1 : mix.getNextValue();
                channels[c][n] = (1.0f - m1) * x + m2 * y;
            }

            // Every channel's ring is written backwards, all together.
            pos = pos == 0 ? lineSize - 1 : pos - 1;
        }

        for (int c = 0; c < nc; ++c)
        {
            states[c].z1 = z1[c];
            states[c].z2 = z2[c];
        }
        feedbackRamp = feedback;
        mixRamp = mix;
        linePos = pos;
    }
};
} // namespace

void ModulatedDelay::runFrames (float* const* channels, int startSample, int count, const float* const* delays) noexcept
{
    jassert (count <= lfoChunk);
    auto run = [&] (auto loop)
    {
        decltype (loop)::run (channels, startSample, count, delays, numChannels, lines, linePos, lineSize, maxLineDelay,
                              feedbackCoefficients, feedbackStates, feedbackRamp, mixRamp);
    };

    const auto steady = ! feedbackRamp.isSmoothing() && ! mixRamp.isSmoothing();
    if (numChannels == 2)
        steady ? run (FrameLoop<2, true>()) : run (FrameLoop<2, false>());
    else if (numChannels == 1)
        steady ? run (FrameLoop<1, true>()) : run (FrameLoop<1, false>());
    else
        steady ? run (FrameLoop<0, true>()) : run (FrameLoop<0, false>());
}

template <int fixedChannels>
KELO_ALWAYS_INLINE void ModulatedDelay::runChunkOf (float* const* channels, int startSample, int count, const float* const* delays) noexcept
{
    jassert (count <= lfoChunk);
    const int nc = fixedChannels > 0 ? fixedChannels : numChannels;
    const auto longest = (float) maxLineDelay, shortest = (float) count;
    jassert (count <= maxLineDelay);

    // The ramps' values for every frame, in the order runFrames takes them; while neither
    // moves, the first entries serve every frame.
    float gains[lfoChunk], dryShares[maxChannels][lfoChunk], wetShares[maxChannels][lfoChunk];
    const auto steady = ! feedbackRamp.isSmoothing() && ! mixRamp.isSmoothing();
    if (steady)
    {
        gains[0] = feedbackRamp.getTargetValue();
        for (int c = 0; c < nc; ++c)
        {
            dryShares[c][0] = 1.0f - mixRamp.getTargetValue();
            wetShares[c][0] = mixRamp.getTargetValue();
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            gains[i] = feedbackRamp.getNextValue();
            for (int c = 0; c < nc; ++c)
            {
                dryShares[c][i] = 1.0f - mixRamp.getNextValue();
                wetShares[c][i] = mixRamp.getNextValue();
            }
        }
    }

    // Read the whole chunk first: nothing it reads is written before the next chunk. Each
    // channel's filter input starts with the two inputs before the chunk (at the end of an
    // eight-sample head, which keeps the chunk's own reads aligned), so the feed-forward
    // loops need no history case.
    float read[maxChannels][lfoChunk + 8];
    for (int c = 0; c < nc; ++c)
    {
        const auto* line = lines[c];
        const auto* want = delays[c];

        int nearIndex[lfoChunk];
        float fractions[lfoChunk];
        for (int i = 0; i < count; ++i)
        {
            // max and min in this order send NaN to the shortest delay.
            const auto d = std::min (std::max (shortest, want[i]), longest);
            const auto whole = (int) d;
            fractions[i] = d - (float) whole;
            // Frame i writes linePos - i, so whole samples back is linePos - i + whole, which
            // is positive as whole > i, and its neighbour lies below twice the ring.
            nearIndex[i] = linePos + (whole - i);
        }

        auto* r = read[c];
        r[6] = chunkStates[c].r[0];
        r[7] = chunkStates[c].r[1];
        int i = 0;
#if KELO_MODULATED_DELAY_SSE
        // Each frame's two neighbours in one 64-bit load, two frames to a register, then
        // split into the near and the far samples of four frames.
        const auto pair = [line] (__m128 into, int index, bool high)
        {
            const auto* at = reinterpret_cast<const __m64*> (line + index);
            return high ? _mm_loadh_pi (into, at) : _mm_loadl_pi (into, at);
        };
        for (; i + 4 <= count; i += 4)
        {
            const auto p01 = pair (pair (_mm_setzero_ps(), nearIndex[i], false), nearIndex[i + 1], true);
            const auto p23 = pair (pair (_mm_setzero_ps(), nearIndex[i + 2], false), nearIndex[i + 3], true);
            const auto a = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (2, 0, 2, 0));
            const auto b = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (3, 1, 3, 1));
            _mm_storeu_ps (r + i + 8, _mm_add_ps (a, _mm_mul_ps (_mm_loadu_ps (fractions + i), _mm_sub_ps (b, a))));
        }
#endif
        for (; i < count; ++i)
        {
            const auto a = line[nearIndex[i]], b = line[nearIndex[i] + 1];
            r[i + 8] = a + fractions[i] * (b - a);
        }
        chunkStates[c].r[0] = r[count + 6];
        chunkStates[c].r[1] = r[count + 7];
    }

    // The numerator B (z) A (-z) D' (z) as three short stages: each is a loop that vectorises,
    // and B (z)'s zeros at DC stay exact.
    const auto& k = feedbackCoefficients;
    const auto d2 = chunkCoefficients.d2, d4 = chunkCoefficients.d4;
    // Each stage runs over every channel before the next begins, so a stage's reads of the
    // frames one and two back find the last stage's stores long written, not still on their
    // way to the cache (where a load that straddles two of them would wait for both).
    float firstStage[maxChannels][lfoChunk + 8], secondStage[maxChannels][lfoChunk + 8];
    float filtered[maxChannels][lfoChunk + 8];
    float* rows[maxChannels];
    const float* histories[maxChannels];
    for (int c = 0; c < nc; ++c)
    {
        const auto* r = read[c] + 8;
        auto* s1 = firstStage[c] + 8;
        std::copy (std::begin (chunkStates[c].s1), std::end (chunkStates[c].s1), s1 - 2);
        for (int i = 0; i < count; ++i)
            s1[i] = k.b0 * r[i] + k.b1 * r[i - 1] + k.b2 * r[i - 2];
    }
    for (int c = 0; c < nc; ++c)
    {
        const auto* s1 = firstStage[c] + 8;
        auto* s2 = secondStage[c] + 8;
        std::copy (std::begin (chunkStates[c].s2), std::end (chunkStates[c].s2), s2 - 4);
        for (int i = 0; i < count; ++i)
            s2[i] = (s1[i] - k.a1 * s1[i - 1]) + k.a2 * s1[i - 2];
        std::copy (s1 + count - 2, s1 + count, chunkStates[c].s1);
    }
    for (int c = 0; c < nc; ++c)
    {
        const auto* s2 = secondStage[c] + 8;
        auto* f = filtered[c] + 8;
        for (int i = 0; i < count; ++i)
            f[i] = (s2[i] - d2 * s2[i - 2]) + d4 * s2[i - 4];
        std::copy (s2 + count - 4, s2 + count, chunkStates[c].s2);
        std::copy (std::begin (chunkStates[c].y), std::end (chunkStates[c].y), filtered[c]);
        rows[c] = filtered[c];
        histories[c] = chunkStates[c].y;
    }
    recurse (rows, histories, nc, count, chunkCoefficients.q4, chunkCoefficients.q8);

    // Frames up to the ring's start write downwards from linePos, the rest downwards from its end.
    const auto beforeWrap = std::min (count, linePos + 1);
    for (int c = 0; c < nc; ++c)
    {
        auto* io = channels[c] + startSample;
        auto* y = filtered[c] + 8;
        std::copy (y + count - 8, y + count, chunkStates[c].y);
        float sent[lfoChunk];
        const auto mix = [&] (auto gainAt, auto dryAt, auto wetAt)
        {
            for (int i = 0; i < count; ++i)
            {
                const auto x = io[i];
                // A decaying loop would otherwise sink into denormals once the input stops.
                const auto wet = std::abs (y[i]) < 1.0e-15f ? 0.0f : y[i];
                sent[i] = wet * gainAt (i) + x;
                io[i] = dryAt (i) * x + wetAt (i) * wet;
            }
        };
        const auto* g = gains;
        const auto* dry = dryShares[c];
        const auto* wet = wetShares[c];
        if (steady)
            mix ([g] (int) { return g[0]; }, [dry] (int) { return dry[0]; }, [wet] (int) { return wet[0]; });
        else
            mix ([g] (int i) { return g[i]; }, [dry] (int i) { return dry[i]; }, [wet] (int i) { return wet[i]; });

        for (auto* top : { lines[c] + linePos, lines[c] + linePos + lineSize })
            for (int i = 0; i < beforeWrap; ++i)
                top[-i] = sent[i];
        for (auto* wrapped : { lines[c] + linePos + lineSize, lines[c] + linePos + 2 * lineSize })
            for (int i = beforeWrap; i < count; ++i)
                wrapped[-i] = sent[i];
    }

    linePos -= count;
    if (linePos < 0)
        linePos += lineSize;
}

KELO_ALWAYS_INLINE void ModulatedDelay::runChunkOfAnySize (float* const* channels, int startSample, int count, const float* const* delays) noexcept
{
    // Stereo, the common case, with its channel loops unrolled. (A chunk length known to the
    // compiler as well lets it merge the stages' loops, which then read what the last stage
    // has only just stored, and is slower.)
    if (numChannels == 2)
        runChunkOf<2> (channels, startSample, count, delays);
    else
        runChunkOf<0> (channels, startSample, count, delays);
}

#if KELO_WIDE_VECTORS
KELO_WIDE_TARGET void ModulatedDelay::runChunkWide (float* const* channels, int startSample, int count, const float* const* delays) noexcept
{
    runChunkOfAnySize (channels, startSample, count, delays);
}
#endif

void ModulatedDelay::runChunk (float* const* channels, int startSample, int count, const float* const* delays) noexcept
{
#if KELO_WIDE_VECTORS
    if (wideVectors())
    {
        runChunkWide (channels, startSample, count, delays);
        return;
    }
#endif
    runChunkOfAnySize (channels, startSample, count, delays);
}

} // namespace kelo
