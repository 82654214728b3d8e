#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace kelo
{

/** A recording that fills once: writing stops at wrapLength samples per channel
    and reading wraps there, so a loop can be replayed from its start. */
class RingBuffer
{
public:
    /** Empty; the owner's prepare sizes the audio (message thread, never during processing). */
    RingBuffer() = default;

    /** Appends count samples to a channel until wrapLength is reached; samples that
        do not fit are dropped, so the start of the recording is never overwritten (audio thread). */
    void write (int channel, int count, const float* source) noexcept;

    /** Copies count samples to index start onwards with a linear gain from gainFrom
        towards gainTo (audio thread). */
    void writeWithRamp (int channel, int start, const float* source, int count, float gainFrom, float gainTo) noexcept;

    /** Linear interpolation at a fractional index, wrapping at wrapLength (audio thread). */
    float readInterpolated (int channel, float position) const noexcept;

    juce::AudioBuffer<float> audio;
    std::vector<int> writePositions { 0, 0 };
    int sampleRate = 44100;
    int capacity = 353312;
    int wrapLength = 66150;
};

} // namespace kelo
