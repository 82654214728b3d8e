#pragma once

// Waiting in tests: a loaded machine runs threads, timers and the message loop
// late, never early, so a test waits for the condition it checks, with a bound
// far above what any machine needs, and never for a time or a count of ticks.
#include <JuceHeader.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace testwait
{
/** The bound of every wait: a loaded two-core machine needs a fraction of it. */
inline constexpr int generousMilliseconds = 20000;

/** Polls until the condition holds, running `between` after each poll that failed
    (a 1 ms sleep when empty); false once boundMilliseconds have passed (calling thread). */
template <typename Condition>
bool eventually (Condition&& condition, const std::function<void()>& between = {},
                 int boundMilliseconds = generousMilliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (boundMilliseconds);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        if (between)
            between();
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

/** The same with the message loop run between polls (message thread). */
template <typename Condition>
bool pumpUntil (Condition&& condition, int boundMilliseconds = generousMilliseconds)
{
    return eventually (std::forward<Condition> (condition),
                       [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); }, boundMilliseconds);
}

/** Runs the message loop until everything posted to it before the call has been
    delivered: the queue is delivered in order (message thread). */
inline bool deliverPosted (int boundMilliseconds = generousMilliseconds)
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    return pumpUntil ([&delivered] { return delivered->load(); }, boundMilliseconds);
}
} // namespace testwait
