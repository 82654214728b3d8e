#pragma once

#include <JuceHeader.h>
#include "kelo/Updaters.h"
#include <atomic>
#include <functional>
#include <vector>

/** The short output fade around a preset load or a full randomisation: 79 steps of
    1 ms from the level the output is at to silence, and back to full level, linear
    and run sample by sample by the audio thread.

    The message thread never waits for it. It hands the audio thread a fade out and
    keeps what is to happen behind it; the audio thread reports when the output is
    silent; the message thread, polling while something waits, then runs it and asks
    for the fade in. What is asked for during a fade joins it and runs, in order, at
    the same silent point; a request during the fade in fades out again from where
    the output is.

    When no audio runs (never prepared, or no block for longer than the fade and two
    blocks take) nothing can be heard, so the message thread runs what waits at once,
    as a plug-in whose host has stopped processing applies a preset at once; audio
    that comes back fades in from wherever it was. What still waits when the fade is
    destroyed never runs. */
class NextPresetFade
{
public:
    static constexpr float fadeSeconds = 0.08f;

    NextPresetFade();
    /** Stops the polling; what waits is dropped (message thread). */
    ~NextPresetFade();

    /** The fade's length in 1 ms steps; the fade at rest at full level (message thread, construction only). */
    void setStepsToTarget (int steps) noexcept;
    /** Takes the host's rate (truncated to whole hertz) and block size, and puts the fade where
        it was heading: a fade out already asked for reports silence in the first block
        (message thread, never during processing). */
    void prepare (int sampleRate, int blockSize) noexcept;

    //==============================================================================
    /** Runs action on the message thread behind a fade: at once when no audio runs, else
        once the audio thread has faded the output to silence, then fades back in. Returns
        at once (message thread). */
    void runFaded (std::function<void()> action);
    /** Runs what waits once the audio thread reports silence, or when it has stopped running
        blocks; called by the fade's own timer while something waits, and by its owner's
        status timer, which keeps it knowing whether audio runs (message thread). */
    void service();
    /** Drops what waits and fades back in: what the host restores is not to be
        overwritten by a preset asked for a moment before (message thread, or a
        thread that holds its lock). */
    void dropWaiting();
    /** Something waits for the fade out (message thread). */
    bool isWaiting() const noexcept { return ! waiting.empty(); }
    /** Whether the last service saw audio running: blocks within the idle time (message thread). */
    bool sawAudioRunning() const noexcept { return audioRunning; }
    /** The millisecond clock by which the message thread tells that blocks have stopped;
        tests stand one of their own in (message thread). */
    void setClock (std::function<juce::uint32()> millisecondClock) { clock = std::move (millisecondClock); }
    /** How long without a block counts as no audio running (any thread). */
    juce::uint32 getIdleMilliseconds() const noexcept { return idleMilliseconds.load (std::memory_order_relaxed); }

    //==============================================================================
    /** Multiplies the block by the fade, sample by sample while it moves (audio thread). */
    void process (juce::AudioBuffer<float>& block) noexcept;
    /** A block the host bypasses: none of the output is the fade's, so it ends at once (audio thread). */
    void skip() noexcept;

    //==============================================================================
    /** The fade's length in 1 ms steps (any thread). */
    int getStepsToTarget() const noexcept { return stepsToTarget; }
    /** The sample rate of the last prepare (any thread). */
    int getSampleRate() const noexcept    { return sampleRate; }
    /** The fade's length in samples at that rate (any thread). */
    int getFadeSamples() const noexcept   { return fadeSamples; }
    /** The gain at the end of the last block (any thread). */
    float getLevel() const noexcept       { return level.load (std::memory_order_relaxed); }

private:
    void aim (float target) noexcept;
    /** The fade where it was heading, silence reported if that is silence; one more block (audio thread, or prepare). */
    void settleAtRequest() noexcept;
    void requestFadeOut() noexcept;
    void runWaiting();
    /** Asks the audio thread for the fade in; nothing waits any more. */
    void fadeBackIn();
    bool audioHasStopped() noexcept;

    int stepsToTarget = 0, sampleRate = 44100, fadeSamples = 0;

    // Message thread to audio thread: a fade-out count (bits 1 up) and the target (bit 0).
    std::atomic<juce::uint32> request { 1 };
    // Audio thread to message thread: the fade-out count whose silence was reached, and blocks run.
    std::atomic<juce::uint32> silentFor { 0 }, blocks { 0 };
    std::atomic<float> level { 1.0f };

    // Set by prepare, read by the message thread.
    std::atomic<bool> prepared { false };
    std::atomic<juce::uint32> idleMilliseconds { 250 };

    // Audio thread (and prepare while not processing): the ramp, sample by sample.
    juce::uint32 seenRequest = 1, blockCount = 0;
    float from = 1.0f, to = 1.0f, current = 1.0f, published = 1.0f;
    int position = 0, rampLength = 0;

    // Message thread.
    std::vector<std::function<void()>> waiting;
    juce::uint32 blocksSeen = 0, lastProgress = 0;
    bool audioRunning = false;
    std::function<juce::uint32()> clock { [] { return juce::Time::getMillisecondCounter(); } };
    kelo::TimerObject poll { [this] { service(); } };

    JUCE_DECLARE_NON_COPYABLE (NextPresetFade)
};
