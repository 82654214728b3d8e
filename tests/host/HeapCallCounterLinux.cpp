// Linux: this executable's allocator functions replace the C library's for the
// whole process (the module, and libstdc++'s operator new, bind to them) and
// forward to glibc's own entry points. No JUCE here: nothing in this file may
// allocate while a hook runs.
#include "HeapCallCounter.h"
#include "HeapCallHooks.h"

#if defined (__linux__) && VANDREL_HEAP_HOOKS

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <dlfcn.h>
#include <link.h>
#include <malloc.h> // declares memalign and pvalloc, which this file replaces
#include <pthread.h>
#include <unwind.h>

extern "C"
{
void* __libc_malloc (size_t) noexcept;
void* __libc_calloc (size_t, size_t) noexcept;
void* __libc_realloc (void*, size_t) noexcept;
void __libc_free (void*) noexcept;
void* __libc_memalign (size_t, size_t) noexcept;
void* __libc_valloc (size_t) noexcept;
void* __libc_pvalloc (size_t) noexcept;
}

namespace
{
struct Ranges
{
    static constexpr int capacity = 16;
    uintptr_t begin[capacity] {}, end[capacity] {};
    int size = 0;

    bool contains (uintptr_t address) const noexcept
    {
        for (int i = 0; i < size; ++i)
            if (address >= begin[i] && address < end[i])
                return true;
        return false;
    }
};

using namespace host_test::heap_call_hooks;

// Set before counting starts; the hooks only read them.
Ranges moduleRanges, hostRanges;
uintptr_t moduleBase = 0;

// The unwinder may itself allocate the first time it meets an object.
thread_local bool insideHook = false;

struct RangeSearch
{
    uintptr_t address;
    Ranges* found;
    uintptr_t base = 0;
};

/** dl_iterate_phdr callback: takes the loaded segments of the object that holds the address. */
int takeSegmentsOfHolder (dl_phdr_info* info, size_t, void* data)
{
    auto& search = *static_cast<RangeSearch*> (data);
    Ranges segments;
    bool holds = false;

    for (int i = 0; i < info->dlpi_phnum && segments.size < Ranges::capacity; ++i)
    {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;

        const auto begin = (uintptr_t) (info->dlpi_addr + header.p_vaddr);
        segments.begin[segments.size] = begin;
        segments.end[segments.size] = begin + (uintptr_t) header.p_memsz;
        ++segments.size;
        holds = holds || (search.address >= begin && search.address < begin + header.p_memsz);
    }

    if (! holds)
        return 0;

    *search.found = segments;
    search.base = (uintptr_t) info->dlpi_addr;
    return 1;
}

bool findSegments (const void* address, Ranges& found, uintptr_t* base = nullptr)
{
    RangeSearch search { (uintptr_t) address, &found };
    const auto wasFound = dl_iterate_phdr (takeSegmentsOfHolder, &search) != 0;
    if (base != nullptr)
        *base = search.base;
    return wasFound;
}

struct Walk
{
    uintptr_t caller;
    bool reachedCaller = false;
    bool fromModule = false;
    uintptr_t site = 0;
    int depth = 0;
};

/** Skips the hook's own frames up to the allocator function's caller, then
    looks outwards through runtime libraries to the first frame of the module
    or of the host. */
_Unwind_Reason_Code visitFrame (_Unwind_Context* context, void* data)
{
    auto& walk = *static_cast<Walk*> (data);
    const auto address = (uintptr_t) _Unwind_GetIP (context);

    if (++walk.depth > 256)
        return _URC_END_OF_STACK;

    if (! walk.reachedCaller)
    {
        walk.reachedCaller = address == walk.caller;
        if (! walk.reachedCaller)
            return _URC_NO_REASON;
    }

    if (moduleRanges.contains (address))
    {
        walk.fromModule = true;
        walk.site = address - moduleBase;
        return _URC_END_OF_STACK;
    }

    return hostRanges.contains (address) ? _URC_END_OF_STACK : _URC_NO_REASON;
}

/** `caller` is the return address into the code that called the allocator function. */
void note (std::atomic<int>& counter, void* caller, bool keepSite = true) noexcept
{
    if (insideHook || ! countsThisThread())
        return;

    insideHook = true;
    Walk walk { (uintptr_t) caller };
    _Unwind_Backtrace (visitFrame, &walk);
    if (walk.fromModule)
    {
        counter.fetch_add (1, std::memory_order_relaxed);
        if (keepSite)
            noteSite (walk.site);
    }
    insideHook = false;
}
using LockFunction = int (*) (pthread_mutex_t*);

// glibc's own lock, found on first use; a guarded static could itself lock.
std::atomic<LockFunction> realLock { nullptr };

LockFunction libcLock() noexcept
{
    auto f = realLock.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        f = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        realLock.store (f, std::memory_order_release);
    }
    return f;
}
} // namespace

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    note (locks, __builtin_return_address (0), false);
    return libcLock() (mutex);
}

void* malloc (size_t size) noexcept
{
    note (allocations, __builtin_return_address (0));
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size) noexcept
{
    note (allocations, __builtin_return_address (0));
    return __libc_calloc (count, size);
}

void* realloc (void* block, size_t size) noexcept
{
    note (allocations, __builtin_return_address (0));
    return __libc_realloc (block, size);
}

void free (void* block) noexcept
{
    if (block != nullptr)
        note (frees, __builtin_return_address (0));
    __libc_free (block);
}

void* memalign (size_t alignment, size_t size) noexcept
{
    note (allocations, __builtin_return_address (0));
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    note (allocations, __builtin_return_address (0));
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    note (allocations, __builtin_return_address (0));
    if (alignment == 0 || alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    auto* block = __libc_memalign (alignment, size);
    if (block == nullptr)
        return ENOMEM;

    *result = block;
    return 0;
}

void* valloc (size_t size) noexcept
{
    note (allocations, __builtin_return_address (0));
    return __libc_valloc (size);
}

void* pvalloc (size_t size) noexcept
{
    note (allocations, __builtin_return_address (0));
    return __libc_pvalloc (size);
}
} // extern "C"

namespace host_test
{

std::uintptr_t heap_call_hooks::currentThreadKey() noexcept
{
    return (std::uintptr_t) pthread_self();
}

HeapCallCounter::HeapCallCounter (const void* addressInModule)
{
    watching = findSegments (addressInModule, moduleRanges, &moduleBase)
            && findSegments (reinterpret_cast<const void*> (&visitFrame), hostRanges);
}

} // namespace host_test

#endif
