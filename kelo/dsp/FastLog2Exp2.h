#pragma once

#include <cstdint>
#include <cstring>

namespace kelo
{

/** Base-2 logarithm and power for gain computers that work in the log domain, without library
    calls. Worst errors over the whole input range are pinned by FastLog2Exp2Test:
    fastLog2 within 1.5e-5 (absolute, in octaves; 5e-6 between 0.5 and 2), fastExp2 within
    3e-7 relative. */
namespace fastmath
{

/** log2 (x) for x > 0, denormals included; fastLog2 (1) is exactly 0 (any thread). */
inline float fastLog2 (float x) noexcept
{
    float offset = 0.0f;
    if (x < 1.17549435e-38f) // below the normal range: scale up by 2^24 first
    {
        x *= 16777216.0f;
        offset = -24.0f;
    }

    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    // Split x into 2^e x m with m in [sqrt 0.5, sqrt 2), so the polynomial's argument stays small.
    const auto e = (bits - 0x3f3504f3) >> 23;
    const std::int32_t mantissaBits = bits - (e * (1 << 23));
    float m;
    std::memcpy (&m, &mantissaBits, sizeof (m));

    // log2 (1 + u) = u q (u), q fitted through Chebyshev nodes on [sqrt 0.5 - 1, sqrt 2 - 1].
    const auto u = m - 1.0f;
    const auto q = 1.44270039f + u * (-0.721195757f + u * (0.479925573f + u * (-0.366925776f + u * (0.316898197f + u * -0.202289268f))));
    return (float) e + offset + u * q;
}

/** 2^a; a is held within [-126, 126], so the result is always a finite normal number and
    fastExp2 (0) is exactly 1 (any thread). */
inline float fastExp2 (float a) noexcept
{
    a = a < -126.0f ? -126.0f : (a > 126.0f ? 126.0f : a);

    // Nearest integer by the 1.5 x 2^23 trick (round-to-nearest mode): n in [-126, 126], f in [-0.5, 0.5].
    const auto n = (a + 12582912.0f) - 12582912.0f;
    const auto f = a - n;

    // 2^f = 1 + f p (f), p fitted through Chebyshev nodes on [-0.5, 0.5].
    const auto p = 0.693147182f + f * (0.240226507f + f * (0.0555035695f + f * (0.00961808302f + f * (0.00133908633f + f * 0.000154531638f))));
    const auto mantissa = 1.0f + f * p;

    const std::int32_t scaleBits = ((std::int32_t) n + 127) << 23;
    float scale;
    std::memcpy (&scale, &scaleBits, sizeof (scale));
    return mantissa * scale;
}

} // namespace fastmath
} // namespace kelo

