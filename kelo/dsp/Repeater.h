#pragma once

#include "kelo/dsp/RingBuffer.h"
#include "kelo/dsp/TessolinLine.h"
#include <juce_audio_basics/juce_audio_basics.h>

namespace kelo
{

/** Loop player: after a clear it records the stereo input and plays the first
    loopLength samples of the recording over and over, fading out before each loop
    end and in after each loop start. */
class Repeater
{
public:
    /** Nothing allocated before prepare (message thread, never during processing). */
    Repeater() = default;

    /** Allocates and clears the recording, unless release took it away; it holds 1.5 s at
        any sample rate, up to its capacity (message thread, never during processing). */
    void prepare (double newSampleRate, int blockSize = 0);
    /** Makes the recording for the prepared rate, silent, and lets prepare keep it (message
        thread, never during processing). */
    void allocate();
    /** Frees the recording until the next allocate; process then leaves blocks alone
        (message thread, never during processing). */
    void release();

    /** Drops the recording so the loop restarts from the next block; does nothing
        while the loop is already at its start (audio thread). */
    void clearLoop() noexcept;
    /** Silences the whole recording and restarts the loop, wherever it is (audio thread). */
    void clear() noexcept;

    /** Records the first two channels of the block and replaces them with the loop (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Seconds of recording kept per channel at every sample rate. */
    static constexpr double recordingSeconds = 1.5;

    float loopLength = 1024.0f;
    /** Written by the owner in samples; taken over at the next loop start. A length that
        is not above 0 or not finite is ignored and the loop keeps its length. */
    float pendingLoopLength = 1024.0f;
    RingBuffer ring;
    tessolin::Line<float> fadeLine;
    float readPosition = 0.0f;
    double sampleRate = 44100.0;
    /** Fade length as a fraction of the loop, written by the owner. */
    double fadeFraction = 0.1;
    float fadeLength = 300.0f;

private:
    bool recordingWanted = true;
};

} // namespace kelo
