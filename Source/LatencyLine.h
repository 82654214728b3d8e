#pragma once

#include <JuceHeader.h>

/** Latency compensation: delays every channel by a whole number of samples,
    block by block through a ring buffer; at a delay of 0 it touches nothing. */
class LatencyLine
{
public:
    /** Sizes the ring for delays up to maxDelay and blocks up to maxBlock, silent (message thread). */
    void prepare (int numChannels, int maxDelay, int maxBlock);
    /** Sets the delay, clamped to [0, maxDelay] (audio thread). */
    void setDelay (int samples) noexcept;
    /** Delays the first channels of a block in place (audio thread). */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    int getDelay() const noexcept { return delay; }

private:
    juce::AudioBuffer<float> ring;
    int maxDelay = 0, writePosition = 0, delay = 0;
};
