/*
 * Stores audio per channel and plays it back at fractional positions. Each channel keeps its own
 * write position, which write advances after writeWithRamp has copied the samples;
 * readInterpolated takes its position from the caller, regardless of how much was recorded.
 */
#include "kelo/dsp/RingBuffer.h"

namespace kelo
{

void RingBuffer::write (int channel, int count, const float* source) noexcept
{
    auto& position = writePositions[(size_t) channel];
    const auto p = position;

    if (p >= wrapLength - 1 || count <= 0)
        return;

    writeWithRamp (channel, p, source, juce::jmin (count, wrapLength - p), 1.0f, 1.0f);

    // Saturating at wrapLength keeps a full recording full however long it runs.
    position = juce::jmin (wrapLength, p + count);
}

void RingBuffer::writeWithRamp (int channel, int start, const float* source, int count, float gainFrom, float gainTo) noexcept
{
    if (count <= 0)
        return;

    jassert (start >= 0 && start + count <= audio.getNumSamples());
    auto* destination = audio.getWritePointer (channel, start);
    // Dividing by count ends one step short of gainTo: 0 to 1 over 4 samples gives 0, 0.25, 0.5,
    // 0.75.
    const auto slope = (gainTo - gainFrom) / (float) count;

    for (int k = 0; k < count; ++k)
        destination[k] = source[k] * (gainFrom + (float) k * slope);
}

float RingBuffer::readInterpolated (int channel, float position) const noexcept
{
    auto i = (int) std::floor (position);
    auto j = i + 1;
    const auto fraction = position - (float) i;

    // With wrapLength 66150, position 66149.5 blends sample 66149 with sample 0.
    if (j >= wrapLength)
    {
        i %= wrapLength;
        j %= wrapLength;
    }

    const auto* data = audio.getReadPointer (channel);
    return data[i] + (data[j] - data[i]) * fraction;
}

} // namespace kelo
