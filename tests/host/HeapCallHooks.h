#pragma once

// Shared by the counting side of HeapCallCounter and each platform's hooks.
// Nothing here allocates: the hooks call it from inside the allocator.
#include <atomic>
#include <cstdint>

namespace host_test::heap_call_hooks
{

extern std::atomic<int> allocations, frees, locks;

/** The first counted calls' return addresses into the module, as offsets from
    its load address, for addr2line; platforms that cannot tell leave them out. */
constexpr int maxSites = 6;
extern std::atomic<std::uintptr_t> sites[maxSites];
extern std::atomic<int> numSites;

/** Keeps a counted call's site while there is room (the counting thread). */
void noteSite (std::uintptr_t offset) noexcept;

/** Tells threads apart without touching the heap; each platform file gives its own (any thread). */
std::uintptr_t currentThreadKey() noexcept;

/** Whether a counter counts and this is the thread it counts on (any thread). */
bool countsThisThread() noexcept;

/** Starts counting on the calling thread, or stops (the counting thread). */
void setCounting (bool shouldCount) noexcept;

} // namespace host_test::heap_call_hooks
