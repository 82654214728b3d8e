#include "kelo/dsp/WideVectors.h"
#include <atomic>

namespace kelo
{

namespace
{
bool processorHasAvx2() noexcept
{
#if KELO_WIDE_VECTORS
    // The check covers the system saving the wide registers too.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
#else
    return false;
#endif
}

// Found when the library loads, so the audio thread never waits on a first-use guard.
const bool hasAvx2 = processorHasAvx2();
std::atomic<bool> wideAllowed { true };
} // namespace

bool wideVectors() noexcept
{
    return hasAvx2 && wideAllowed.load (std::memory_order_relaxed);
}

void allowWideVectors (bool allowed) noexcept { wideAllowed.store (allowed, std::memory_order_relaxed); }

} // namespace kelo
