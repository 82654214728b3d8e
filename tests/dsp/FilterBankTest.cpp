/*
 * Drives kelo::FilterBank sample by sample and checks its band filters, the weighting of the
 * bands, the level path of each band, the glides of edges and output gain, and its stability under
 * extreme settings. Expected values come from separately built filters, from a second bank fed
 * with the same samples, or from closed formulas. Most tests use PreparedBank, a four-band bank at
 * 48 kHz. Glides advance once for each processSample call, so the tests count calls to find where
 * a glide must end.
 */
#include "kelo/dsp/FilterBank.h"
#include "RampCase.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>

namespace filter_bank_test
{

namespace
{
// Four bands a fifth wide, as the modulated filter bank builds them.
const std::vector<float> fifths { 220.0f, 329.6f, 329.6f, 493.9f, 493.9f, 740.0f, 740.0f, 1108.7f };

// x is a copy and is overwritten in place, so the caller's input stays intact. The bank is a
// reference: its filter states and glides continue from wherever the last call left them.
std::vector<float> run (kelo::FilterBank& bank, std::vector<float> x)
{
    for (auto& v : x)
        v = bank.processSample (v);
    return x;
}

// GoogleTest builds a new fixture for each test, so changes to the bank do not leak from one test
// into the next.
struct PreparedBank : ::testing::Test
{
    PreparedBank()
    {
        bank.setOutputGain (1.0f);
        bank.prepare ({ 48000.0, 512, 1 });
    }

    kelo::FilterBank bank { 4, fifths };
};
} // namespace

TEST_F (PreparedBank, AmountZeroSumsHalfBandPassAndInvertedInput)
{
    // The level paths start next to the inverting coefficient, so above a few hertz
    // every band gives about 0.5 x (band-passed signal - x).
    std::vector<kelo::SingleChannelFilter> highPasses (4), lowPasses (4);
    for (size_t i = 0; i < 4; ++i)
    {
        highPasses[i].setFilterType (kelo::HighPass);
        // The edges lie in pairs, lower then upper: band 2 reads entries 4 and 5 and passes 493.9
        // to 740 Hz.
        highPasses[i].setCutoff (fifths[2 * i]);
        highPasses[i].setSampleRate (48000.0);
        lowPasses[i].setCutoff (fifths[2 * i + 1]);
        lowPasses[i].setSampleRate (48000.0);
    }

    const auto in = fixtures::sine (600.0, 48000.0, 9600);
    const auto out = run (bank, in);
    for (size_t n = 0; n < in.size(); ++n)
    {
        // The reference filters run from the first sample so that their states keep pace with the
        // bank. Only the comparison waits 4800 samples, or 0.1 s, for the start-up transients to
        // fade.
        float expected = 0.0f;
        for (size_t i = 0; i < 4; ++i)
            expected += 0.5f * (lowPasses[i].processSample (highPasses[i].processSample (in[n])) - in[n]);
        // 0.999 instead of 1 shifts the level path's phase by about 1.5 degrees at 600 Hz.
        if (n > 4800)
        {
            ASSERT_NEAR (out[n], expected, 0.08f) << n;
        }
    }
}

TEST (FilterBank, DisabledBandsKeepOnlyTheUnweightedShare)
{
    // Enable bits are set by prepare only; an unprepared bank has every band off.
    kelo::FilterBank half (2, { 100.0f, 1000.0f, 1000.0f, 5000.0f });
    kelo::FilterBank none (2, { 100.0f, 1000.0f, 1000.0f, 5000.0f });
    kelo::FilterBank full (2, { 100.0f, 1000.0f, 1000.0f, 5000.0f });
    for (auto* b : { &half, &none, &full })
        b->setOutputGain (1.0f);
    half.setAmount (0.5f);
    full.setAmount (1.0f);

    // All three banks get the same samples, so their states stay in step and only the amount sets
    // them apart.
    for (auto x : fixtures::noise (2000))
    {
        const auto unweighted = none.processSample (x);
        // With the bands off, only the share 1 - amount is left. Exact comparison works because
        // scaling by 0.5 does not round here, and at amount 1 the share is exactly 0.
        ASSERT_EQ (half.processSample (x), 0.5f * unweighted);
        ASSERT_EQ (full.processSample (x), 0.0f);
    }
}

TEST_F (PreparedBank, GainsWeightEachBandByTheAmount)
{
    kelo::FilterBank plain { 4, fifths };
    plain.setOutputGain (1.0f);
    plain.prepare ({ 48000.0, 512, 1 });

    bank.setAmount (0.25f);
    bank.setGainA (0, 2.0f);
    bank.setGainB (0, 1.5f);  // band 0 weighted by 3
    bank.setGainB (1, 0.0f);  // band 1 weighted by 0

    for (auto x : fixtures::noise (1000))
    {
        bank.processSample (x);
        plain.processSample (x);
        const auto& w = bank.getBandOutputs();
        const auto& v = plain.getBandOutputs();
        // The weight is amount x gain A x gain B + (1 - amount). Band 0 gets 0.25 x 3 + 0.75 =
        // 1.5, band 1 gets 0.75, and band 2, with its gains untouched, gets 0.25 + 0.75 = 1.
        ASSERT_NEAR (w[0], (0.25f * 3.0f + 0.75f) * v[0], 1e-6f);
        ASSERT_NEAR (w[1], 0.75f * v[1], 1e-6f);
        ASSERT_NEAR (w[2], v[2], 1e-6f);
        // The sum is taken after the band weights.
        ASSERT_FLOAT_EQ (bank.getSum(), w[0] + w[1] + w[2] + w[3]);
    }
}

TEST_F (PreparedBank, EdgesGlideToWholeHertz)
{
    bank.setHighPassCutoff (0, 1000);
    bank.setLowPassCutoff (0, 3000);
    // The glide takes 719 calls at 48 kHz. After 718 the edge must still be short of its target,
    // and the next call must land on it exactly.
    for (int i = 0; i < 718; ++i)
        bank.processSample (0.0f);
    EXPECT_NE (bank.getBand (0).highPass.getCutoff(), 1000.0f);

    bank.processSample (0.0f);
    EXPECT_EQ (bank.getBand (0).highPass.getCutoff(), 1000.0f);
    EXPECT_EQ (bank.getBand (0).lowPass.getCutoff(), 3000.0f);
    EXPECT_EQ (bank.getBand (1).highPass.getCutoff(), fifths[2]); // other bands untouched
}

TEST_F (PreparedBank, LevelPathIsAFirstOrderAllpass)
{
    // x = 0.5 gives a = 1/3: impulse response -a, then (1 - a^2) a^(n-1).
    bank.setLevelPathCoefficient (0, 0.5f);
    const auto a = 1.0 / 3.0;
    // With a = 1/3 the outputs are -0.3333, 0.8889, 0.2963, 0.0988 and so on. Their squares add up
    // to 1, as they must for an allpass.
    bank.processSample (1.0f);
    EXPECT_NEAR (bank.getBand (0).levelOut, -a, 1e-6);
    for (int n = 1; n < 8; ++n)
    {
        bank.processSample (0.0f);
        EXPECT_NEAR (bank.getBand (0).levelOut, (1.0 - a * a) * std::pow (a, n - 1), 1e-6) << n;
    }

    // The state flushes to exact zero instead of decaying through denormals.
    for (int n = 0; n < 100; ++n)
        bank.processSample (0.0f);
    EXPECT_EQ (bank.getBand (0).levelState, 0.0f);
    EXPECT_EQ (bank.getBand (0).levelOut, 0.0f);
}

TEST_F (PreparedBank, LevelPathCoefficientStaysInsideTheUnitCircle)
{
    struct Case { float x; float expected; };
    for (auto [x, expected] : { Case { 0.9f, 0.1f / 1.9f }, Case { 0.0f, 0.999f }, Case { -0.5f, 0.999f }, Case { -0.9f, 0.999f } })
    {
        // The coefficient is (1 - x) / (1 + x), held at 0.999. x = 0.9 gives 0.0526, while 0 gives
        // 1 and -0.5 gives 3, and with feedback of 1 or more the state would never die away.
        bank.setLevelPathCoefficient (0, x);
        EXPECT_FLOAT_EQ (bank.getBand (0).levelCoefficient, expected) << x;
    }

    // The owner's whole range, x down to -0.9 (an unclamped 19), on a full-scale square.
    for (int i = 0; i < 4; ++i)
        bank.setLevelPathCoefficient (i, -0.9f + 0.6f * (float) i);
    // The bands run with x = -0.9, -0.3, 0.3 and 0.9, so the first two sit at the 0.999 limit
    // during these three seconds.
    const auto out = run (bank, fixtures::square (100.0, 48000.0, 48000 * 3));
    EXPECT_TRUE (fixtures::allFinite (out));
    EXPECT_LT (fixtures::peak (out), 8.0f);
}

TEST_F (PreparedBank, ResetTurnsTheLevelPathIntoAOneSampleDelay)
{
    run (bank, fixtures::noise (500));
    // After reset the coefficient acts as 0, so the path gives back the previous input: 0, 1, 0
    // for an impulse. The first 0 also shows that nothing of the noise is left. The allpass
    // returns only when a coefficient is sent again.
    bank.reset();

    bank.processSample (1.0f);
    EXPECT_EQ (bank.getBand (2).levelOut, 0.0f);
    bank.processSample (0.0f);
    EXPECT_EQ (bank.getBand (2).levelOut, 1.0f);
    bank.processSample (0.0f);
    EXPECT_EQ (bank.getBand (2).levelOut, 0.0f);
}

class FilterBankGainRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P (FilterBankGainRamp, OutputGainFallsLinearlyOver15ms)
{
    const auto [sr, steps] = GetParam();
    kelo::FilterBank bank (1, { 100.0f, 5000.0f });
    // The gain is set before prepare and reset so that the fall below starts from 1, not from a
    // ramp still rising.
    bank.setOutputGain (1.0f);
    bank.prepare ({ sr, 512, 1 });
    bank.reset();
    bank.setOutputGain (0.0f);

    const auto in = fixtures::noise (steps + 10);
    for (int k = 1; k <= steps + 10; ++k)
    {
        const auto y = bank.processSample (in[(size_t) k - 1]);
        // Call k has already taken k steps: with 719 steps the first output is scaled by 718/719
        // and the 719th by 0.
        const auto expected = juce::jmax (0.0f, 1.0f - (float) k / (float) steps);
        ASSERT_NEAR (y, expected * bank.getSum(), 1e-5f) << k;
        if (k == steps - 1)
        {
            // The tolerance above is too wide to pin down the last step. A nonzero output one call
            // earlier and exact zeros from here on fix the ramp's length to the sample.
            ASSERT_NE (y, 0.0f);
        }
        if (k >= steps)
        {
            ASSERT_EQ (y, 0.0f);
        }
    }
}

// The step counts are cut to whole numbers: 44100 x 0.015 = 661.5 gives 661. At 48 kHz it is 719
// and not 720, as the float nearest to 0.015 lies slightly below it.
INSTANTIATE_TEST_SUITE_P (SampleRates, FilterBankGainRamp,
                          ::testing::Values (RampCase { 44100.0, 661 }, RampCase { 48000.0, 719 }));

TEST (FilterBank, NoBandsGiveSilence)
{
    // With no bands the edge list is empty too, so the bank must not read an edge, and its sum has
    // to be exactly 0.
    kelo::FilterBank bank (0, {});
    bank.setOutputGain (1.0f);
    bank.prepare ({ 48000.0, 512, 1 });
    for (auto x : fixtures::noise (100))
        ASSERT_EQ (bank.processSample (x), 0.0f);
}

TEST (FilterBank, SweptResonantBankStaysBoundedOnAFullScaleSquare)
{
    juce::ScopedNoDenormals noDenormals; // as on the processor's audio thread

    for (double sr : { 44100.0, 48000.0, 96000.0 })
    {
        kelo::FilterBank bank { 4, fifths };
        bank.setOutputGain (1.0f);
        bank.prepare ({ sr, 512, 1 });
        bank.reset();
        bank.setAmount (1.0f);
        bank.setResonance (16.0f);

        const auto in = fixtures::square (55.0, sr, (int) sr * 4);
        // The output is one second longer than the four seconds of input. That tail is fed with
        // zeros to show that the resonance dies away.
        juce::AudioBuffer<float> out (1, (int) in.size() + (int) sr);
        for (int n = 0; n < out.getNumSamples(); ++n)
        {
            // Sweep every edge up to 40 % above its base, sample by sample.
            const auto sweep = 1.0f + 0.4f * (0.5f + 0.5f * std::sin ((float) n * 0.0003f));
            for (int b = 0; b < 4; ++b)
            {
                // The sweep factor moves between 1 and 1.4, and the cast drops the fraction: 329.6
                // x 1.4 = 461.44 becomes 461 Hz.
                bank.setHighPassCutoff (b, (int) (fifths[(size_t) b * 2] * sweep));
                bank.setLowPassCutoff (b, (int) (fifths[(size_t) b * 2 + 1] * sweep));
            }
            out.setSample (0, n, bank.processSample (n < (int) in.size() ? in[(size_t) n] : 0.0f));
        }

        EXPECT_TRUE (fixtures::allFinite (out)) << sr;
        EXPECT_FALSE (fixtures::hasDenormals (out)) << sr;
        EXPECT_LT (out.getMagnitude (0, 0, (int) in.size()), 100.0f) << sr;
        EXPECT_LT (out.getMagnitude (0, out.getNumSamples() - 4800, 4800), 1e-6f) << sr; // decays once the input stops
    }
}

TEST_F (PreparedBank, ProcessingAndSettersAllocateNothing)
{
    bank.reset();
    // The fixture has already built and prepared the bank, so the count covers just the setters
    // and processSample.
    testing_support::ScopedAllocationCounter allocations;
    for (int n = 0; n < 2048; ++n)
    {
        bank.setHighPassCutoff (n % 4, 200 + n);
        bank.setGainB (n % 4, 0.5f);
        bank.setResonance (2.0f);
        bank.setOutputGain (0.5f);
        bank.processSample (0.1f);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

} // namespace filter_bank_test
