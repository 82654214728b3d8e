#pragma once

#include "kelo/dsp/LevelMath.h"

namespace kelo
{

/** sin (2 pi x) for x in cycles, branch-free so that a loop over it vectorises: x is
    folded into [-1/4, 1/4] cycle by exact float steps, then the Taylor series of sine
    to degree 11 runs on that quarter (truncation below 6e-8). FastSineTest tabulates
    the worst error: below 2e-7 absolute for |x| <= 16 cycles (growing only with the
    rounding of x itself beyond that; |x| must stay below 2^31, the int the fold goes
    through), and below 2e-7 relative near zero for normal x. For an LFO sweeping a delay of a few hundred
    samples that is a thousandth of a sample at most (any thread). */
inline float sinCycles (float x) noexcept
{
    // x - trunc (x) is exact for any float; the two selects bring it into [-1/2, 1/2].
    auto t = x - (float) (int) x;
    t = LevelMath::select (t > 0.5f, t - 1.0f, t);
    t = LevelMath::select (t < -0.5f, t + 1.0f, t);
    // sin (pi - a) = sin (a): the outer quarters mirror onto the inner one.
    t = LevelMath::select (t > 0.25f, 0.5f - t, t);
    t = LevelMath::select (t < -0.25f, -0.5f - t, t);

    const auto z = t * 6.283185307179586f;
    const auto z2 = z * z;
    constexpr float c3 = -1.0f / 6.0f, c5 = 1.0f / 120.0f, c7 = -1.0f / 5040.0f, c9 = 1.0f / 362880.0f,
                    c11 = -1.0f / 39916800.0f;
    return z + z * z2 * (c3 + z2 * (c5 + z2 * (c7 + z2 * (c9 + z2 * c11))));
}

} // namespace kelo
