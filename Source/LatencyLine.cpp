#include "LatencyLine.h"

void LatencyLine::prepare (int numChannels, int maximumDelay, int maxBlock)
{
    maxDelay = juce::jmax (0, maximumDelay);
    // The block is written before it is read, so the ring holds the delay and a whole block.
    const int size = maxDelay + juce::jmax (1, maxBlock);
    if (ring.getNumChannels() != numChannels || ring.getNumSamples() != size)
        ring.setSize (numChannels, size);
    ring.clear();
    writePosition = 0;
    delay = juce::jlimit (0, maxDelay, delay);
}

void LatencyLine::setDelay (int samples) noexcept
{
    const int next = juce::jlimit (0, maxDelay, samples);
    if (next == delay)
        return;

    // At 0 the ring was not written: what it holds is stale, so the new delay starts from silence.
    if (delay == 0 && next > 0)
        for (int c = 0; c < ring.getNumChannels(); ++c)
            for (int i = 1; i <= next; ++i)
                ring.setSample (c, (writePosition - i + ring.getNumSamples()) % ring.getNumSamples(), 0.0f);

    delay = next;
}

void LatencyLine::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    const int size = ring.getNumSamples();
    if (delay == 0 || numSamples <= 0 || numSamples > size - maxDelay)
        return;

    const int readPosition = (writePosition - delay + size) % size;
    const int firstWrite = juce::jmin (numSamples, size - writePosition);
    const int firstRead = juce::jmin (numSamples, size - readPosition);

    for (int c = 0; c < juce::jmin (numChannels, ring.getNumChannels()); ++c)
    {
        auto* data = channels[c];
        auto* store = ring.getWritePointer (c);
        std::copy (data, data + firstWrite, store + writePosition);
        std::copy (data + firstWrite, data + numSamples, store);
        std::copy (store + readPosition, store + readPosition + firstRead, data);
        std::copy (store, store + (numSamples - firstRead), data + firstRead);
    }

    writePosition = (writePosition + numSamples) % size;
}
