#pragma once

#include <cstddef>

namespace testing_support
{

/** Counts pthread mutex locks taken on the current thread while a scope is
    open; the test binary wraps pthread_mutex_lock to feed it. Sanitizer builds
    keep their own wrapper, so there the counter is unavailable. */
class ScopedLockCounter
{
public:
    ScopedLockCounter();
    ~ScopedLockCounter();

    size_t count() const noexcept;
    static bool isAvailable() noexcept;

private:
    bool wasCounting;
    size_t start;
};

} // namespace testing_support
