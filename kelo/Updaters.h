#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <limits>

namespace kelo
{

/** A value written by the audio thread and delivered on the message thread
    every 20 ms when it has changed; between two ticks only the last value is delivered.
    An owner whose deliveries reach nobody at times may stop the ticks meanwhile. */
template <typename ValueType>
class TimerUpdater : private juce::Timer
{
    // The audio thread stores into it; a lock inside the atomic would block that
    // thread, and on 32-bit x86 an 8-byte value is lock-free only through cmpxchg8b.
    static_assert (std::atomic<ValueType>::is_always_lock_free, "the audio thread must not take a lock");

public:
    /** Starts the 20 ms timer, unless the owner starts it later with startDelivering (message thread). */
    explicit TimerUpdater (std::function<void (ValueType)> deliver, bool deliverFromTheStart = true)
        : function (std::move (deliver))
    {
        changed.store (false);
        if (deliverFromTheStart)
            startTimer (20);
    }

    /** Stops the timer (message thread). */
    ~TimerUpdater() override { stopTimer(); }

    /** Stores a new value; equal values are ignored, NaN always counts as new (any thread). */
    void setValue (ValueType x) noexcept
    {
        const auto held = value.load (std::memory_order_relaxed);
        if (x == held)
            return;

        value.store (x, std::memory_order_relaxed);
        changed.store (true, std::memory_order_release);
    }

    /** The 20 ms delivery (message thread); public so that tests can drive it. */
    void timerCallback() override
    {
        if (changed.exchange (false, std::memory_order_acq_rel))
            if (function)
                function (value.load (std::memory_order_relaxed));
    }

    /** Starts the 20 ms ticks if they are not running (message thread). */
    void startDelivering()
    {
        if (! isTimerRunning())
            startTimer (20);
    }

    /** Stops the ticks; a value set meanwhile is delivered at the first tick after they start
        again (message thread). */
    void stopDelivering() { stopTimer(); }

    using juce::Timer::isTimerRunning;

private:
    std::function<void (ValueType)> function;
    // NaN compares unequal to everything, so the first value always counts as a change.
    std::atomic<ValueType> value { std::numeric_limits<ValueType>::quiet_NaN() };
    std::atomic<bool> changed { false };
};

/** A timer that calls a function; its owner starts and stops it (message thread). */
class TimerObject : public juce::Timer
{
public:
    /** Not started (message thread). */
    explicit TimerObject (std::function<void()> f) : function (std::move (f)) {}
    /** Stops the timer (message thread). */
    ~TimerObject() override { stopTimer(); }

    /** Calls the function (message thread). */
    void timerCallback() override
    {
        if (function)
            function();
    }

private:
    std::function<void()> function;
};

/** A value delivered by one asynchronous call on the message thread. */
template <typename ValueType>
class MessageThreadUpdater : public juce::AsyncUpdater
{
    static_assert (std::atomic<ValueType>::is_always_lock_free, "the audio thread must not take a lock");

public:
    /** Delivers to f (message thread). */
    explicit MessageThreadUpdater (std::function<void (ValueType)> f) : function (std::move (f)) {}
    /** Drops a pending delivery (message thread). */
    ~MessageThreadUpdater() override { cancelPendingUpdate(); }

    /** Stores the value to deliver (any thread). */
    void setHeldValue (ValueType x) noexcept { value.store (x); }
    /** The value to deliver (any thread). */
    ValueType getHeldValue() const noexcept  { return value.load(); }

    /** Delivers the held value (message thread). */
    void handleAsyncUpdate() override
    {
        if (function)
            function (value.load());
    }

private:
    std::function<void (ValueType)> function;
    std::atomic<ValueType> value { ValueType() };
};

} // namespace kelo
