#include "DemandTimer.h"
#include "Platform.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kelo
{

/** The thread that starts sleeping timers for the threads that asked: it waits on its
    semaphore, and for each post starts every registered timer whose start was asked for.
    Made with the module's first DemandTimer, ended with its last. */
class DemandTimerWakeUps : private juce::Thread
{
public:
    DemandTimerWakeUps() : juce::Thread ("kelo wake-ups")
    {
        startThread();
    }

    ~DemandTimerWakeUps() override
    {
        signalThreadShouldExit();
        semaphore.post();
        stopThread (-1);
    }

    void add (DemandTimer& timer)
    {
        const std::lock_guard<std::mutex> guard (lock);
        timers.push_back (&timer);
    }

    /** Once this returns, the thread touches the timer no more. */
    void remove (DemandTimer& timer)
    {
        const std::lock_guard<std::mutex> guard (lock);
        timers.erase (std::remove (timers.begin(), timers.end(), &timer), timers.end());
    }

    /** (any thread) */
    void post() noexcept { semaphore.post(); }

private:
    void run() override
    {
        for (;;)
        {
            semaphore.wait();
            if (threadShouldExit())
                return;

            const std::lock_guard<std::mutex> guard (lock);
            for (auto* timer : timers)
                timer->startIfAsked();
        }
    }

    platform::Semaphore semaphore;
    std::mutex lock;
    std::vector<DemandTimer*> timers;
};

//==============================================================================
DemandTimer::DemandTimer (int periodMilliseconds, std::function<bool()> tickFunction)
    : period (juce::jmax (1, periodMilliseconds)), tick (std::move (tickFunction))
{
    wakeUps->add (*this);
}

DemandTimer::~DemandTimer()
{
    shutDown();
}

void DemandTimer::shutDown()
{
    closed.store (true);
    wakeUps->remove (*this);
    stopTimer();
    asleep.store (true);
}

void DemandTimer::request() noexcept
{
    if (closed.load (std::memory_order_relaxed))
        return;

    requested.store (true);
    if (asleep.load (std::memory_order_relaxed) && asleep.exchange (false))
    {
        startAsked.store (true);
        wakeUps->post();
    }
}

void DemandTimer::startIfAsked()
{
    if (startAsked.exchange (false) && ! closed.load())
        startTimer (period);
}

void DemandTimer::timerCallback()
{
    const auto wasRequested = requested.exchange (false);
    const auto busy = tick != nullptr && tick();
    restingSoFar = (wasRequested || busy) ? 0 : restingSoFar + 1;
    if (restingSoFar < restingTicks)
        return;

    // Stopped before it counts as asleep: a request that finds it asleep has it started
    // again by the wake-up thread, after this stop, never before it.
    restingSoFar = 0;
    stopTimer();
    asleep.store (true);

    // A request since the exchange above found it awake and posted nothing.
    if (requested.load() && asleep.exchange (false))
        startTimer (period);
}

} // namespace kelo
