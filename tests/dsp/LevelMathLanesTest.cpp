#include "kelo/dsp/LevelMathLanes.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace level_math_lanes_test
{

namespace
{
/** Walks every 331st float bit pattern from lo to hi (both of one sign) through f on a float
    and on both lane widths, each value in several lane positions; returns how many lane
    results differ from the scalar bits. */
template <typename F>
int laneMismatches (float lo, float hi, F&& f)
{
    std::vector<float> xs;
    const auto sign = std::signbit (lo) ? -1.0f : 1.0f;
    for (std::int64_t b = LevelMath::toBits (std::abs (lo)); b <= LevelMath::toBits (std::abs (hi)); b += 331)
        xs.push_back (sign * LevelMath::fromBits ((std::int32_t) b));
    xs.push_back (hi);

    int mismatches = 0;
    for (size_t i = 0; i + 16 <= xs.size(); i += 3) // overlapping windows: each value in several lanes
    {
        LevelMath::Lanes four {};
        LevelMath::WideLanes sixteen {};
        for (int k = 0; k < 16; ++k)
            sixteen[k] = xs[i + (size_t) k];
        for (int k = 0; k < 4; ++k)
            four[k] = xs[i + (size_t) k];
        const auto y4 = f (four);
        const auto y16 = f (sixteen);
        for (int k = 0; k < 16; ++k)
        {
            const auto expected = LevelMath::toBits (f (xs[i + (size_t) k]));
            mismatches += LevelMath::toBits (y16[k]) != expected;
            if (k < 4)
                mismatches += LevelMath::toBits (y4[k]) != expected;
        }
    }
    return mismatches;
}
} // namespace

// The compressor runs its bands on lanes and a lone band on floats; both must give the same bits.
TEST (LevelMathLanes, EveryLaneGivesTheScalarBits)
{
    auto exp2 = [] (auto x) { return LevelMath::exp2 (x); };
    auto log2 = [] (auto x) { return LevelMath::log2 (x); };
    auto sqrt = [] (auto x) { return LevelMath::sqrt (x); };
    const int mismatches[] = { laneMismatches (0.0f, 200.0f, exp2), laneMismatches (-0.0f, -200.0f, exp2),
                               laneMismatches (0.0f, 3.4e38f, log2), laneMismatches (0.0f, 3.4e38f, sqrt) };
    const char* names[] = { "exp2, [0, 200]", "exp2, [-200, 0]", "log2, zero to the largest float", "sqrt, zero to the largest float" };
    for (int i = 0; i < 4; ++i)
    {
        std::printf ("  %-34s lane results differing from the scalar bits: %d\n", names[i], mismatches[i]);
        EXPECT_EQ (mismatches[i], 0) << names[i];
    }
}

// A NaN never reaches the conversion to an integer: it reads as the low end, 2^-126, on both.
TEST (LevelMathLanes, Exp2OfANaNIsTheSmallestNormal)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const LevelMath::Lanes lanes { nan, -nan, 1.0f, nan };
    const auto y = LevelMath::exp2 (lanes);
    for (int k : { 0, 1, 3 })
        EXPECT_EQ (y[k], std::numeric_limits<float>::min()) << k;
    EXPECT_EQ (y[2], LevelMath::exp2 (1.0f));
    EXPECT_EQ (LevelMath::exp2 (nan), std::numeric_limits<float>::min());
}

} // namespace level_math_lanes_test
