#pragma once

#include <atomic>
#include <cstddef>

namespace testing_support
{

/** Counts heap allocations made on the current thread while a scope is open;
    the test binary replaces the global operator new to feed it. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    size_t count() const noexcept;

private:
    bool wasCounting;
    size_t start;
};

} // namespace testing_support
