#pragma once

#include <cstdint>

// In a sanitized build the sanitizer's runtime owns the allocator: hooks of
// ours would go around it, so nothing is counted there.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define VANDREL_HEAP_HOOKS 0
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define VANDREL_HEAP_HOOKS 0
 #endif
#endif
#ifndef VANDREL_HEAP_HOOKS
 #define VANDREL_HEAP_HOOKS 1
#endif

namespace host_test
{

/** Counts the heap calls that code of one loaded module makes on one thread:
    allocations (malloc, calloc, realloc, the aligned forms, and so operator
    new) and frees of non-null pointers. A call the module makes through the
    host, or the host makes itself, is not counted.

    Linux: the host replaces the allocator functions and unwinds the stack of
    each call made while counting; the nearest caller outside the C and C++
    runtimes decides whose call it is. Windows: the module's imports of the C
    runtime's heap functions are pointed at counting ones.

    Linux also counts the pthread mutex locks the module takes on that thread
    (JUCE's CriticalSection, std::mutex): the parameters' own listener lists
    take one, so a test compares two runs rather than expecting none.

    One counter counts at a time. */
class HeapCallCounter
{
public:
    struct Counts
    {
        int allocations = 0;
        int frees = 0;
        /** pthread_mutex_lock calls (Linux only; 0 elsewhere). */
        int locks = 0;
        /** Where in the module the first calls were made (offsets from its load
            address; Linux only), so a failure says where to look. */
        std::uintptr_t sites[6] {};
        int numSites = 0;
    };

    /** False where this build cannot count; `reason` then says why (any thread). */
    static bool isSupported (const char*& reason);

    /** Whether this build counts mutex locks too (any thread). */
    static bool countsLocks();

    /** Watches the loaded module that holds this address, for instance a
        function or a vtable of the module (message thread). */
    explicit HeapCallCounter (const void* addressInModule);
    ~HeapCallCounter();

    /** Whether the module was found and can be watched (any thread). */
    bool isWatching() const noexcept { return watching; }

    /** Counts, from zero, the calls made on the calling thread from now on (processing thread). */
    void start();

    /** Stops counting and returns what was counted (the thread that started). */
    Counts stop();

    HeapCallCounter (const HeapCallCounter&) = delete;
    HeapCallCounter& operator= (const HeapCallCounter&) = delete;

private:
    bool watching = false;
};

} // namespace host_test
