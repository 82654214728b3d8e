#pragma once

#include <JuceHeader.h>
#include <atomic>

/** The short output fade around a preset load or a full randomisation: a
    linear ramp stepped once per millisecond on a high-resolution timer
    thread, each step writing ramp value x scale into the processor's fade
    gain, which the audio thread multiplies into its output once per block.

    fadeOut and fadeIn block the calling (message) thread until the fade has
    ended, but never longer than maxWaitMilliseconds: a timer thread that does
    not get its ticks must not freeze the editor, so the gain is then set to
    the fade's target directly. */
class NextPresetFade : private juce::HighResolutionTimer
{
public:
    static constexpr float fadeSeconds = 0.08f;
    static constexpr int maxWaitMilliseconds = 250;

    explicit NextPresetFade (std::atomic<float>& gain);
    ~NextPresetFade() override;

    /** Sets the ramp length and puts the ramp at rest on its target (message thread, no fade running). */
    void setStepsToTarget (int steps) noexcept;
    /** Keeps the host's sample rate; the fade itself is clocked in milliseconds (message thread). */
    void setSampleRate (int rate) noexcept { sampleRate = rate; }

    /** Ramps the gain to 0 from the level it has now, and waits (message thread). */
    void fadeOut();
    /** Ramps the gain back to the level it had before fadeOut, and waits (message thread). */
    void fadeIn();

    //==============================================================================
    // The single steps, for a caller that clocks the fade itself.

    /** Captures the level the fade starts from and returns to (message thread, timer stopped). */
    void captureScale() noexcept;
    /** Aims the ramp at a target; an unchanged target starts nothing (message thread, timer stopped). */
    void setTarget (float target) noexcept;
    /** One step of the ramp (timer thread). */
    void tick() noexcept;

    int getRemainingSteps() const noexcept { return countdown.load (std::memory_order_acquire); }
    int getStepsToTarget() const noexcept  { return stepsToTarget; }
    float getScale() const noexcept        { return scale; }
    int getSampleRate() const noexcept     { return sampleRate; }

private:
    void hiResTimerCallback() override { tick(); }
    void runToTarget (float target);

    std::atomic<float>& gainOut;
    float current = 1.0f, target = 1.0f, step = 0.0f;
    float scale = 1.0f;
    int stepsToTarget = 0;
    int sampleRate = 44100;
    // Shared with the waiting message thread, which re-reads it every millisecond.
    std::atomic<int> countdown { 0 };

    JUCE_DECLARE_NON_COPYABLE (NextPresetFade)
};
