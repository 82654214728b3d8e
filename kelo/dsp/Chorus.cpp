#include "kelo/dsp/Chorus.h"
#include "kelo/dsp/WideVectors.h"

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
    const auto oldIncrement = lfo.getIncrement();
    if (lfo.setIncrement ((std::uint64_t) (std::int64_t) (cycles * 18446744073709551616.0)))
    {
        // The next frame becomes the anchor, so the new rate turns on from where the old one
        // stood instead of jumping by the change times the place in the span.
        lfoPhase += (std::uint64_t) lfoOffset * oldIncrement;
        lfoOffset = 0;
        anchorsAhead = 0;
    }
}

KELO_ALWAYS_INLINE void Chorus::processChunks (float* const* channels, int startSample, int numSamples) noexcept
{
    static_assert (lfoChunk <= ChorusSweep::span, "a chunk crosses at most one anchor");
    followMix();

    float depths[lfoChunk], first[lfoChunk], ahead[lfoChunk], firstSine[lfoChunk], aheadSine[lfoChunk];
    // Every channel after the first runs a quarter cycle ahead.
    const float* delays[maxChannels] { first };
    for (int c = 1; c < maxChannels; ++c)
        delays[c] = ahead;

    for (int done = 0; done < numSamples; done += chunkLength)
    {
        const auto count = juce::jmin (chunkLength, numSamples - done);

        // Each frame is turned from the anchor of its own span, whatever the chunk, so the
        // output does not depend on how the host splits its blocks.
        const auto inSpan = juce::jmin (count, ChorusSweep::span - lfoOffset);
        const auto stride = (std::uint64_t) ChorusSweep::span * lfo.getIncrement();
        // This chunk needs the current anchor and may need the next.
        if (anchorsAhead < 2)
        {
            ChorusSweep::anchors (lfoPhase, stride, anchorValues);
            anchorIndex = 0;
            anchorsAhead = ChorusSweep::batch;
        }
        const auto* anchor = anchorValues + 2 * anchorIndex;
        lfo.run (anchor[0], anchor[1], lfoOffset, inSpan, firstSine, aheadSine);
        lfoOffset += count;
        if (lfoOffset >= ChorusSweep::span)
        {
            lfoPhase += stride;
            lfoOffset -= ChorusSweep::span;
            ++anchorIndex;
            --anchorsAhead;
            if (count > inSpan)
                lfo.run (anchor[2], anchor[3], 0, count - inSpan, firstSine + inSpan, aheadSine + inSpan);
        }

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

#if KELO_WIDE_VECTORS
KELO_WIDE_TARGET void Chorus::processWide (float* const* channels, int startSample, int numSamples) noexcept
{
    processChunks (channels, startSample, numSamples);
}
#endif

void Chorus::process (float* const* channels, int startSample, int numSamples) noexcept
{
#if KELO_WIDE_VECTORS
    if (wideVectors())
    {
        processWide (channels, startSample, numSamples);
        return;
    }
#endif
    processChunks (channels, startSample, numSamples);
}

} // namespace kelo
