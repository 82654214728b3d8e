/*
 * Checks the spline's values against curves known in closed form, its handling of refused input,
 * and its lookup that starts from a remembered segment. Splines are built straight from their
 * points and read through evaluate. The plain evaluate serves as the reference for the variant
 * that takes a segment, and the two must agree exactly.
 */
#include "kelo/dsp/Spline.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

namespace spline_test
{

namespace
{
using DoubleSpline = kelo::Spline<double, double>;

// Builds the spline while stderr is captured, so the constructor's message can be compared. The
// spline is handed back through out, and the caller must delete it.
std::string stderrOfConstruction (const std::vector<double>& x, const std::vector<double>& y, DoubleSpline*& out)
{
    testing::internal::CaptureStderr();
    out = new DoubleSpline (x, y);
    return testing::internal::GetCapturedStderr();
}
} // namespace

TEST (Spline, ThreeCollinearPointsGiveTheLineInsideAndOutside)
{
    // y = 2x + 1 through unevenly spaced points.
    const DoubleSpline line ({ 0.0, 1.0, 3.0 }, { 1.0, 3.0, 7.0 });

    for (double x : { -2.0, -0.5, 0.0, 0.25, 1.0, 2.0, 2.9, 3.0, 4.5, 10.0 })
        EXPECT_NEAR (line.evaluate (x), 2.0 * x + 1.0, 1e-12) << "at " << x;
}

TEST (Spline, NaturalCurveThroughAPeak)
{
    // For (0,0) (1,1) (2,0) the natural spline is 1.5t − 0.5t³ on the left half:
    // its second derivative vanishes at both ends.
    const DoubleSpline peak ({ 0.0, 1.0, 2.0 }, { 0.0, 1.0, 0.0 });

    // 1.5 · 0.5 − 0.5 · 0.125 = 0.75 − 0.0625 = 0.6875; the right half mirrors it.
    EXPECT_NEAR (peak.evaluate (0.5), 0.6875, 1e-12);
    EXPECT_NEAR (peak.evaluate (1.5), 0.6875, 1e-12);
    EXPECT_NEAR (peak.evaluate (1.0), 1.0, 1e-12);

    const auto h = 1e-4;
    const auto curvatureAt = [&] (double x) { return (peak.evaluate (x + h) - 2.0 * peak.evaluate (x) + peak.evaluate (x - h)) / (h * h); };
    // The probe is centred at h, so its outer point lands on the end at 0 and not in the
    // extrapolated part. The curvature there is −3h, or −0.0003, well within the tolerance.
    EXPECT_NEAR (curvatureAt (h), 0.0, 1e-2);
    EXPECT_NEAR (curvatureAt (2.0 - h), 0.0, 1e-2);
}

TEST (Spline, InteriorPointsAreMetFromTheLeftSegment)
{
    const std::vector<double> x { 0.0, 0.3, 0.5, 0.9, 1.0 };
    const std::vector<double> y { 0.2, -1.0, 4.0, 0.5, 0.2 };
    const DoubleSpline s (x, y);

    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR (s.evaluate (x[i]), y[i], 1e-12) << "point " << i;

    // The curve is continuous across each knot: just right of a point lands on the same value.
    for (size_t i = 1; i + 1 < x.size(); ++i)
        EXPECT_NEAR (s.evaluate (x[i] + 1e-9), y[i], 1e-6);
}

TEST (Spline, RefusedInputWritesItsMessageAndReadsZero)
{
    struct Case
    {
        std::vector<double> x, y;
        std::string message;
    };

    const Case cases[] = {
        { { 0.0, 1.0, 2.0 }, { 0.0, 1.0, 2.0, 3.0 }, "X and Y must be the same size \n" },
        { { 0.0, 1.0 }, { 5.0, 6.0 }, "Must have at least three points for interpolation\n" },
        { {}, {}, "Must have at least three points for interpolation\n" },
    };

    for (const auto& c : cases)
    {
        // Filled in by the helper call below, which has to run before s is read.
        DoubleSpline* s = nullptr;
        EXPECT_EQ (stderrOfConstruction (c.x, c.y, s), c.message);

        for (double p : { -1.0, 0.0, 0.5, 1.0, 3.0 })
            EXPECT_EQ (s->evaluate (p), 0.0);

        delete s;
    }
}

TEST (Spline, CopiesReadTheSameAndEvaluationDoesNotAllocate)
{
    // Both splines are made before the counter starts, so their storage is not counted.
    const DoubleSpline original ({ 0.0, 0.25, 0.5, 1.0 }, { 0.0, 1.0, 0.0, 1.0 });
    const DoubleSpline copy (original);

    testing_support::ScopedAllocationCounter allocations;
    double sum = 0.0;
    // Runs from −0.1 to 1.1, so reads beyond both ends are covered too.
    for (int i = -10; i <= 110; ++i)
    {
        const auto p = i / 100.0;
        EXPECT_EQ (copy.evaluate (p), original.evaluate (p));
        sum += copy.evaluate (p);
    }

    EXPECT_EQ (allocations.count(), 0u);
    // Two equal infinities would pass the comparison above; the sum catches them.
    EXPECT_TRUE (std::isfinite (sum));
}

TEST (Spline, WalkingFromTheLastSegmentGivesExactlyTheSearchedValue)
{
    // 65 points make 64 segments, with a step from 1 to 0 between points 31 and 32. The ringing
    // around it makes neighbouring segments differ, so a wrong segment shows.
    std::vector<double> x, y;
    for (int i = 0; i <= 64; ++i)
    {
        x.push_back (i / 64.0);
        y.push_back (i < 32 ? 1.0 : 0.0);
    }
    const DoubleSpline square (x, y);

    // Slow sweeps both ways, knots exactly, jumps, the ends and beyond, hints out of range.
    std::vector<double> positions;
    for (int i = 0; i <= 2000; ++i)
        positions.push_back (i / 2000.0);
    // Sweeps down from 1.05 to −0.05, past both ends.
    for (int i = 2000; i >= 0; --i)
        positions.push_back (i / 2000.0 * 1.1 - 0.05);
    for (int i = 0; i <= 64; ++i)
        positions.push_back (x[(size_t) i]);
    for (double p : { 0.9, 0.1, 0.999, 0.0, -3.0, 5.0, 0.5, std::nan ("") })
        positions.push_back (p);

    for (size_t start : { size_t (0), size_t (63), size_t (1000) })
    {
        // The same variable goes into each call, so the first lookup has to cope with a start of
        // 1000.
        size_t segment = start;
        for (double p : positions)
        {
            const auto expected = square.evaluate (p);
            const auto walked = square.evaluate (p, segment);
            // NaN equals nothing, itself included, so it needs its own check.
            if (std::isnan (expected))
                EXPECT_TRUE (std::isnan (walked));
            else
                ASSERT_EQ (walked, expected) << "at " << p;
        }
    }
}

} // namespace spline_test
