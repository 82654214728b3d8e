/*
 * Checks the single-channel filter's coefficients, glides, frequency response, stability and state
 * clearing, then the multi-channel wrapper and the leader/follower path. Most tests build a
 * settled filter with makeFilter, push a signal through run, and compare samples or a gain
 * measured by steadyGainDb. Response tests set everything before the sample rate so that no ramp
 * is running; glide tests set a new target afterwards. Exact comparisons are used where two paths
 * must do the same arithmetic, tolerances where theory meets float rounding.
 */
#include "kelo/dsp/MultiChannelFilter.h"
#include "RampCase.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>

namespace biquad_filter_test
{

namespace
{
// The filter comes by reference, so its state and ramps carry over to the caller's next call; the
// signal comes by value and is overwritten with the output.
std::vector<float> run (kelo::SingleChannelFilter& f, std::vector<float> x)
{
    for (auto& v : x)
        v = f.processSample (v);
    return x;
}

// A test that wants a glide sets a new target on the returned filter, which then moves away from
// these settled values.
kelo::SingleChannelFilter makeFilter (double sr, kelo::FilterType type, float cutoff, float q, float gain = 1.0f, int stages = 1)
{
    kelo::SingleChannelFilter f;
    f.setFilterType (type);
    f.setNumStages (stages);
    f.setCutoff (cutoff);
    f.setResonance (q);
    f.setGain (gain);
    f.setSampleRate (sr); // still no ramp: the targets become the current values here
    return f;
}

/** Gain in dB of a settled sine through the filter; half a second settles,
    the other half (whole cycles for even frequencies) is measured. */
double steadyGainDb (kelo::SingleChannelFilter f, double frequency, double sr)
{
    // One second of signal. At 48 kHz the measurement starts at sample 24000, and a 50 Hz probe
    // has 25 whole cycles left. The filter is taken by value, so measuring does not disturb the
    // caller's copy.
    const auto n = (int) sr;
    const auto in = fixtures::sine (frequency, sr, n);
    return fixtures::gainDbAt (in, run (f, in), frequency, sr, n / 2);
}
} // namespace

TEST (SingleChannelFilter, DefaultIsA20kHzLowPassAt48kHz)
{
    kelo::SingleChannelFilter f;
    const float w = (20000.0f * 6.2831855f) / 48000.0f;
    // EXPECT_FLOAT_EQ tolerates only four units in the last place, so the expectation is computed
    // in float with JUCE's tan approximation; std::tan could land outside that. Here n is about
    // 0.268 and d about 1.449, so b0 is about 0.690. The b values sum to 4 / d, as does 1 + a1 +
    // a2, which makes the gain at DC exactly one.
    const float n = 1.0f / juce::dsp::FastMathApproximations::tan (w * 0.5f);
    const float d = 1.0f + n / 0.71f + n * n;

    const auto& c = f.getCoefficients();
    EXPECT_FLOAT_EQ (c.b0, 1.0f / d);
    EXPECT_FLOAT_EQ (c.b2, 1.0f / d);
    EXPECT_FLOAT_EQ (c.b1, 2.0f / d);
    EXPECT_FLOAT_EQ (c.a1, 2.0f * (1.0f - n * n) / d);
    EXPECT_FLOAT_EQ (c.a2, (1.0f - n / 0.71f + n * n) / d);
}

class FilterRampLength : public ::testing::TestWithParam<RampCase> {};

TEST_P (FilterRampLength, CutoffArrivesExactlyAfterFloorOf15ms)
{
    const auto [sr, steps] = GetParam();
    auto f = makeFilter (sr, kelo::LowPass, 1000.0f, 0.71f);
    f.setCutoff (2000.0f);

    // Runs steps - 1 samples, so the checks after the loop straddle the last step: the target must
    // not be reached before it and must be hit exactly on it, with no rounding left over from the
    // glide.
    for (int k = 1; k < steps; ++k)
    {
        f.processSample (0.0f);
        // Geometric glide: 1000 x 2^(k / steps).
        const auto expected = 1000.0 * std::pow (2.0, (double) k / steps);
        // One step at 192 kHz multiplies the cutoff by 2^(1/2879), about 0.024 percent. The
        // tolerance of 0.02 percent is smaller, so a glide running one step early or late fails at
        // all four rates.
        ASSERT_NEAR (f.getCutoff(), expected, expected * 2e-4) << k;
    }

    EXPECT_NE (f.getCutoff(), 2000.0f);
    f.processSample (0.0f);
    EXPECT_EQ (f.getCutoff(), 2000.0f);
}

// The counts are the floor of the rate times 0.015f, which lies just below 0.015. At 48 kHz the
// product is about 719.99998, hence 719 and not 720; at 44.1 kHz 661.5 becomes 661.
INSTANTIATE_TEST_SUITE_P (SampleRates, FilterRampLength,
                          ::testing::Values (RampCase { 44100.0, 661 }, RampCase { 48000.0, 719 },
                                             RampCase { 96000.0, 1439 }, RampCase { 192000.0, 2879 }));

// One row of the response table: filter settings, a probe frequency and the gain expected there.
// The name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
struct ResponseCase
{
    const char* name;
    kelo::FilterType type;
    float cutoff, q, gain;
    double probe, expectedDb, toleranceDb;
};

class FilterResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P (FilterResponse, GainAtProbeFrequency)
{
    const auto& p = GetParam();
    auto f = makeFilter (48000.0, p.type, p.cutoff, p.q, p.gain);
    EXPECT_NEAR (steadyGainDb (f, p.probe, 48000.0), p.expectedDb, p.toleranceDb);
}

// At the cutoff the prewarped low- and high-pass have the gain Q.
const auto dbOfQ = 20.0 * std::log10 (0.71);

// Gains are linear amplitudes: 2 is 6.02 dB and 4 is 12.04 dB. The stopband figures include the
// bilinear transform's warping. For the low-pass at 8000 Hz, tan(30 degrees) / tan(3.75 degrees)
// is about 8.81 instead of 8, which gives -37.80 dB where an analogue filter would give about
// -36.1 dB.
INSTANTIATE_TEST_SUITE_P (
    Types, FilterResponse,
    ::testing::Values (
        ResponseCase { "LowPassAtCutoff", kelo::LowPass, 1000.0f, 0.71f, 1.0f, 1000.0, dbOfQ, 0.05 },
        ResponseCase { "LowPassPassband", kelo::LowPass, 1000.0f, 0.71f, 1.0f, 50.0, 0.0, 0.05 },
        ResponseCase { "LowPassStopband", kelo::LowPass, 1000.0f, 0.71f, 1.0f, 8000.0, -37.80, 0.1 },
        ResponseCase { "LowPassResonant", kelo::LowPass, 1000.0f, 8.0f, 1.0f, 1000.0, 18.06, 0.05 },
        ResponseCase { "HighPassAtCutoff", kelo::HighPass, 1000.0f, 0.71f, 1.0f, 1000.0, dbOfQ, 0.05 },
        ResponseCase { "HighPassPassband", kelo::HighPass, 1000.0f, 0.71f, 1.0f, 16000.0, 0.0, 0.05 },
        ResponseCase { "HighPassStopband", kelo::HighPass, 1000.0f, 0.71f, 1.0f, 100.0, -40.02, 0.1 },
        ResponseCase { "BandPassPeakIsQ", kelo::BandPass, 1000.0f, 2.0f, 1.0f, 1000.0, 6.02, 0.05 },
        ResponseCase { "BandPassLowQ", kelo::BandPass, 1000.0f, 0.5f, 1.0f, 1000.0, -6.02, 0.05 },
        ResponseCase { "NotchPassband", kelo::Notch, 1000.0f, 0.71f, 1.0f, 16000.0, 0.0, 0.1 },
        ResponseCase { "PeakBoost", kelo::Peak, 1000.0f, 1.0f, 2.0f, 1000.0, 6.02, 0.05 },
        ResponseCase { "PeakCut", kelo::Peak, 1000.0f, 1.0f, 0.5f, 1000.0, -6.02, 0.05 },
        ResponseCase { "PeakFarAway", kelo::Peak, 1000.0f, 1.0f, 2.0f, 20.0, 0.0, 0.05 },
        ResponseCase { "LowShelfPlateau", kelo::LowShelf, 1000.0f, 0.71f, 4.0f, 20.0, 12.04, 0.1 },
        ResponseCase { "LowShelfAbove", kelo::LowShelf, 1000.0f, 0.71f, 4.0f, 16000.0, 0.0, 0.1 },
        ResponseCase { "LowShelfUnity", kelo::LowShelf, 1000.0f, 0.71f, 1.0f, 1000.0, 0.0, 0.001 },
        ResponseCase { "HighShelfPlateau", kelo::HighShelf, 1000.0f, 0.71f, 0.25f, 16000.0, -12.04, 0.15 },
        ResponseCase { "HighShelfBelow", kelo::HighShelf, 1000.0f, 0.71f, 0.25f, 20.0, 0.0, 0.1 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SingleChannelFilter, NotchZeroSitsBelowTheCutoff)
{
    // The deepest point is 950 Hz, not 1000 Hz.
    auto f = makeFilter (48000.0, kelo::Notch, 1000.0f, 2.0f);
    // Each measurement works on its own copy of the filter, so the second probe does not start
    // from the ringing of the first.
    EXPECT_LT (steadyGainDb (f, 950.0, 48000.0), -50.0);
    EXPECT_GT (steadyGainDb (f, 1000.0, 48000.0), -20.0);
}

// Unity gain must be neutral sample by sample, not just in level, so a delay or phase shift fails
// as well. The tolerance leaves room for rounding in the recursion.
TEST (SingleChannelFilter, UnityPeakAndShelfPassSignalThrough)
{
    const auto in = fixtures::noise (4800);
    for (auto type : { kelo::Peak, kelo::LowShelf, kelo::HighShelf })
    {
        auto f = makeFilter (48000.0, type, 1000.0f, 0.71f, 1.0f);
        const auto out = run (f, in);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out[i], in[i], 1e-5f) << "type " << (int) type << " sample " << i;
    }
}

// Both stages are expected to have the same response, so the gains multiply and the decibels
// double.
TEST (SingleChannelFilter, TwoStagesSquareTheResponse)
{
    for (double probe : { 500.0, 2000.0, 6000.0 })
    {
        const auto one = steadyGainDb (makeFilter (48000.0, kelo::LowPass, 1000.0f, 0.71f, 1.0f, 1), probe, 48000.0);
        const auto two = steadyGainDb (makeFilter (48000.0, kelo::LowPass, 1000.0f, 0.71f, 1.0f, 2), probe, 48000.0);
        EXPECT_NEAR (two, 2.0 * one, 0.05) << probe;
    }

    // An octave higher in the stopband: about 24 dB down per octave.
    const auto at1k = steadyGainDb (makeFilter (48000.0, kelo::LowPass, 250.0f, 0.71f, 1.0f, 2), 1000.0, 48000.0);
    const auto at2k = steadyGainDb (makeFilter (48000.0, kelo::LowPass, 250.0f, 0.71f, 1.0f, 2), 2000.0, 48000.0);
    EXPECT_NEAR (at1k - at2k, 24.0, 1.0);
}

TEST (SingleChannelFilter, TypeChangesAndStageChangesClearTheState)
{
    auto f = makeFilter (48000.0, kelo::HighPass, 500.0f, 0.71f);
    const auto highPass = f.getCoefficients();

    // The noise fills the filter's memory. Without it, the zero output checked below would prove
    // nothing, which is why it is run again before each later change.
    run (f, fixtures::noise (100));
    f.setFilterType (7); // unnamed: keeps the high-pass coefficients
    EXPECT_EQ (f.getFilterType(), 7);
    EXPECT_EQ (f.getCoefficients().b0, highPass.b0);
    EXPECT_EQ (f.getCoefficients().a2, highPass.a2);
    EXPECT_EQ (f.processSample (0.0f), 0.0f); // no memory of the noise

    run (f, fixtures::noise (100));
    f.setNumStages (2);
    EXPECT_EQ (f.getNumStages(), 2);
    EXPECT_EQ (f.processSample (0.0f), 0.0f);

    // A cutoff glide never clears the state.
    run (f, fixtures::noise (100));
    f.setCutoff (800.0f);
    // The counterpart of the two checks above: here the remembered noise must still sound, since
    // clearing on a cutoff change would click during a sweep.
    EXPECT_NE (f.processSample (0.0f), 0.0f);
}

TEST (SingleChannelFilter, StageCountStaysWithinTheTwoStages)
{
    // Only two stage records exist; a larger count must not run past them.
    auto f = makeFilter (48000.0, kelo::LowPass, 1000.0f, 0.71f, 1.0f, 3);
    EXPECT_EQ (f.getNumStages(), 2);
    const auto two = makeFilter (48000.0, kelo::LowPass, 1000.0f, 0.71f, 1.0f, 2);
    // The request for three stages has to behave as two, with practically no tolerance, because
    // both filters should run identical arithmetic.
    EXPECT_NEAR (steadyGainDb (f, 3000.0, 48000.0), steadyGainDb (two, 3000.0, 48000.0), 1e-9);
}

TEST (SingleChannelFilter, CutoffsAboveNyquistAreHeldBelowIt)
{
    // Owners set 20-22 kHz whatever the rate; at 32 kHz and below that is past Nyquist.
    for (double sr : { 22050.0, 32000.0, 44100.0 })
        for (auto type : { kelo::LowPass, kelo::HighPass, kelo::BandPass, kelo::Notch, kelo::LowShelf, kelo::HighShelf, kelo::Peak })
            for (float cutoff : { 20000.0f, 22000.0f })
            {
                // The gain of 2 matters to the shelves and the peak. The peak limit of 8 is there
                // to catch an unstable filter, not to check a level.
                auto f = makeFilter (sr, type, cutoff, 0.71f, 2.0f);
                const auto out = run (f, fixtures::square (441.0, sr, (int) sr * 3));
                ASSERT_TRUE (fixtures::allFinite (out)) << sr << " " << (int) type << " " << cutoff;
                EXPECT_LT (fixtures::peak (out), 8.0f) << sr << " " << (int) type << " " << cutoff;
            }

    // The held low-pass still passes the audio band.
    EXPECT_NEAR (steadyGainDb (makeFilter (32000.0, kelo::LowPass, 22000.0f, 0.71f), 1000.0, 32000.0), 0.0, 0.05);
    // With a second-order slope, 60 dB of rejection at 2 kHz needs a cutoff of roughly 14.4 kHz or
    // more. The held value must therefore stay close under the 16 kHz Nyquist frequency, not drop
    // to some low fallback.
    EXPECT_LT (steadyGainDb (makeFilter (32000.0, kelo::HighPass, 22000.0f, 0.71f), 2000.0, 32000.0), -60.0);
}

TEST (SingleChannelFilter, CutoffsFarBelowTheRateAreHeldWhereTheyStayStable)
{
    // A 10 Hz low-pass at 192 kHz grew past 1e5 within a second: in single precision the
    // poles' distance from the unit circle was lost below about 0.00006 of the rate.
    for (double sr : { 192000.0, 384000.0, 768000.0 })
        for (auto type : { kelo::LowPass, kelo::HighPass, kelo::BandPass, kelo::Notch })
            for (float q : { 0.1f, 0.707f, 2.0f, 5.0f })
            {
                // At these rates 0.00006 of the rate is about 11.5, 23 and 46 Hz, so a 10 Hz
                // request falls below the limit each time. Two stages make any growth show sooner.
                auto f = makeFilter (sr, type, 10.0f, q, 1.0f, 2);
                const auto out = run (f, fixtures::noise ((int) sr, 4, 0.5f));
                ASSERT_TRUE (fixtures::allFinite (out)) << sr << " " << (int) type << " " << q;
                EXPECT_LT (fixtures::peak (out), 8.0f) << sr << " " << (int) type << " " << q;
            }
}

TEST (SingleChannelFilter, FullScaleSquareStaysBoundedWhileSweeping)
{
    for (double sr : { 44100.0, 48000.0, 96000.0 })
        for (auto type : { kelo::LowPass, kelo::HighPass, kelo::BandPass, kelo::Notch, kelo::LowShelf, kelo::HighShelf, kelo::Peak })
        {
            auto f = makeFilter (sr, type, 1000.0f, 0.71f, 4.0f, 2);
            const auto in = fixtures::square (110.0, sr, (int) sr * 4);
            std::vector<float> out (in.size());
            for (size_t i = 0; i < in.size(); ++i)
            {
                // Sweep cutoff, Q and gain across their working ranges every 50 ms.
                if (i % (size_t) (sr * 0.05) == 0)
                {
                    // Cutoff and gain alternate together while the resonance follows a cycle of
                    // three, so the combinations repeat every six steps. Step 0 is 20 Hz, Q 0.1,
                    // gain 0.1; step 1 is 20 kHz, Q 10, gain 10.
                    const auto k = (int) (i / (size_t) (sr * 0.05));
                    f.setCutoff (k % 2 == 0 ? 20.0f : 20000.0f);
                    f.setResonance (k % 3 == 0 ? 0.1f : 10.0f);
                    f.setGain (k % 2 == 0 ? 0.1f : 10.0f);
                }
                out[i] = f.processSample (in[i]);
            }
            ASSERT_TRUE (fixtures::allFinite (out)) << sr << " " << (int) type;
            // Two stages at gain 10 can already amplify a hundredfold, so this bound only
            // separates a loud result from a runaway one.
            EXPECT_LT (fixtures::peak (out), 1000.0f) << sr << " " << (int) type;
        }
}

TEST (SingleChannelFilter, SilenceStaysSilentAndDecaysToZero)
{
    // The processor's block runs with denormals flushed, as here.
    juce::ScopedNoDenormals noDenormals;

    for (auto type : { kelo::LowPass, kelo::HighPass, kelo::BandPass, kelo::Notch, kelo::LowShelf, kelo::HighShelf, kelo::Peak })
    {
        auto f = makeFilter (48000.0, type, 100.0f, 2.0f, 4.0f, 2);
        // A filter at rest must give exact zeros, before a signal has reached its state.
        for (auto v : run (f, std::vector<float> (4800, 0.0f)))
            ASSERT_EQ (v, 0.0f);

        run (f, fixtures::square (100.0, 48000.0, 4800));
        // The first four seconds are for the decay and the last is measured. For the low-pass at
        // 100 Hz and Q 2 the time constant is 2Q / omega, about 6 ms, so four seconds span more
        // than 600 of them.
        juce::AudioBuffer<float> tail (1, 48000 * 5);
        for (int i = 0; i < tail.getNumSamples(); ++i)
            tail.setSample (0, i, f.processSample (0.0f));

        EXPECT_FALSE (fixtures::hasDenormals (tail)) << (int) type;
        // Inaudibly small by the end, never a stuck offset (float rounding may leave a residue near 1e-36).
        EXPECT_LT (tail.getMagnitude (0, 48000 * 4, 48000), 1e-30f) << (int) type;
    }
}

TEST (MultiChannelFilter, PrepareRebuildsDefaultFilters)
{
    kelo::MultiChannelFilter m;
    m.prepare ({ 48000.0, 512, 2 });
    m.setFilterType (kelo::HighPass);
    m.setNumStages (2);
    m.setCutoff (500.0f);

    // Preparing again discards the type, stage count and cutoff set above, so an owner has to
    // apply its settings after each prepare.
    m.prepare ({ 44100.0, 512, 2 });
    ASSERT_EQ (m.getNumChannels(), 2);
    const kelo::SingleChannelFilter fresh;
    for (int c = 0; c < 2; ++c)
    {
        auto& f = m.getFilter (c);
        EXPECT_EQ (f.getFilterType(), kelo::LowPass);
        EXPECT_EQ (f.getNumStages(), 1);
        EXPECT_EQ (f.getCutoff(), 20000.0f);
        EXPECT_EQ (f.getSampleRate(), 44100.0);
        EXPECT_NE (f.getCoefficients().b0, fresh.getCoefficients().b0); // recomputed for 44.1 kHz
    }
}

TEST (MultiChannelFilter, BlockProcessingMatchesPerSampleAndAllocatesNothing)
{
    kelo::MultiChannelFilter block, single;
    // Both filters get the same calls in the same order, so that their ramps start from equal
    // values and the outputs can be compared exactly.
    for (auto* m : { &block, &single })
    {
        m->prepare ({ 48000.0, 512, 2 });
        m->setFilterType (kelo::BandPass);
        m->setResonance (3.0f);
    }

    auto buffer = juce::AudioBuffer<float> (2, 512);
    const auto left = fixtures::noise (512, 1);
    const auto right = fixtures::noise (512, 2);
    std::copy (left.begin(), left.end(), buffer.getWritePointer (0));
    std::copy (right.begin(), right.end(), buffer.getWritePointer (1));

    {
        // Only calls inside this scope are counted; the buffers and the filters' preparation come
        // before it.
        testing_support::ScopedAllocationCounter allocations;
        block.setCutoff (3000.0f); // a glide runs during the block
        // An empty block in front of the real one must not advance the glide, or the sample
        // comparison below would be off by a step. The cutoff ramp at 48 kHz takes 719 steps, so
        // it is still running when the 512 samples end.
        block.process (buffer.getArrayOfWritePointers(), 0);
        block.process (buffer.getArrayOfWritePointers(), 512);
        EXPECT_EQ (allocations.count(), 0u);
    }

    single.setCutoff (3000.0f);
    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), single.processSample (0, left[(size_t) i])) << i;
        ASSERT_EQ (buffer.getSample (1, i), single.processSample (1, right[(size_t) i])) << i;
    }
}

TEST (MultiChannelFilter, EmptyBlockChangesNothing)
{
    kelo::MultiChannelFilter m;
    m.prepare ({ 48000.0, 512, 1 });
    // A pending glide makes a stray ramp step visible, as the cutoff would then have left 20000
    // Hz.
    m.setCutoff (100.0f);
    float x = 0.5f;
    float* channels[] = { &x };
    m.process (channels, 0);
    EXPECT_EQ (x, 0.5f);
    EXPECT_EQ (m.getFilter (0).getCutoff(), 20000.0f); // no ramp step taken
}

// A follower driven like its leader takes the leader's coefficients; one driven otherwise (another
// target, another type) computes its own. Either way it filters exactly as a filter on its own.
TEST (SingleChannelFilter, FollowerGlidesExactlyAsAFilterOnItsOwn)
{
    struct Case
    {
        kelo::FilterType followerType;
        float followerTarget;
    };

    // The rows are: same type and target as the leader, a different target, and a different type
    // with the same target. The first allows coefficients to be shared; the other two must not
    // pick up the leader's.
    for (const auto& c : { Case { kelo::LowPass, 5000.0f }, Case { kelo::LowPass, 3000.0f }, Case { kelo::Peak, 5000.0f } })
    {
        auto leader = makeFilter (48000.0, kelo::LowPass, 500.0f, 2.0f, 1.5f, 2);
        auto follower = makeFilter (48000.0, c.followerType, 500.0f, 2.0f, 1.5f, 2);
        // Copied before the new targets are set, so the reference starts from the same state and
        // ramps as the follower.
        auto alone = follower;
        leader.setCutoff (5000.0f);
        follower.setCutoff (c.followerTarget);
        alone.setCutoff (c.followerTarget);
        leader.setResonance (0.5f);
        follower.setResonance (0.5f);
        alone.setResonance (0.5f);

        // 1500 samples cover the whole 719-step cutoff glide, its arrival and a settled stretch
        // after it.
        const auto x = fixtures::noise (1500, 2);
        for (size_t i = 0; i < x.size(); ++i)
        {
            // The leader must advance first for each sample: the follower takes coefficients from
            // it, and would otherwise see those of the previous step.
            leader.advanceRamps();
            leader.processStages (x[i]);
            follower.advanceRampsFollowing (leader);
            // Advancing the ramps and then running the stages has to equal processSample bit for
            // bit, whether the coefficients were shared or computed.
            ASSERT_EQ (follower.processStages (x[i]), alone.processSample (x[i])) << i << " " << c.followerTarget;
        }
    }
}

} // namespace biquad_filter_test
