#include "kelo/dsp/FastLog2Exp2.h"
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
float fromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

struct Range
{
    const char* name;
    std::uint32_t firstBits, lastBits; // positive floats, every one in between is checked
    double bound;
};
} // namespace

// fastLog2's worst absolute error, checked on every positive float of each range (the
// mantissa polynomial is the same in every octave, so whole octaves cover all inputs). Far from
// 1 the float result's own rounding dominates (half an ulp of 100 is 3.8e-6).
//   range                      measured   bound (octaves)
//   denormals                  1.2e-5     1.5e-5
//   2^-126 .. 2^-124           8.0e-6     1e-5
//   2^-1 .. 2^1                4.2e-6     5e-6
//   2^100 .. 2^102             8.0e-6     1e-5
TEST (FastLog2, WorstErrorOverWholeOctaves)
{
    for (const auto& r : { Range { "denormals", 0x00000001u, 0x007fffffu, 1.5e-5 },
                           Range { "smallest normals", 0x00800000u, 0x017fffffu, 1e-5 },
                           Range { "around 1", 0x3f000000u, 0x3fffffffu, 5e-6 },
                           Range { "large", 0x71800000u, 0x727fffffu, 1e-5 } })
    {
        double worst = 0.0;
        for (auto bits = r.firstBits; bits <= r.lastBits; ++bits)
        {
            const auto x = fromBits (bits);
            worst = std::max (worst, std::abs ((double) kelo::fastmath::fastLog2 (x) - std::log2 ((double) x)));
        }
        EXPECT_LT (worst, r.bound) << r.name;
    }
    EXPECT_EQ (kelo::fastmath::fastLog2 (1.0f), 0.0f);
}

// fastExp2's worst relative error on 2^22 evenly spaced arguments of each range (every octave
// reuses the polynomial on [-0.5, 0.5], so the first row covers its whole interval).
//   range            bound (relative)
//   [-0.5, 0.5]      2e-7 (the polynomial's own interval)
//   [-126, -120]     2e-7
//   [-8, 8]          3e-7
//   [120, 126]       2e-7
TEST (FastExp2, WorstRelativeErrorOverItsRange)
{
    struct ExpRange
    {
        float from, to;
        double bound;
    };

    for (const auto& r : { ExpRange { -0.5f, 0.5f, 2e-7 }, ExpRange { -126.0f, -120.0f, 2e-7 },
                           ExpRange { -8.0f, 8.0f, 3e-7 }, ExpRange { 120.0f, 126.0f, 2e-7 } })
    {
        double worst = 0.0;
        constexpr int points = 1 << 22;
        for (int i = 0; i <= points; ++i)
        {
            const auto a = (float) (r.from + (r.to - r.from) * (double) i / points);
            const auto exact = std::exp2 ((double) a);
            worst = std::max (worst, std::abs ((double) kelo::fastmath::fastExp2 (a) / exact - 1.0));
        }
        EXPECT_LT (worst, r.bound) << r.from << " .. " << r.to;
    }

    EXPECT_EQ (kelo::fastmath::fastExp2 (0.0f), 1.0f);
    EXPECT_EQ (kelo::fastmath::fastExp2 (-0.0f), 1.0f);
    EXPECT_TRUE (std::isfinite (kelo::fastmath::fastExp2 (1.0e30f)));
    EXPECT_GT (kelo::fastmath::fastExp2 (-1.0e30f), 0.0f);
}
