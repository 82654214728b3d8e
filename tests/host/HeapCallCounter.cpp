// The counting side of HeapCallCounter; the platform files find the module and
// hook the allocator.
#include "HeapCallCounter.h"
#include "HeapCallHooks.h"

namespace host_test
{
namespace heap_call_hooks
{
std::atomic<int> allocations { 0 }, frees { 0 };

namespace
{
std::atomic<bool> counting { false };
std::atomic<std::uintptr_t> countingThread { 0 };
} // namespace

bool countsThisThread() noexcept
{
    return counting.load (std::memory_order_acquire)
        && currentThreadKey() == countingThread.load (std::memory_order_relaxed);
}

void setCounting (bool shouldCount) noexcept
{
    if (shouldCount)
        countingThread = currentThreadKey();
    counting.store (shouldCount, std::memory_order_release);
}
} // namespace heap_call_hooks

bool HeapCallCounter::isSupported (const char*& reason)
{
   #if defined (__linux__) || defined (_WIN32)
    reason = "";
    return true;
   #else
    reason = "the allocator is only hooked on Linux and Windows";
    return false;
   #endif
}

HeapCallCounter::~HeapCallCounter()
{
    heap_call_hooks::setCounting (false);
}

void HeapCallCounter::start()
{
    heap_call_hooks::allocations = 0;
    heap_call_hooks::frees = 0;
    heap_call_hooks::setCounting (watching);
}

HeapCallCounter::Counts HeapCallCounter::stop()
{
    heap_call_hooks::setCounting (false);
    return { heap_call_hooks::allocations.load(), heap_call_hooks::frees.load() };
}

} // namespace host_test
