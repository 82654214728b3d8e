#pragma once

// The chorus's chunk loops are built twice on x86-64 with GCC or Clang: as the baseline SSE
// code and for AVX2, picked at run time. AVX2 without FMA (which it does not bring in) rounds
// every sum and product as SSE does, so both give the same bits; only the loops' width differs. MinGW is left out, as its
// stack is not aligned for 32-byte spills, and so are the 32-bit builds.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && ! defined(_WIN32)
    #define KELO_WIDE_VECTORS 1
    #define KELO_WIDE_TARGET __attribute__ ((target ("avx2")))
    #define KELO_ALWAYS_INLINE __attribute__ ((always_inline)) inline
#else
    #define KELO_WIDE_VECTORS 0
    #define KELO_WIDE_TARGET
    #define KELO_ALWAYS_INLINE inline
#endif

namespace kelo
{

/** Whether the AVX2 builds of the loops run: the processor and the system support AVX2 and
    they were not turned off (any thread). */
bool wideVectors() noexcept;

/** Turns the AVX2 builds off or back on, so tests can compare them with the SSE ones (any
    thread, between blocks). */
void allowWideVectors (bool allowed) noexcept;

} // namespace kelo
