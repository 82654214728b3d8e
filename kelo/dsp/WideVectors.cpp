#include "kelo/dsp/WideVectors.h"
#include <atomic>

namespace kelo
{

namespace
{
bool processorHasAvx() noexcept
{
#if KELO_WIDE_VECTORS
    // The check covers the system saving the wide registers too.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
#else
    return false;
#endif
}

std::atomic<bool> wideAllowed { true };
} // namespace

bool wideVectors() noexcept
{
    static const bool hasAvx = processorHasAvx();
    return hasAvx && wideAllowed.load (std::memory_order_relaxed);
}

void allowWideVectors (bool allowed) noexcept { wideAllowed.store (allowed, std::memory_order_relaxed); }

} // namespace kelo
