/*
 * Measures the three-band equaliser from outside, by the gain of settled sines, by its output ramp
 * on a constant input and by comparing sample for sample with a second instance. The splitter
 * underneath is checked against a network of JUCE Linkwitz-Riley filters. Setup runs in a fixed
 * order: prepare, set the output gain, then resetRamps, so that measurements start at the target
 * and not in a glide. Filter state and ramp position are kept per channel, which is why the tests
 * feed the channels separately as well as in stereo.
 */
#include "kelo/dsp/ThreeBandEq.h"
#include "RampCase.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>

namespace three_band_eq_test
{

namespace
{
struct PreparedEq : ::testing::Test
{
    PreparedEq()
    {
        // The gain is set before resetRamps, which makes the ramp start at that target. A
        // setOutputGain after it glides instead, as the ramp tests use it.
        eq.prepare ({ 48000.0, 512, 2 });
        eq.setOutputGain (1.0f);
        eq.resetRamps();
    }

    /** Gain in dB of a settled sine through channel 0 (half a second settles, half is measured). */
    double gainDb (double frequency)
    {
        // A test may call this several times on the same equaliser, so each measurement starts
        // with a reset, not with the tail of the previous tone.
        eq.reset();
        const auto in = fixtures::sine (frequency, 48000.0, 48000);
        auto out = in;
        for (auto& v : out)
            v = eq.processSample (0, v);
        return fixtures::gainDbAt (in, out, frequency, 48000.0, 24000);
    }

    kelo::ThreeBandEq eq;
};

struct EqCase
{
    // toleranceDb belongs to the check at amount 1; the flat response at amount 0 is held to a
    // fixed 0.02 dB.
    double frequency, amountZeroDb, amountOneDb, toleranceDb;
};

class EqResponse : public PreparedEq, public ::testing::WithParamInterface<EqCase> {};
} // namespace

TEST_P (EqResponse, FlatAtAmountZeroAndMadeUpAtAmountOne)
{
    const auto& p = GetParam();
    eq.setAmount (0.0f);
    EXPECT_NEAR (gainDb (p.frequency), p.amountZeroDb, 0.02);

    eq.setAmount (1.0f);
    EXPECT_NEAR (gainDb (p.frequency), p.amountOneDb, p.toleranceDb);
}

// At amount 1 the default make-up is 5.2 + 10.3 dB on the outer bands and 5.2 + 5.7 dB on the mid band;
// near a crossover both neighbours add with the allpass phase.
INSTANTIATE_TEST_SUITE_P (Frequencies, EqResponse,
                          ::testing::Values (EqCase { 20.0, 0.0, 15.5, 0.1 },
                                             EqCase { 84.0, 0.0, 13.5, 1.0 },
                                             EqCase { 500.0, 0.0, 10.9, 0.2 },
                                             EqCase { 1000.0, 0.0, 10.9, 0.4 },
                                             EqCase { 2500.0, 0.0, 13.4, 1.0 },
                                             EqCase { 16000.0, 0.0, 15.5, 0.1 }));

TEST_F (PreparedEq, OutputGainScalesTheFlatNetwork)
{
    eq.setOutputGain (0.5f);
    eq.resetRamps();
    // 20 * log10 (0.5) = -6.02 dB.
    EXPECT_NEAR (gainDb (3000.0), -6.02, 0.02);
}

// The expected gain of a switched-off band follows 1 - amount: 0 at amount 1, and 0.5 or -6.02 dB
// at amount 0.5. At amount 1 the limit is -30 dB and not silence, because the mid band's skirt
// still passes a little at 20 Hz.
TEST_F (PreparedEq, SwitchedOffBandIsRemovedOrHalvedByTheAmount)
{
    eq.setBandOn (0, false);
    eq.setAmount (1.0f);
    EXPECT_LT (gainDb (20.0), -30.0);
    EXPECT_NEAR (gainDb (1000.0), 10.9, 0.5); // the other bands keep their gains

    eq.setAmount (0.5f);
    EXPECT_NEAR (gainDb (20.0), -6.02, 0.3);
}

TEST_F (PreparedEq, CrossoverMovesAtOnceAndKeepsTheState)
{
    eq.setAmount (1.0f);
    const auto in = fixtures::sine (150.0, 48000.0, 48000);
    std::vector<float> out (in.size());
    const size_t change = 24000;
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (i == change)
            eq.setLowCrossover (300.0f); // 150 Hz moves from the mid band into the low band
        out[i] = eq.processSample (0, in[i]);
    }

    EXPECT_EQ (eq.getLowCrossover(), 300.0f);
    // The copies end at the change, so the first measurement covers samples 12000 to 23999 and
    // sees nothing of the new crossover.
    const std::vector<float> inBefore (in.begin(), in.begin() + (long) change);
    const std::vector<float> outBefore (out.begin(), out.begin() + (long) change);
    EXPECT_NEAR (fixtures::gainDbAt (inBefore, outBefore, 150.0, 48000.0, 12000), 11.4, 0.3); // mid band plus the low skirt
    // Measuring starts 4800 samples, or 0.1 s, after the change to let the filters settle at the
    // new crossover.
    EXPECT_NEAR (fixtures::gainDbAt (in, out, 150.0, 48000.0, (int) change + 4800), 15.5, 0.3);

    // No restart from zero at the change: the step there is like its neighbours'.
    float largestStep = 0.0f;
    // 1000 samples hold about three periods of 150 Hz (320 samples each), so the steepest part of
    // the wave is among them. The loop stops at change - 1 to leave the step into the changed
    // sample out of the reference.
    for (size_t i = change - 1000; i < change - 1; ++i)
        largestStep = std::max (largestStep, std::abs (out[i + 1] - out[i]));
    EXPECT_LT (std::abs (out[change] - out[change - 1]), 2.0f * largestStep);
}

class EqOutputRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P (EqOutputRamp, GlidesLinearlyPerChannel)
{
    const auto [sr, steps] = GetParam();
    kelo::ThreeBandEq eq;
    eq.prepare ({ sr, 512, 2 });
    eq.setOutputGain (1.0f);
    eq.resetRamps();

    // The network passes DC with gain 1 once settled, so the output shows the ramp itself.
    for (int i = 0; i < (int) sr; ++i)
        for (int c = 0; c < 2; ++c)
            eq.processSample (c, 1.0f);

    eq.setOutputGain (0.0f);
    // The first sample after the setter has already moved by one step: with 661 steps it is 1 - 1
    // / 661, about 0.9985.
    for (int k = 1; k <= steps / 2; ++k)
        ASSERT_NEAR (eq.processSample (0, 1.0f), 1.0f - (float) k / (float) steps, 1e-4f) << k;

    // Channel 1 has not moved yet.
    EXPECT_NEAR (eq.processSample (1, 1.0f), 1.0f - 1.0f / (float) steps, 1e-4f);

    float beforeLast = 0.0f;
    // Calls up to steps - 1 must stay above zero, and call number steps must give exactly zero.
    // With 661 steps, 330 calls were checked above, this loop makes calls 331 to 660, and the next
    // one lands. A ramp one sample too short or too long fails here.
    for (int k = steps / 2 + 1; k < steps; ++k)
        beforeLast = eq.processSample (0, 1.0f);
    EXPECT_GT (beforeLast, 0.0f);
    EXPECT_EQ (eq.processSample (0, 1.0f), 0.0f);
}

// Both counts are just under 15 ms at their rate: 661 / 44100 and 719 / 48000.
INSTANTIATE_TEST_SUITE_P (SampleRates, EqOutputRamp,
                          ::testing::Values (RampCase { 44100.0, 661 }, RampCase { 48000.0, 719 }));

TEST (ThreeBandEq, StableOnFullScaleSquareAndSilentOnSilence)
{
    juce::ScopedNoDenormals noDenormals; // as on the processor's audio thread

    for (double sr : { 44100.0, 48000.0, 96000.0 })
    {
        kelo::ThreeBandEq eq;
        eq.prepare ({ sr, 512, 2 });
        eq.setOutputGain (1.0f);
        eq.resetRamps();
        eq.setAmount (1.0f);
        eq.setLowCrossover (30.0f);
        eq.setHighCrossover (10000.0f);

        // Silence goes first, while the filters have seen no signal; after the square wave their
        // state would still ring and the output could not be exactly zero.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4800; ++i)
                ASSERT_EQ (eq.processSample (c, 0.0f), 0.0f);

        const auto in = fixtures::square (40.0, sr, (int) sr * 5);
        // One second longer than the input: the loop below feeds zeros there so that the ringing
        // can die away before the last 4800 samples are checked.
        juce::AudioBuffer<float> out (2, (int) in.size() + (int) sr);
        for (int i = 0; i < out.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                out.setSample (c, i, eq.processSample (c, i < (int) in.size() ? in[(size_t) i] : 0.0f));

        EXPECT_TRUE (fixtures::allFinite (out)) << sr;
        EXPECT_FALSE (fixtures::hasDenormals (out)) << sr;
        // The largest make-up of 15.5 dB is a factor of about 6, so 30 leaves room for overshoot
        // at the edges but still catches a filter that runs away.
        EXPECT_LT (out.getMagnitude (0, (int) in.size()), 30.0f) << sr;
        EXPECT_LT (out.getMagnitude (out.getNumSamples() - 4800, 4800), 1e-6f) << sr;
    }
}

TEST_F (PreparedEq, ProcessingAndSettersAllocateNothing)
{
    // Constructed after the fixture has prepared the equaliser, so memory taken in prepare is not
    // counted.
    testing_support::ScopedAllocationCounter allocations;
    for (int i = 0; i < 4096; ++i)
    {
        // The gain differs on each pass and the band cycles through 0, 1 and 2, so the setter has
        // a new value to take on every call.
        eq.setGainB (i % 3, 1.0f + 0.001f * (float) i);
        if (i % 512 == 0)
            eq.setLowCrossover (100.0f + (float) i * 0.01f);
        eq.setOutputGain (0.5f);
        for (int c = 0; c < 2; ++c)
            eq.processSample (c, 0.25f);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

namespace
{
struct SplitCase
{
    double sampleRate;
    float lowCrossover, highCrossover;
};

class SplitterMatchesLinkwitzRiley : public ::testing::TestWithParam<SplitCase> {};
} // namespace

// The splitter's sections are the trapezoidal state-variable filters of JUCE's Linkwitz-Riley
// crossover in another arithmetic order: the bands agree with a network of those to rounding,
// and the stereo path agrees with the per-channel one to the bit.
TEST_P (SplitterMatchesLinkwitzRiley, BandsAgreeWithJuceAndStereoWithPerChannel)
{
    const auto [sr, lowHz, highHz] = GetParam();
    const juce::dsp::ProcessSpec spec { sr, 512, 2 };

    kelo::ThreeBandSplitter perChannel, stereo;
    juce::dsp::LinkwitzRileyFilter<float> lowSplit, highSplit, allpass;
    // Both splitters get the same settings, since their outputs are compared for equality and not
    // within a tolerance.
    for (auto* s : { &perChannel, &stereo })
    {
        s->prepare (spec);
        s->setLowCrossover (lowHz);
        s->setHighCrossover (highHz);
    }
    for (auto* f : { &lowSplit, &highSplit, &allpass })
        f->prepare (spec);
    // Splitting the upper part at the high crossover turns the phase of the mid and high bands.
    // The low band skips that split, so it goes through an allpass at the same frequency to stay
    // in phase with them; without it the low bands would not match.
    allpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    lowSplit.setCutoffFrequency (lowHz);
    highSplit.setCutoffFrequency (highHz);
    allpass.setCutoffFrequency (highHz);

    // Each channel has its own noise, so swapped channels or state shared between them would show
    // as a difference.
    const auto left = fixtures::noise ((int) sr, 7), right = fixtures::noise ((int) sr, 8, 0.5f);
    double worst = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        float low[2], mid[2], high[2];
        stereo.splitStereo (left[i], right[i], low, mid, high);

        const float x[2] { left[i], right[i] };
        for (int c = 0; c < 2; ++c)
        {
            float l, m, h;
            perChannel.split (c, x[c], l, m, h);
            ASSERT_EQ (l, low[c]) << i;
            ASSERT_EQ (m, mid[c]) << i;
            ASSERT_EQ (h, high[c]) << i;

            float low0, high0, jm, jh;
            lowSplit.processSample (c, x[c], low0, high0);
            const auto jl = allpass.processSample (c, low0);
            highSplit.processSample (c, high0, jm, jh);
            worst = std::max ({ worst, (double) std::abs (l - jl), (double) std::abs (m - jm), (double) std::abs (h - jh) });
        }
    }

    // Full-scale noise: a difference of 1e-5 is 100 dB down.
    EXPECT_LT (worst, 1e-5) << sr;
}

// The last case puts 9900 Hz close to the 11025 Hz Nyquist limit of its rate, where the frequency
// warping of trapezoidal filters is strongest.
INSTANTIATE_TEST_SUITE_P (RatesAndCrossovers, SplitterMatchesLinkwitzRiley,
                          ::testing::Values (SplitCase { 44100.0, 83.3f, 2500.0f }, SplitCase { 48000.0, 30.0f, 1000.0f },
                                             SplitCase { 48000.0, 500.0f, 10000.0f }, SplitCase { 96000.0, 30.0f, 10000.0f },
                                             SplitCase { 22050.0, 500.0f, 9900.0f }));

TEST_F (PreparedEq, StereoBlockEqualsPerChannelSamples)
{
    kelo::ThreeBandEq other;
    other.prepare ({ 48000.0, 512, 2 });
    for (auto* e : { &eq, &other })
    {
        e->setAmount (0.7f);
        e->setBandOn (1, false);
        e->setOutputGain (1.0f);
        e->resetRamps();
        // Set after resetRamps, so the gain glides from 1 to 0.5. The 2000 samples outlast the 719
        // steps of the ramp at 48 kHz, which compares both the glide and the settled part.
        e->setOutputGain (0.5f); // gliding through the block
    }

    const auto left = fixtures::noise (2000, 3), right = fixtures::noise (2000, 4);
    std::vector<float> outL (left.size()), outR (right.size());
    // The first callback runs before sample i is processed and may change gains; the second
    // receives the result. The reference loop below keeps that order by calling setGainB before it
    // processes either channel of the sample.
    eq.processStereo (
        left.data(), right.data(), (int) left.size(), [&] (int i) { eq.setGainB (i % 3, 1.0f + 0.001f * (float) i); },
        [&] (int i, float l, float r)
        {
            outL[(size_t) i] = l;
            outR[(size_t) i] = r;
        });

    for (size_t i = 0; i < left.size(); ++i)
    {
        other.setGainB ((int) i % 3, 1.0f + 0.001f * (float) i);
        ASSERT_EQ (other.processSample (0, left[i]), outL[i]) << i;
        ASSERT_EQ (other.processSample (1, right[i]), outR[i]) << i;
    }
}

} // namespace three_band_eq_test
