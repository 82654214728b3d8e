#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <functional>

namespace kelo
{

class DemandTimerWakeUps;

/** A message-thread timer that runs only while there is work for it. Asleep it costs
    nothing: no tick, no wake-up of any thread. Any thread, the audio thread included,
    wakes it with request(); it then ticks at its period until its tick has reported
    nothing left to do, with no request in between, for restingTicks ticks in a row, and
    goes back to sleep.

    The audio thread may not start a juce::Timer (that takes the timers' lock), so a
    request to a sleeping timer sets a flag and posts a semaphore, and one thread shared
    by every such timer of the module, asleep on that semaphore until then, starts it. */
class DemandTimer : private juce::Timer
{
public:
    static constexpr int restingTicks = 3;

    /** Asleep, and closed until open: an owner still being built drops the requests its
        construction makes. tick runs on the message thread and returns whether it still
        has work (the owner's constructing thread). */
    DemandTimer (int periodMilliseconds, std::function<bool()> tick);
    /** Stops for good (message thread). */
    ~DemandTimer() override;

    /** Has the timer tick within its period, starting it if it sleeps: atomics, and a
        semaphore post when it slept; no lock, no allocation (any thread). */
    void request() noexcept;

    /** Takes requests from now on (the owner's constructing thread, at its end). */
    void open() noexcept { closed.store (false); }

    /** Stops for good: requests are ignored from now on (message thread). */
    void shutDown();

    /** Whether it is awake, or about to be (any thread). */
    bool isAwake() const noexcept { return ! asleep.load(); }

    /** One tick, as the timer makes it; tests drive it so (message thread). */
    void timerCallback() override;

private:
    friend class DemandTimerWakeUps;
    /** Starts the timer if a request asked for it (the wake-up thread). */
    void startIfAsked();

    const int period;
    std::function<bool()> tick;
    std::atomic<bool> asleep { true }, requested { false }, startAsked { false }, closed { true };
    int restingSoFar = 0;
    juce::SharedResourcePointer<DemandTimerWakeUps> wakeUps;

    JUCE_DECLARE_NON_COPYABLE (DemandTimer)
};

} // namespace kelo
