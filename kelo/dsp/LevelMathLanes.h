#pragma once

#include "kelo/dsp/LevelMath.h"

#if defined (__SSE__) || defined (__SSE2__)
 #include <xmmintrin.h>
#endif

/** LevelMath's exp2 and log2 on four float lanes at once, plus the lane select and square
    root the level stages need. Every lane gets the bits of the scalar function on its value,
    so a kernel may run one channel on lanes and another sample by sample and still agree.
    The lanes are GCC/Clang vectors: SSE registers on x86-64, plain code elsewhere. */
// GCC's note that 64-byte vectors are passed differently with AVX-512 is turned off in
// LevelMath.h, for the rest of the file: every lane function is inline and none crosses a
// library boundary, so it never applies.

namespace LevelMath
{
typedef float Lanes __attribute__ ((vector_size (16)));
typedef std::int32_t IntLanes __attribute__ ((vector_size (16)));

/** Sixteen lanes: on SSE every operation is four independent instructions side by side, so a
    long chain such as exp2 (log2 (x)) keeps the pipeline full where one chain of four lanes
    waits on its own latency. */
typedef float WideLanes __attribute__ ((vector_size (64)));
typedef std::int32_t IntWideLanes __attribute__ ((vector_size (64)));

/** Per lane mask ? a : b, mask lanes all ones or all zeros (as lane comparisons give). */
inline Lanes select (IntLanes mask, Lanes a, Lanes b) noexcept
{
    return (Lanes) (((IntLanes) a & mask) | ((IntLanes) b & ~mask));
}

/** The same on sixteen lanes. */
inline WideLanes select (IntWideLanes mask, WideLanes a, WideLanes b) noexcept
{
    return (WideLanes) (((IntWideLanes) a & mask) | ((IntWideLanes) b & ~mask));
}

/** a < b per lane, all ones where true (and a plain bool on floats), so one template serves floats and lanes. */
inline bool less (float a, float b) noexcept { return a < b; }
inline IntLanes less (Lanes a, Lanes b) noexcept { return a < b; }

/** The same on sixteen lanes, as four native comparisons: GCC would otherwise compare a vector
    wider than the machine's lane by lane in scalar code. */
inline IntWideLanes less (WideLanes a, WideLanes b) noexcept
{
    IntWideLanes result {};
    for (size_t i = 0; i < sizeof (WideLanes) / sizeof (Lanes); ++i)
    {
        Lanes qa, qb;
        std::memcpy (&qa, reinterpret_cast<const char*> (&a) + i * sizeof qa, sizeof qa);
        std::memcpy (&qb, reinterpret_cast<const char*> (&b) + i * sizeof qb, sizeof qb);
        const IntLanes q = qa < qb;
        std::memcpy (reinterpret_cast<char*> (&result) + i * sizeof q, &q, sizeof q);
    }
    return result;
}

namespace detail
{
template <typename V, typename I>
inline V exp2 (V x) noexcept
{
    const V low = V {} - 126.0f, high = V {} + 126.0f;
    // A NaN fails the first comparison and reads as the low end, as in the scalar exp2.
    x = select (less (low, x), select (less (high, x), high, x), low);
    constexpr float round = 12582912.0f;
    const V k = (x + round) - round;
    return exp2Fraction (x - k) * (V) ((__builtin_convertvector (k, I) + 127) << 23);
}

template <typename V, typename I>
inline V log2 (V x) noexcept
{
    const auto bits = (I) x;
    V e = __builtin_convertvector (((bits >> 23) & 0xff) - 127, V);
    V m = (V) ((bits & 0x007fffff) | 0x3f800000);
    const I high = less (V {} + 1.41421356f, m);
    m *= select (high, V {} + 0.5f, V {} + 1.0f);
    e += select (high, V {} + 1.0f, V {});
    return e + log2OfMantissa (m);
}

template <typename V>
inline V sqrt (V x) noexcept
{
#if defined (__SSE__) || defined (__SSE2__)
    for (size_t i = 0; i < sizeof (V) / sizeof (__m128); ++i)
    {
        __m128 quarter;
        std::memcpy (&quarter, reinterpret_cast<const char*> (&x) + i * sizeof quarter, sizeof quarter);
        quarter = _mm_sqrt_ps (quarter);
        std::memcpy (reinterpret_cast<char*> (&x) + i * sizeof quarter, &quarter, sizeof quarter);
    }
#else
    for (size_t i = 0; i < sizeof (V) / sizeof (float); ++i)
        x[i] = std::sqrt (x[i]);
#endif
    return x;
}
} // namespace detail

/** 2^x per lane, as exp2 (float). */
inline Lanes exp2 (Lanes x) noexcept { return detail::exp2<Lanes, IntLanes> (x); }
/** log2 (x) per lane, as log2 (float). */
inline Lanes log2 (Lanes x) noexcept { return detail::log2<Lanes, IntLanes> (x); }
/** Square root per lane, correctly rounded like std::sqrt. */
inline Lanes sqrt (Lanes x) noexcept { return detail::sqrt (x); }

/** 2^x on sixteen lanes, as exp2 (float). */
inline WideLanes exp2 (WideLanes x) noexcept { return detail::exp2<WideLanes, IntWideLanes> (x); }
/** log2 (x) per lane, as log2 (float). */
inline WideLanes log2 (WideLanes x) noexcept { return detail::log2<WideLanes, IntWideLanes> (x); }
/** Square root per lane, correctly rounded like std::sqrt. */
inline WideLanes sqrt (WideLanes x) noexcept { return detail::sqrt (x); }

/** std::sqrt, named as the lane versions so one template serves all. */
inline float sqrt (float x) noexcept { return std::sqrt (x); }
} // namespace LevelMath

