/*
 * Checks the three-band compressor against closed-form gains, against a plain crossover network
 * and against a second instance of itself. The curve tests call a band's gainFor directly, so
 * crossover, amount and output gain stay out of the result, while the others run samples through
 * processSample or processStereo. Two kinds of state matter throughout: parameter ramps, which
 * glide unless resetRamps settles them, and band envelopes, which outlive reset and are cleared
 * here through resetEnvelope. Instances that are compared must therefore receive the same calls in
 * the same order.
 */
#include "kelo/dsp/Compressor.h"
#include "kelo/dsp/ThreeBandEq.h"
#include "RampCase.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>

namespace compressor_test
{

namespace
{
struct PreparedCompressor : ::testing::Test
{
    PreparedCompressor()
    {
        // prepare installs the defaults, so the fixture's own output gain has to follow it;
        // resetRamps then puts that gain in force at once instead of letting it glide into the
        // first samples.
        comp.prepare ({ 48000.0, 512, 2 });
        comp.setOutputGain (1.0f);
        comp.resetRamps();
    }

    /** The gain a band applies once its envelope has settled on a steady level. */
    float settledGain (int band, float level)
    {
        auto& b = comp.getBand (band);
        b.resetEnvelope();
        float y = 0.0f;
        // At 48 kHz this is two seconds of a constant level, enough for the envelope to settle.
        // gainFor returns the level already multiplied by the gain, hence the division below, and
        // so the level must not be zero.
        for (int i = 0; i < 96000; ++i)
            y = b.gainFor (0, level);
        return y / level;
    }

    kelo::Compressor comp;
};

// Mid-band defaults: thresholds -41.8 and -30.2 dB, ratios 4.17 and 66.7, fade below -70 dB.
const double midLow = std::pow (10.0, -2.09), midHigh = std::pow (10.0, -1.51);
// Past a threshold the output moves by 1/ratio dB per dB of input, so the gain is (level /
// threshold) to the power 1/ratio - 1. That is about -0.760 upward and -0.985 downward: a negative
// power lifts levels below the low threshold and lowers those above the high one.
const double upExponent = 1.0 / 4.17 - 1.0, downExponent = 1.0 / 66.7 - 1.0;

struct GainCase
{
    const char* name;
    // In the cases below, 0 acts only downward, 1 only upward and 2 in both directions.
    int mode;
    double level, expectedGain;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class MidBandGain : public PreparedCompressor, public ::testing::WithParamInterface<GainCase> {};
} // namespace

TEST_P (MidBandGain, SettledEnvelopeGivesTheCurveGain)
{
    const auto& p = GetParam();
    comp.getBand (1).mode = p.mode;
    EXPECT_NEAR (settledGain (1, (float) p.level), p.expectedGain, p.expectedGain * 2e-3);
}

// -70 dB as an amplitude, about 3.16e-4. Below it the upward gain is blended linearly towards 1,
// in proportion to level / fadeLevel.
const double fadeLevel = std::pow (10.0, -3.5);
const double upAt60 = std::pow (1e-3 / midLow, upExponent); // about 4.92
// About 20 for the bare curve at half the fade level; blended half and half with 1, the expected
// gain is about 10.5.
const double upAtHalfFade = std::pow (0.5 * fadeLevel / midLow, upExponent);

INSTANTIATE_TEST_SUITE_P (
    Levels, MidBandGain,
    ::testing::Values (
        GainCase { "UpwardBelowLowThreshold", 2, 1e-3, upAt60 },
        GainCase { "UpwardOnlyMode", 1, 1e-3, upAt60 },
        GainCase { "DownwardOnlyModeLeavesQuietAlone", 0, 1e-3, 1.0 },
        GainCase { "HalfFadeLevelIsHalfwayToOne", 2, 0.5 * fadeLevel, 0.5 * upAtHalfFade + 0.5 },
        GainCase { "UnityBetweenThresholds", 2, 0.01, 1.0 },
        GainCase { "DownwardAboveHighThreshold", 2, 0.5, std::pow (0.5 / midHigh, downExponent) },
        GainCase { "DownwardOnlyMode", 0, 0.5, std::pow (0.5 / midHigh, downExponent) },
        GainCase { "UpwardOnlyModeLeavesLoudAlone", 1, 0.5, 1.0 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (PreparedCompressor, PrepareInstallsTheDefaults)
{
    EXPECT_FLOAT_EQ (comp.getLowCrossover(), 83.3f);
    EXPECT_FLOAT_EQ (comp.getHighCrossover(), 2500.0f);
    EXPECT_NEAR (upAt60, 4.92, 0.01);

    // Low band: -40.8 dB low threshold, so -40 dB is between the thresholds; high band the same.
    EXPECT_NEAR (settledGain (0, 0.01f), 1.0, 1e-6);
    EXPECT_NEAR (settledGain (2, 0.01f), 1.0, 1e-6);
    // High band: ratio 200 above -32.7 dB.
    EXPECT_NEAR (settledGain (2, 0.5f), std::pow (0.5 / std::pow (10.0, -1.635), 1.0 / 200.0 - 1.0), 1e-3);
}

TEST_F (PreparedCompressor, DigitalSilencePassesUnchanged)
{
    // A zero envelope would otherwise raise 0 to a negative power.
    comp.setAmount (1.0f);
    for (int i = 0; i < 4800; ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ (comp.processSample (c, 0.0f), 0.0f);
    // Since gainFor returns level times gain, a zero level has to give exactly zero, not the NaN
    // that infinity times zero would produce.
    EXPECT_EQ (comp.getBand (1).gainFor (0, 0.0f), 0.0f);
}

TEST_F (PreparedCompressor, AmountZeroIsTheCrossoverNetworkTimesTheOutputGain)
{
    kelo::ThreeBandEq network;
    network.prepare ({ 48000.0, 512, 2 });
    // With its amount at 0 the equaliser serves as the bare crossover reference. Both objects get
    // the same gain and the same channel order, which is what allows an exact comparison.
    network.setAmount (0.0f);
    comp.setOutputGain (0.5f);
    network.setOutputGain (0.5f);
    comp.resetRamps();
    network.resetRamps();

    const auto in = fixtures::noise (4800);
    for (auto x : in)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ (comp.processSample (c, x), network.processSample (c, x));
}

class CompressorRamps : public ::testing::TestWithParam<RampCase> {};

TEST_P (CompressorRamps, BandGainStepsTwicePerStereoFrameOutputGainOnce)
{
    const auto [sr, steps] = GetParam();

    // Only the low band sounds, so the output follows its gain ramp linearly.
    auto make = [sr = sr] {
        kelo::Compressor c;
        c.prepare ({ sr, 512, 2 });
        c.setOutputGain (1.0f);
        c.setBandOn (1, false);
        c.setBandOn (2, false);
        c.setAmount (1.0f);
        c.resetRamps();
        return c;
    };
    auto moved = make(), held = make();

    // The held instance keeps band 0 at its 10.3 dB gain, so twice that gain makes the ratio of
    // the two outputs climb from 1 to 2.
    moved.setBandGain (0, 2.0f * juce::Decibels::decibelsToGain (10.3f));
    // Each processSample call moves the band ramp, whichever channel it is for, so channel 0 of
    // frame f is call 2f - 1. With 1439 steps, frame 720 makes call 1439; with 1322 steps, frame
    // 661 makes call 1321, still one short.
    const auto frames = steps / 2 + 1; // the frame whose channel-0 call takes the last step
    const auto in = fixtures::noise (frames + 10, 3, 0.3f);
    for (int f = 1; f <= frames + 10; ++f)
    {
        const auto x = in[(size_t) f - 1];
        // Dividing by the held output cancels the crossover and the compression and leaves the
        // gain ramp alone.
        const auto ratio = moved.processSample (0, x) / held.processSample (0, x);
        moved.processSample (1, x);
        held.processSample (1, x);
        if (f == frames - 1)
        {
            // From 1 to 2 one step is 1 / steps, so half a step of margin separates "one step
            // short" from "arrived" despite rounding.
            ASSERT_LT (ratio, 2.0f - 0.5f / (float) steps); // one step short
        }
        if (f >= frames)
        {
            ASSERT_NEAR (ratio, 2.0f, 1e-5f) << f;
        }
    }

    // The output ramps advance per channel: the full length in frames.
    moved.setOutputGain (0.0f);
    for (int f = 1; f <= steps; ++f)
    {
        const auto y = moved.processSample (0, 0.1f);
        moved.processSample (1, 0.1f);
        if (f == steps - 1)
        {
            ASSERT_NE (y, 0.0f);
        }
    }
    EXPECT_EQ (moved.processSample (0, 0.1f), 0.0f);
}

// floor (sr x 0.03) with 0.03 a single-precision constant: 1439 at 48 kHz, not 1440.
INSTANTIATE_TEST_SUITE_P (SampleRates, CompressorRamps,
                          ::testing::Values (RampCase { 44100.0, 1322 }, RampCase { 48000.0, 1439 }));

TEST_F (PreparedCompressor, ResetKeepsTheEnvelopes)
{
    kelo::Compressor fresh;
    fresh.prepare ({ 48000.0, 512, 2 });
    fresh.setOutputGain (1.0f);
    fresh.resetRamps();
    for (auto* c : { &comp, &fresh })
        c->setAmount (1.0f);

    // Loud noise on channel 0 drives the envelopes up before reset; the fresh instance never hears
    // it.
    for (auto x : fixtures::noise (48000, 5, 0.9f))
        comp.processSample (0, x);
    comp.reset();

    // Same crossover state and ramps; only the loud envelopes differ, pressing the output down.
    const auto quiet = fixtures::sine (1000.0, 48000.0, 480, 0.05f);
    // Magnitudes are summed over 480 samples, 10 ms, a stretch in which the loud envelopes have
    // not yet released.
    double loudEnv = 0.0, freshEnv = 0.0;
    for (auto x : quiet)
    {
        loudEnv += std::abs (comp.processSample (0, x));
        freshEnv += std::abs (fresh.processSample (0, x));
    }
    EXPECT_LT (loudEnv, 0.5 * freshEnv);
}

TEST (Compressor, StableOnFullScaleSquareNearSilenceAndSilence)
{
    juce::ScopedNoDenormals noDenormals; // as on the processor's audio thread

    for (double sr : { 44100.0, 48000.0, 96000.0 })
    {
        kelo::Compressor comp;
        comp.prepare ({ sr, 512, 2 });
        comp.setOutputGain (1.0f);
        comp.resetRamps();
        comp.setAmount (1.0f);

        const auto n = (int) sr * 4;
        const auto square = fixtures::square (50.0, sr, n);
        const auto hiss = fixtures::noise (n, 9, 1e-7f); // upward gain at its largest, faded
        juce::AudioBuffer<float> out (2, 3 * n);
        for (int i = 0; i < 3 * n; ++i)
        {
            // Four seconds each of square, hiss and silence run through one instance, so every
            // section starts from the state the previous one left.
            const auto x = i < n ? square[(size_t) i] : i < 2 * n ? hiss[(size_t) (i - n)] : 0.0f;
            for (int c = 0; c < 2; ++c)
                out.setSample (c, i, comp.processSample (c, x));
        }

        EXPECT_TRUE (fixtures::allFinite (out)) << sr;
        EXPECT_FALSE (fixtures::hasDenormals (out)) << sr;
        EXPECT_LT (out.getMagnitude (0, n), 20.0f) << sr;
        // Only the second half of the hiss is measured, which gives the envelopes and filters two
        // seconds to recover from the square.
        EXPECT_LT (out.getMagnitude (n + n / 2, n / 2), 1e-4f) << sr;
        EXPECT_LT (out.getMagnitude (3 * n - 4800, 4800), 1e-6f) << sr;
    }
}

TEST_F (PreparedCompressor, ProcessingAndSettersAllocateNothing)
{
    comp.setAmount (1.0f);
    const auto in = fixtures::noise (4096, 4, 0.5f);
    // Created after the input vector, so the count covers the setters and the processing alone.
    testing_support::ScopedAllocationCounter allocations;
    for (size_t i = 0; i < in.size(); ++i)
    {
        comp.setBandGain ((int) i % 3, 1.0f + 0.001f * (float) i);
        if (i % 512 == 0)
        {
            comp.setHighCrossover (2000.0f + (float) i * 0.1f);
            comp.setAttack (1, 0.01f);
            comp.setHighThresholdDb (2, -20.0f);
        }
        for (int c = 0; c < 2; ++c)
            comp.processSample (c, in[i]);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

// The curve runs in the log domain with fast log2 / exp2; against the textbook curve in double
// precision its gain stays within 2e-5 relative (0.0002 dB) on every band's defaults, for steady
// levels from -300 dB (fade region) up to +40 dB.
TEST_F (PreparedCompressor, CurveGainMatchesThePowerCurve)
{
    const double lows[] = { -40.8, -41.8, -40.8 }, highs[] = { -34.3, -30.2, -32.7 };
    const double ups[] = { 4.17, 4.17, 4.17 }, downs[] = { 66.7, 66.7, 200.0 };
    for (int b = 0; b < 3; ++b)
    {
        double worst = 0.0;
        for (double db = -300.0; db <= 40.0; db += 1.37)
        {
            // A steady level, long enough for the envelope to settle on it.
            auto& band = comp.getBand (b);
            const auto level = (float) std::pow (10.0, db / 20.0);
            band.resetEnvelope();
            float g = 1.0f;
            for (int i = 0; i < 48000; ++i)
                g = band.gainFor (0, level) / level;

            const auto env = (double) level, lt = std::pow (10.0, lows[b] / 20.0), ht = std::pow (10.0, highs[b] / 20.0);
            auto expected = 1.0;
            if (env < lt)
            {
                // The fade keeps this power from running away: at -300 dB the mid band's curve
                // alone gives about 6.5e9, while the blend on the next lines brings the gain down
                // to about 1.02.
                expected = std::pow (env / lt, 1.0 / ups[b] - 1.0);
                if (env < fadeLevel)
                    expected = env / fadeLevel * expected + (1.0 - env / fadeLevel);
            }
            else if (env > ht)
                expected = std::pow (env / ht, 1.0 / downs[b] - 1.0);

            worst = std::max (worst, std::abs ((double) g / expected - 1.0));
        }
        EXPECT_LT (worst, 2e-5) << "band " << b;
    }
}

TEST_F (PreparedCompressor, StereoBlockEqualsPerChannelSamples)
{
    kelo::Compressor other;
    other.prepare ({ 48000.0, 512, 2 });
    other.setOutputGain (1.0f);
    other.resetRamps();
    for (auto* c : { &comp, &other })
    {
        // No resetRamps follows these setters, so both paths must also step their ramps
        // identically.
        c->setBandGain (1, 3.0f); // gliding through the block
        c->setOutputGain (0.5f);
    }

    const auto left = fixtures::noise (6000, 3, 0.5f), right = fixtures::noise (6000, 4, 0.01f);
    std::vector<float> outL (left.size()), outR (right.size());
    comp.processStereo (
        left.data(), right.data(), (int) left.size(), [&] (int i, int c) { comp.setAmount ((float) ((i + c) % 100) * 0.01f); },
        [&] (int i, float l, float r)
        {
            outL[(size_t) i] = l;
            outR[(size_t) i] = r;
        });

    for (size_t i = 0; i < left.size(); ++i)
    {
        // The block path's callback runs before each channel's sample with amount ((i + c) % 100)
        // / 100, so this loop sets it twice per frame: at i = 99 channel 0 gets 0.99 and channel 1
        // gets 0.
        other.setAmount ((float) (i % 100) * 0.01f);
        ASSERT_EQ (other.processSample (0, left[i]), outL[i]) << i;
        other.setAmount ((float) ((i + 1) % 100) * 0.01f);
        ASSERT_EQ (other.processSample (1, right[i]), outR[i]) << i;
    }
}

} // namespace compressor_test
