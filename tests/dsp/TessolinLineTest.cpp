/*
 * Checks a linear ramp that hands out one value per getNextValue call. Each test builds its own
 * line, sets a target and a length in samples with rampTo, then draws values. Fields such as
 * start, step and rampSamples are read between calls to show how a new rampTo reuses or restarts a
 * running ramp.
 */
#include "kelo/dsp/TessolinLine.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace tessolin_line_test
{

using Line = kelo::tessolin::Line<float>;

TEST (TessolinLine, StartsHeldAtOne)
{
    Line line;
    EXPECT_EQ (line.sampleRate, 44100);
    EXPECT_EQ (line.rampSeconds, 0.15f);
    // 0.15 s * 44100 Hz = 6615 samples.
    EXPECT_EQ (line.rampSamples, 6615.0f);
    EXPECT_TRUE (line.prepare (48000.0f));
    EXPECT_EQ (line.sampleRate, 44100);
    EXPECT_EQ (line.rampSamples, 6615.0f);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (line.getNextValue(), 1.0f);
}

TEST (TessolinLine, RampsAndLandsOnTheTargetAfterPassingIt)
{
    Line line;
    line.rampTo (0.0f, 4.0f);
    EXPECT_EQ (line.step, -0.25f);

    const float falling[] = { 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f };
    for (auto expected : falling)
        EXPECT_FLOAT_EQ (line.getNextValue(), expected);

    // 2.5 samples: the third step passes the target, the fourth returns it exactly.
    line.rampTo (1.0f, 2.5f);
    // The step is 1 / 2.5 = 0.4, giving 0.4, 0.8, 1.2 and then 1.
    EXPECT_FLOAT_EQ (line.getNextValue(), 0.4f);
    EXPECT_FLOAT_EQ (line.getNextValue(), 0.8f);
    EXPECT_GT (line.getNextValue(), 1.0f);
    EXPECT_EQ (line.getNextValue(), 1.0f);
    EXPECT_EQ (line.getNextValue(), 1.0f);
}

TEST (TessolinLine, SameTargetKeepsTheRampStartAndRescalesTheStep)
{
    Line line;
    line.rampTo (0.0f, 10.0f);
    for (int i = 0; i < 4; ++i)
        line.getNextValue();

    // Same target, new length: start stays at 1, so the step is over the full span.
    line.rampTo (0.0f, 20.0f);
    EXPECT_EQ (line.start, 1.0f);
    // (0 - 1) / 20, although the value already stands at 0.6.
    EXPECT_FLOAT_EQ (line.step, -0.05f);

    // A new target restarts from the current value.
    line.rampTo (1.0f, 6.0f);
    EXPECT_FLOAT_EQ (line.start, 0.6f);
    EXPECT_FLOAT_EQ (line.step, 0.4f / 6.0f);
}

TEST (TessolinLine, UnusableLengthsKeepTheLastGoodOne)
{
    Line line;
    line.rampTo (0.0f, 100.0f);

    // The targets alternate between 0.5 and 0, so no call repeats the target before it and each
    // has to start a new ramp.
    for (float samples : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        line.rampTo (0.5f, samples);
        EXPECT_EQ (line.rampSamples, 100.0f);
        EXPECT_TRUE (std::isfinite (line.step));
        line.rampTo (0.0f, samples);
    }

    // 300 draws are three times the kept length of 100, enough to land.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE (std::isfinite (line.getNextValue()));
    EXPECT_EQ (line.getNextValue(), 0.0f);
}

} // namespace tessolin_line_test
