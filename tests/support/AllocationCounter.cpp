/*
 * Feeds a per-thread count of heap allocations from replaced global operators new, all backed by
 * malloc and free. The operators add to the total only while their thread's flag is set. A scope
 * sets that flag, notes the total at its start and reports the growth since. Scopes must close on
 * their own thread, in reverse order of opening.
 */
#include "AllocationCounter.h"
#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local size_t allocations = 0;

void* countedAlloc (std::size_t size)
{
    if (counting)
        ++allocations;

    // malloc (0) may return null, which would pass for exhausted memory here and throw, so an
    // empty request takes one byte.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)                                 { return countedAlloc (size); }
void* operator new[] (std::size_t size)                               { return countedAlloc (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { if (counting) ++allocations; return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { if (counting) ++allocations; return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept                               { std::free (p); }
void operator delete[] (void* p) noexcept                             { std::free (p); }
// <new> declares the sized forms only where this compiler deletes with sizes itself;
// the libraries built by gcc (gtest, libstdc++) call them either way.
#if ! defined (__cpp_sized_deallocation)
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
#endif
void operator delete (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                { std::free (p); }

namespace testing_support
{

ScopedAllocationCounter::ScopedAllocationCounter() : wasCounting (counting), start (allocations)
{
    counting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    // Restores rather than clears, so an enclosing scope goes on counting after an inner one ends.
    counting = wasCounting;
}

size_t ScopedAllocationCounter::count() const noexcept
{
    return allocations - start;
}

} // namespace testing_support
