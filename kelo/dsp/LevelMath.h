#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

/** Branch-free float exp2, log2 and tanh for the level stages. Each is a few
    multiply-adds, so loops over them vectorise; the worst errors over the whole
    input range are tabulated by LevelMathTest:
    - exp2 (x): relative error below 1e-7 for x in [-126, 126] (clamped outside);
    - log2 (x): absolute error below 1.5e-6 for |log2 x| <= 20, 4e-6 for any normal
      x: essentially the rounding of the result itself;
    - tanh (x): absolute error below 1.1e-7 everywhere, relative below 2e-7.
    In level terms that is below 1e-5 dB and 1e-6 of gain, far under anything audible. */
namespace LevelMath
{
inline float fromBits (std::int32_t bits) noexcept
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

inline std::int32_t toBits (float f) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

/** c ? a : b by bit masks: both sides are evaluated, so with IEEE traps honoured
    the compiler still turns a loop of selects into vector code. */
inline float select (bool c, float a, float b) noexcept
{
    const std::int32_t mask = -(std::int32_t) c;
    return fromBits ((toBits (a) & mask) | (toBits (b) & ~mask));
}

// These two also serve the wide lanes of LevelMathLanes.h, inline: GCC's note on how 64-byte
// vectors are passed never applies to them or to the lane functions. The note comes at the end
// of the file, where a pop would have turned it back on, so it stays off from here on.
#pragma GCC diagnostic ignored "-Wpsabi"

/** The Taylor polynomial of 2^f for |f| <= 0.5 to degree 7 (truncation below 3e-9); on a
    float or on float lanes (LevelMathLanes.h), with the same bits in every lane. */
template <typename F>
inline F exp2Fraction (F f) noexcept
{
    constexpr float c1 = 0.693147180559945f, c2 = 0.240226506959101f, c3 = 0.0555041086648216f,
                    c4 = 0.00961812910762848f, c5 = 0.00133335581464284f, c6 = 0.000154035303933816f,
                    c7 = 1.52527338040598e-05f;
    return 1.0f + f * (c1 + f * (c2 + f * (c3 + f * (c4 + f * (c5 + f * (c6 + f * c7))))));
}

/** log2 (m) for m in [sqrt 0.5, sqrt 2): 2 atanh (s) / ln 2, s = (m - 1) / (m + 1), by its
    series to s^11; on a float or on float lanes, with the same bits in every lane. */
template <typename F>
inline F log2OfMantissa (F m) noexcept
{
    const F s = (m - 1.0f) / (m + 1.0f);
    const F s2 = s * s;
    const F series = 1.0f + s2 * (1.0f / 3.0f + s2 * (0.2f + s2 * (1.0f / 7.0f + s2 * (1.0f / 9.0f + s2 * (1.0f / 11.0f)))));
    constexpr float twoOverLn2 = 2.88539008177793f;
    return twoOverLn2 * s * series;
}

/** 2^x: the nearest integer k by the 1.5 x 2^23 rounding trick, then the Taylor
    polynomial of 2^f for |f| <= 0.5 to degree 7 (truncation below 3e-9). A NaN
    reads as -126, so it never reaches the conversion to an integer. */
inline float exp2 (float x) noexcept
{
    x = select (-126.0f < x, select (x > 126.0f, 126.0f, x), -126.0f);
    constexpr float round = 12582912.0f;
    const float k = (x + round) - round;
    return exp2Fraction (x - k) * fromBits (((std::int32_t) k + 127) << 23);
}

/** log2 (x) for a normal positive x: exponent plus ln (m) / ln 2 with the mantissa m
    in [sqrt 0.5, sqrt 2), ln m = 2 atanh (s), s = (m - 1) / (m + 1), |s| < 0.172,
    by its series to s^11 (truncation below 2e-10). Zero and subnormals read as
    about -127, far below any threshold in use. */
inline float log2 (float x) noexcept
{
    const std::int32_t bits = toBits (x);
    float e = (float) (((bits >> 23) & 0xff) - 127);
    float m = fromBits ((bits & 0x007fffff) | 0x3f800000);
    const bool high = m > 1.41421356f;
    m *= select (high, 0.5f, 1.0f);
    e += select (high, 1.0f, 0.0f);

    return e + log2OfMantissa (m);
}

/** The odd Taylor series of tanh to x^17 at a >= 0, tanh's branch below 0.5. */
inline float tanhSeries (float a) noexcept
{
    const float a2 = a * a;
    return a * (1.0f + a2 * (-1.0f / 3.0f + a2 * (2.0f / 15.0f + a2 * (-17.0f / 315.0f
                 + a2 * (62.0f / 2835.0f + a2 * (-1382.0f / 155925.0f + a2 * (21844.0f / 6081075.0f
                 + a2 * (-929569.0f / 638512875.0f + a2 * (6404582.0f / 10854718875.0f)))))))));
}

/** tanh (x): its odd Taylor series to x^17 below |x| = 0.5 (truncation below 1e-8
    relative there), 1 - 2 / (e^2|x| + 1) above it, where no cancellation is left;
    |x| is clamped at 9, where tanh is 1 to float precision. */
inline float tanh (float x) noexcept
{
    const float a0 = std::abs (x);
    const float a = select (a0 > 9.0f, 9.0f, a0);
    const float small = tanhSeries (a);
    constexpr float twoOverLn2 = 2.88539008177793f;
    const float large = 1.0f - 2.0f / (LevelMath::exp2 (twoOverLn2 * a) + 1.0f);
    const float t = select (a < 0.5f, small, large);
    return std::copysign (t, x);
}

/** tanh (x) for |x| < 0.5 without the other branch: the same bits as tanh there. */
inline float tanhBelowHalf (float x) noexcept
{
    return std::copysign (tanhSeries (std::abs (x)), x);
}
} // namespace LevelMath
