#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kelo
{

/** Tape-speed engine: records the input into a 60 s stereo buffer and replays it
    with a read head moving at a variable speed, crossfading against the live
    input at the start, near the buffer's end, when a fast read head catches up
    with the write head, and when the owner stops it. */
class Warp
{
public:
    /** Nothing allocated before prepare (message thread, never during processing). */
    Warp() = default;

    /** Allocates and clears the capture buffer, unless release took it away, and restarts
        both heads (message thread, never during processing). */
    void prepare (double newSampleRate);
    /** Makes the capture buffer for the prepared rate, silent, and lets prepare keep it; its
        pages are written here, so that recording never faults them in (message thread, never
        during processing). */
    void allocate();
    /** Frees the capture buffer until the next allocate; process meanwhile leaves blocks
        alone (message thread, never during processing). */
    void release();

    /** Records the two channels of the block, then replaces them in place with the
        played-back signal; `stopped` fades the output to silence (audio thread). */
    void process (float* const* channels, int numSamples, bool stopped) noexcept;

    /** Moves both heads back to the start of the buffer (audio thread, or message thread while not processing). */
    void resetPositions() noexcept;
    /** Silences the whole recording and moves both heads back to its start: for a recording
        that holds what cannot be played, as it writes 60 s of audio (audio thread). */
    void clear() noexcept;

    /** Samples per channel in the capture buffer (audio thread). */
    int getBufferLength() const noexcept { return bufferLength; }

    float fadeSeconds = 0.2f;
    float catchFadeSeconds = 0.01f;
    /** Playback speed written by the owner: 1 is real time, above 1 faster. */
    double speed = 1.0;
    bool catchingUp = false;
    /** Set by the owner from the transport: the next catch-up cuts the playback at once. */
    bool cutOnCatch = false;
    double sampleRate = 44100.0;
    int channelCount = 2;
    juce::AudioBuffer<float> capture;
    int bufferLength = 0;
    int writePosition = 0;
    double readPosition = 0.0;
    juce::SmoothedValue<float> speedRamp { 0.0f };
    juce::SmoothedValue<float> playGain { 0.0f };
    juce::SmoothedValue<float> catchGain { 0.0f };
    juce::SmoothedValue<float> runGain { 0.0f };

private:
    void capturePass (const float* const* channels, int numSamples, bool stopped) noexcept;
    void playbackPass (float* const* channels, int numSamples) noexcept;
    void readSample (float* const* channels, int index) noexcept;

    bool captureWanted = true;

    // The speed actually used: the owner's value when it is a usable speed, else the
    // last one that was, so a zero, negative or non-finite speed cannot stall or
    // poison the read head.
    double activeSpeed = 1.0;
};

} // namespace kelo
