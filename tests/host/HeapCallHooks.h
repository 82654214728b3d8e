#pragma once

// Shared by the counting side of HeapCallCounter and each platform's hooks.
// Nothing here allocates: the hooks call it from inside the allocator.
#include <atomic>
#include <cstdint>

namespace host_test::heap_call_hooks
{

extern std::atomic<int> allocations, frees;

/** Tells threads apart without touching the heap; each platform file gives its own (any thread). */
std::uintptr_t currentThreadKey() noexcept;

/** Whether a counter counts and this is the thread it counts on (any thread). */
bool countsThisThread() noexcept;

/** Starts counting on the calling thread, or stops (the counting thread). */
void setCounting (bool shouldCount) noexcept;

} // namespace host_test::heap_call_hooks
