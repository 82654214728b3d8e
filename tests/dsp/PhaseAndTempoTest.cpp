/*
 * Pins down the arithmetic that turns rates and tempos into a running phase. Wrapping is checked
 * first on plain numbers, then a phasor is stepped sample by sample and compared with the cycles
 * it should have covered. The tempo conversions are checked against hand-computed values. The two
 * groups treat unusable input differently: a phasor keeps its last good rate, while a conversion
 * returns zero.
 */
#include "kelo/dsp/PhaseAndTempo.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace phase_and_tempo_test
{

namespace
{
constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<double>::infinity();
} // namespace

// The whole part is cut towards zero, and a remainder that is not positive on the negative side is
// lifted by 1. So -2.75 gives -2 and -0.75 + 1 = 0.25, which means whole plus fraction does not
// add up to x for negative input.
TEST (WrapPhase, SplitsIntoWholeAndFraction)
{
    struct Case
    {
        double x, whole, fraction;
    };

    const Case cases[] = {
        { 2.5, 2.0, 0.5 },
        { 0.0, 0.0, 0.0 },
        { 3.0, 3.0, 0.0 },
        { 0.999, 0.0, 0.999 },
        { -0.25, 0.0, 0.75 },
        { -2.75, -2.0, 0.25 },
        // A negative whole number maps to 1, not 0.
        { -1.0, -1.0, 1.0 },
        { -3.0, -3.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        // Starts outside the range of valid fractions, so a call that fails to write its result
        // cannot pass.
        double fraction = -99.0;
        EXPECT_EQ (kelo::wrapPhase (c.x, fraction), c.whole) << c.x;
        EXPECT_NEAR (fraction, c.fraction, 1e-15) << c.x;
    }
}

TEST (Phasor, RunsAtItsFrequency)
{
    kelo::Phasor phasor;
    phasor.setFrequency (0.25, 48000.0);
    EXPECT_DOUBLE_EQ (phasor.increment, 0.25 / 48000.0);
    EXPECT_EQ (phasor.frequency, 0.25);

    for (int i = 0; i < 48000; ++i)
        phasor.advance();
    EXPECT_NEAR (phasor.phase, 0.25, 1e-9);

    // 3 Hz at 44.1 kHz: after 1.5 s the phase has done 4.5 cycles.
    kelo::Phasor fast;
    fast.setFrequency (3.0, 44100.0);
    for (int i = 0; i < 66150; ++i)
        fast.advance();
    EXPECT_NEAR (fast.phase, 0.5, 1e-8);
}

TEST (Phasor, NegativeRateRunsBackwardsInsideTheCycle)
{
    kelo::Phasor phasor;
    phasor.setFrequency (-1.0, 48000.0);

    // A quarter of a second at -1 Hz takes the phase from 0 to -0.25, which wraps to 0.75.
    for (int i = 0; i < 12000; ++i)
    {
        phasor.advance();
        ASSERT_TRUE (phasor.phase >= 0.0 && phasor.phase <= 1.0);
    }

    EXPECT_NEAR (phasor.phase, 0.75, 1e-9);
}

TEST (Phasor, UnusableRatesKeepTheLastGoodOne)
{
    kelo::Phasor phasor;
    phasor.setFrequency (2.0, 48000.0);

    // Pairs of frequency and sample rate. In the last one both values are finite and positive, but
    // their quotient overflows to infinity, so checking the arguments alone is not enough.
    const double bad[][2] = { { notANumber, 48000.0 }, { infinity, 48000.0 }, { -infinity, 48000.0 }, { 2.0, 0.0 },
                              { 2.0, -48000.0 }, { 2.0, notANumber }, { 2.0, infinity }, { 1e300, 1e-300 } };

    for (const auto& b : bad)
    {
        phasor.setFrequency (b[0], b[1]);
        EXPECT_EQ (phasor.frequency, 2.0);
        EXPECT_EQ (phasor.increment, 2.0 / 48000.0);
    }

    for (int i = 0; i < 1000; ++i)
        phasor.advance();
    EXPECT_TRUE (std::isfinite (phasor.phase));
}

TEST (TempoConversions, ValuesAndRoundTrip)
{
    EXPECT_DOUBLE_EQ (kelo::beatsToHz (1.0, 120.0), 2.0);
    EXPECT_DOUBLE_EQ (kelo::beatsToHz (4.0, 120.0), 0.5);
    // A beat at 90 BPM lasts 2/3 s, so half a beat lasts 1/3 s and repeats at 3 Hz.
    EXPECT_DOUBLE_EQ (kelo::beatsToHz (0.5, 90.0), 3.0);
    EXPECT_DOUBLE_EQ (kelo::beatsToSeconds (1.0, 120.0), 0.5);
    EXPECT_DOUBLE_EQ (kelo::beatsToSeconds (4.0, 60.0), 4.0);
    EXPECT_DOUBLE_EQ (kelo::secondsToBeats (0.5, 120.0), 1.0);
    EXPECT_DOUBLE_EQ (kelo::secondsToBeats (0.0, 120.0), 0.0);

    for (double beats : { 0.25, 1.0 / 3.0, 1.5, 16.0 })
        EXPECT_NEAR (kelo::secondsToBeats (kelo::beatsToSeconds (beats, 137.0), 137.0), beats, 1e-12);
}

TEST (TempoConversions, UnusableInputGivesZeroNotInfinity)
{
    // Pairs of beats and tempo. The last pair is valid by itself, yet 1e300 / (60 x 1e-310)
    // overflows, so the result has to be checked too.
    const double badHz[][2] = { { 0.0, 120.0 }, { -1.0, 120.0 }, { notANumber, 120.0 }, { infinity, 120.0 },
                                { 1.0, 0.0 }, { 1.0, -120.0 }, { 1.0, notANumber }, { 1.0, infinity }, { 1e-310, 1e300 } };
    for (const auto& b : badHz)
        EXPECT_EQ (kelo::beatsToHz (b[0], b[1]), 0.0) << b[0] << " beats at " << b[1];

    const double badLength[][2] = { { 1.0, 0.0 }, { 1.0, -120.0 }, { 1.0, notANumber }, { -1.0, 120.0 }, { notANumber, 120.0 }, { infinity, 120.0 } };
    for (const auto& b : badLength)
    {
        EXPECT_EQ (kelo::beatsToSeconds (b[0], b[1]), 0.0) << b[0] << " beats at " << b[1];
        EXPECT_EQ (kelo::secondsToBeats (b[0], b[1]), 0.0) << b[0] << " s at " << b[1];
    }
}

} // namespace phase_and_tempo_test
