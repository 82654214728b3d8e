/*
 * Checks a table that samples four LFO shapes over one cycle and joins the samples with splines. A
 * read takes a shape and a phase and is held to 0..1. The tests compare such reads with the
 * expected shapes and the stored samples, and also read the raw splines to show what the clamp
 * removes.
 */
#include "kelo/dsp/LfoShapeTable.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>

namespace lfo_shape_table_test
{

namespace
{
// The values index shapeValues and splines and are passed to evaluate, so their order must match
// the table's.
enum Shape : int
{
    sineShape = 0,
    triangleShape = 1,
    rampShape = 2,
    squareShape = 3
};
} // namespace

TEST (LfoShapeTable, ShapesAtChosenPhases)
{
    const kelo::LfoShapeTable table (64);

    struct Case
    {
        int shape;
        double phase, expected;
    };

    // Every phase is a multiple of 1/64 and so falls on a sampled point, which is why the
    // tolerance can be tiny.
    const Case cases[] = {
        { sineShape, 0.0, 0.5 },     { sineShape, 0.25, 1.0 },    { sineShape, 0.5, 0.5 },   { sineShape, 0.75, 0.0 },
        { triangleShape, 0.0, 0.0 }, { triangleShape, 0.25, 0.5 }, { triangleShape, 0.5, 1.0 }, { triangleShape, 0.75, 0.5 },
        { rampShape, 0.0, 1.0 },     { rampShape, 0.5, 0.5 },     { rampShape, 63.0 / 64.0, 1.0 / 64.0 }, { rampShape, 1.0, 1.0 },
        { squareShape, 0.0, 1.0 },   { squareShape, 0.25, 1.0 },  { squareShape, 0.5, 0.0 }, { squareShape, 0.75, 0.0 }, { squareShape, 1.0, 1.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (table.evaluate (c.shape, c.phase), c.expected, 1e-12) << "shape " << c.shape << " at " << c.phase;
}

TEST (LfoShapeTable, SplinesPassThroughEverySampledValue)
{
    for (int points : { 64, 256 })
    {
        const kelo::LfoShapeTable table (points);
        ASSERT_EQ (table.positions.size(), (size_t) points + 1);

        for (int shape = 0; shape < 4; ++shape)
        {
            const auto& values = table.shapeValues[(size_t) shape];
            ASSERT_EQ (values.size(), (size_t) points + 1);
            // The closing entry repeats the first, so phase 1 reads like phase 0. For the ramp
            // this puts the jump back to 1 in the last segment.
            EXPECT_EQ (values.back(), values.front());

            for (int i = 0; i <= points; ++i)
                EXPECT_NEAR (table.evaluate (shape, (double) i / points), values[(size_t) i], 1e-12)
                    << points << " points, shape " << shape << ", point " << i;
        }
    }
}

TEST (LfoShapeTable, SineIsSmoothBetweenPoints)
{
    const kelo::LfoShapeTable table (64);

    // Only multiples of 1/8 land on one of the 64 points, so nearly every read tests the curve
    // between two of them.
    for (int i = 0; i <= 1000; ++i)
    {
        const auto phase = i / 1000.0;
        EXPECT_NEAR (table.evaluate (sineShape, phase), 0.5 + 0.5 * std::sin (phase * juce::MathConstants<double>::twoPi), 1e-5);
    }
}

TEST (LfoShapeTable, OvershootAtJumpsIsClamped)
{
    const kelo::LfoShapeTable table (64);

    // The raw curves ring around the square's edges and the ramp's jump back to 1.
    double squareMax = 0.0, squareMin = 1.0, rampMin = 1.0;
    for (int i = 0; i <= 4000; ++i)
    {
        const auto phase = i / 4000.0;
        squareMax = std::max (squareMax, table.splines[squareShape].evaluate (phase));
        squareMin = std::min (squareMin, table.splines[squareShape].evaluate (phase));
        rampMin = std::min (rampMin, table.splines[rampShape].evaluate (phase));

        for (int shape = 0; shape < 4; ++shape)
        {
            const auto v = table.evaluate (shape, phase);
            EXPECT_GE (v, 0.0);
            EXPECT_LE (v, 1.0);
        }
    }

    // Without real overshoot in the raw curves, the range checks above would pass even if evaluate
    // did not clamp.
    EXPECT_GT (squareMax, 1.01);
    EXPECT_LT (squareMin, -0.01);
    EXPECT_LT (rampMin, -0.01); // dips below 0 just before the jump

    // Outside 0..1 the end segments extrapolate; the read stays clamped.
    for (int shape = 0; shape < 4; ++shape)
        for (double phase : { -0.5, 1.5 })
        {
            const auto v = table.evaluate (shape, phase);
            EXPECT_TRUE (v >= 0.0 && v <= 1.0);
        }
}

} // namespace lfo_shape_table_test
