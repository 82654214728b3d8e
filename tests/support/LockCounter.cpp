/*
 * Interposes pthread_mutex_lock on Linux builds without a sanitizer, counts the calls per thread
 * while a scope is open, and forwards them to the next definition. Elsewhere the scopes still work
 * but nothing feeds them, so check isAvailable() before trusting a count of zero.
 */
#include "LockCounter.h"

#if defined (__has_feature)
 #if __has_feature (thread_sanitizer) || __has_feature (address_sanitizer)
  #define VANDREL_SANITIZED 1
 #endif
#endif
#if defined (__SANITIZE_THREAD__) || defined (__SANITIZE_ADDRESS__)
 #define VANDREL_SANITIZED 1
#endif

namespace
{
thread_local bool countingLocks = false;
thread_local size_t locks = 0;
}

#if ! defined (VANDREL_SANITIZED) && defined (__linux__)
#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
using LockFunction = int (*) (pthread_mutex_t*);

// Resolved on first use without a guarded static, whose guard could itself lock.
std::atomic<LockFunction> real { nullptr };

// Threads racing through the first call may each look the symbol up; they store the same address.
LockFunction realLock()
{
    auto f = real.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        // RTLD_NEXT skips this definition; finding the wrapper itself would recurse without end.
        f = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        real.store (f, std::memory_order_release);
    }
    return f;
}
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (countingLocks)
        ++locks;

    return realLock() (mutex);
}

bool testing_support::ScopedLockCounter::isAvailable() noexcept { return true; }
#else
bool testing_support::ScopedLockCounter::isAvailable() noexcept { return false; }
#endif

namespace testing_support
{

ScopedLockCounter::ScopedLockCounter() : wasCounting (countingLocks), start (locks)
{
    countingLocks = true;
}

ScopedLockCounter::~ScopedLockCounter()
{
    countingLocks = wasCounting;
}

size_t ScopedLockCounter::count() const noexcept
{
    // The total is never reset: opened at 5 and now at 8, a scope reports 3, inner scopes' locks
    // included.
    return locks - start;
}

} // namespace testing_support
