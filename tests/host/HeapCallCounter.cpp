// The counting side of HeapCallCounter; the platform files find the module and
// hook the allocator.
#include "HeapCallCounter.h"
#include "HeapCallHooks.h"

namespace host_test
{
namespace heap_call_hooks
{
std::atomic<int> allocations { 0 }, frees { 0 }, locks { 0 };
std::atomic<std::uintptr_t> sites[maxSites] {};
std::atomic<int> numSites { 0 };

// Only the counting thread writes here, so a plain load and store are enough. Once six sites are
// kept, later ones are dropped while the call counters go on.
void noteSite (std::uintptr_t offset) noexcept
{
    const auto index = numSites.load (std::memory_order_relaxed);
    if (index >= maxSites)
        return;
    sites[index].store (offset, std::memory_order_relaxed);
    numSites.store (index + 1, std::memory_order_relaxed);
}

namespace
{
std::atomic<bool> counting { false };
std::atomic<std::uintptr_t> countingThread { 0 };
} // namespace

bool countsThisThread() noexcept
{
    // The acquire pairs with the release in setCounting: a thread that sees counting on also sees
    // the key stored before it.
    return counting.load (std::memory_order_acquire)
        && currentThreadKey() == countingThread.load (std::memory_order_relaxed);
}

void setCounting (bool shouldCount) noexcept
{
    // The key must be in place before the flag goes up, or a hook could compare against the
    // previous run's thread. Stopping leaves the old key, which is not looked at while the flag is
    // down.
    if (shouldCount)
        countingThread = currentThreadKey();
    counting.store (shouldCount, std::memory_order_release);
}
} // namespace heap_call_hooks

bool HeapCallCounter::isSupported (const char*& reason)
{
   #if ! VANDREL_HEAP_HOOKS
    reason = "a sanitizer's runtime owns the allocator";
    return false;
   #elif defined (__linux__) || defined (_WIN32)
    reason = "";
    return true;
   #else
    reason = "the allocator is only hooked on Linux and Windows";
    return false;
   #endif
}

bool HeapCallCounter::countsLocks()
{
   #if defined (__linux__) && VANDREL_HEAP_HOOKS
    return true;
   #else
    return false;
   #endif
}

#if ! VANDREL_HEAP_HOOKS
std::uintptr_t heap_call_hooks::currentThreadKey() noexcept { return 0; }

HeapCallCounter::HeapCallCounter (const void*) {}
#endif

// Ends counting even when a test leaves between start and stop. The flag is shared by all
// counters.
HeapCallCounter::~HeapCallCounter()
{
    heap_call_hooks::setCounting (false);
}

void HeapCallCounter::start()
{
    heap_call_hooks::allocations = 0;
    heap_call_hooks::frees = 0;
    heap_call_hooks::locks = 0;
    // The old offsets can stay in the array, as stop copies only the first numSites.
    heap_call_hooks::numSites = 0;
    // Without a watched module counting stays off, so stop returns zeros.
    heap_call_hooks::setCounting (watching);
}

HeapCallCounter::Counts HeapCallCounter::stop()
{
    // Counting ends before the totals are read, so they belong to the same stretch of calls.
    heap_call_hooks::setCounting (false);
    Counts counts { heap_call_hooks::allocations.load(), heap_call_hooks::frees.load(), heap_call_hooks::locks.load() };
    counts.numSites = heap_call_hooks::numSites.load();
    for (int i = 0; i < counts.numSites; ++i)
        counts.sites[i] = heap_call_hooks::sites[i].load();
    return counts;
}

} // namespace host_test
