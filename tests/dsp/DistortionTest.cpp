/*
 * Measures the distortion's output level, latency and tone filtering by running whole signals
 * through a fixture that feeds both channels alike in blocks of 512. The curve tests use constant
 * levels, because a settled constant comes out as the curve's value times a compensation factor
 * that depends on both curve and drive. The mix tests check that the dry path is delayed to line
 * up with the oversampled wet path. Settings changed after construction glide along ramps, so
 * tests either snap them with resetRamps or run long enough to read the final value.
 */
#include "kelo/dsp/Distortion.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>
#include <numeric>

namespace distortion_test
{

namespace
{

/** A distortion with mix, curve and drive in place before prepare, so the
    mixer starts at its proportion; drive and compensation are snapped. The
    tone filters are off unless a test wants them. */
struct DistortionFixture
{
    DistortionFixture (int curve, float drive, float mix, double sampleRate = 48000.0, bool filters = false)
    {
        distortion.setPreFiltersOn (filters);
        distortion.setMix (mix);
        distortion.setCurve (curve);
        distortion.setDrive (drive);
        distortion.prepare ({ sampleRate, 512, 2 });
        // The cutoffs are set after prepare, so resetRamps has to come last for them to hold from
        // the first sample.
        distortion.setCutoff (kelo::Distortion::preLowPass, 20000.0f);
        distortion.setCutoff (kelo::Distortion::preHighPass, 20.0f);
        distortion.resetRamps();
    }

    /** The same signal on both channels, in blocks of 512. */
    std::vector<float> run (const std::vector<float>& signal, std::vector<float>* right = nullptr)
    {
        juce::AudioBuffer<float> buffer (2, (int) signal.size());
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, signal.data(), (int) signal.size());
        run (buffer);
        if (right != nullptr)
            right->assign (buffer.getReadPointer (1), buffer.getReadPointer (1) + buffer.getNumSamples());
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
    }

    void run (juce::AudioBuffer<float>& buffer)
    {
        // process gets a start offset and a length, and the last block may be short: 1300 samples
        // run as 512, 512 and 276. This keeps each call within the block size given to prepare.
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
            distortion.process (buffer.getArrayOfWritePointers(), start, std::min (512, buffer.getNumSamples() - start));
    }

    kelo::Distortion distortion;
};

// Average sample position weighted by the signed values, not by energy. For an impulse response
// this is the filter's delay at 0 Hz, fractions included, which a peak search cannot resolve. The
// samples must not sum to zero.
double centreOfMass (const std::vector<float>& x)
{
    double sum = 0.0, moment = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        sum += x[i];
        moment += (double) i * x[i];
    }
    return moment / sum;
}

} // namespace

TEST (Distortion, MixZeroIsTheInputDelayedByTheReportedLatency)
{
    DistortionFixture f (kelo::Distortion::hardClip, 0.0f, 0.0f);
    const auto latency = f.distortion.getLatency();
    ASSERT_GT (latency, 1.0f);

    // The mixer's fractional delay is an allpass: the impulse keeps its sum and
    // its energy, and its centre of mass sits at the latency.
    const auto out = f.run (fixtures::impulse (1024, 100));
    EXPECT_EQ (fixtures::peakIndex (out), 100 + (int) std::round (latency));
    EXPECT_NEAR (std::accumulate (out.begin(), out.end(), 0.0), 1.0, 1e-4);
    // rms times the square root of the length is the square root of the total energy, which is 1
    // for a unit impulse.
    EXPECT_NEAR (fixtures::rms (out) * std::sqrt ((double) out.size()), 1.0, 1e-3);
    EXPECT_NEAR (centreOfMass (out), 100.0 + latency, 1e-2);

    // Without oversampling there is no latency and mix 0 is the input itself.
    f.distortion.enableOversampling (false);
    const auto noise = fixtures::noise (2048, 3);
    const auto plain = f.run (noise);
    EXPECT_EQ (f.distortion.getLatency(), 0.0f);
    for (size_t i = 0; i < noise.size(); ++i)
        ASSERT_EQ (plain[i], noise[i]) << "at " << i;
}

TEST (Distortion, DrySideLinesUpWithTheOversampledWetSide)
{
    // Drive 0 dB into the hard clip at half scale stays linear with compensation 1,
    // so a half/half mix of two aligned copies gives the input level back.
    const auto tone = fixtures::sine (1000.0, 48000.0, 9600, 0.5f);

    DistortionFixture wet (kelo::Distortion::hardClip, 0.0f, 1.0f);
    EXPECT_NEAR (fixtures::gainDbAt (tone, wet.run (tone), 1000.0, 48000.0, 4800), 0.0, 0.02);

    DistortionFixture half (kelo::Distortion::hardClip, 0.0f, 0.5f);
    const auto mixed = half.run (tone);
    // This tolerance is also an alignment check: two equal copies of a 1 kHz tone lose about 0.02
    // dB when one sample apart and 0.07 dB when two apart.
    EXPECT_NEAR (fixtures::gainDbAt (tone, mixed, 1000.0, 48000.0, 4800), 0.0, 0.02);

    const auto lag = fixtures::findLag (tone, mixed, 50);
    EXPECT_NEAR ((double) lag, (double) half.distortion.getLatency(), 1.0);
}

struct CurveCase
{
    // The curves proper are 0 to 7; the case with 9 expects its input back unshaped.
    int curve;
    float drive;
    float input;    // a constant level
    double shaped;  // the curve's value at input x drive gain
    // All cases with drive share a factor of 1 - 0.75 x drive / 40, which is 0.8125 at 10 dB,
    // 0.4375 at 30 dB and 0.25 at 40 dB. A second factor depends on the curve.
    double compensation;
};

class DistortionCurves : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P (DistortionCurves, ConstantLevelComesOutShapedAndCompensated)
{
    const auto p = GetParam();
    // Mix 1 leaves the dry path out, so the last output sample is the shaped level alone.
    DistortionFixture f (p.curve, p.drive, 1.0f);

    // A constant passes the half-band filters unchanged once they have settled.
    const auto out = f.run (std::vector<float> (2048, p.input));
    EXPECT_NEAR (out.back(), p.shaped * p.compensation, 2e-4) << "curve " << p.curve << " at " << p.drive << " dB";
}

namespace
{
const auto minus5dB = std::pow (10.0, -0.25);
const auto minus10dB = std::pow (10.0, -0.5);
// The rectifier's second factor is 1.4 to the power 1 / (drive gain), times 0.475, plus 0.1. At 0
// dB the drive gain is 1, which gives 0.765.
const auto rectifyAt0dB = 1.4 * 0.475 + 0.1;
// 0.628328 is the value of that formula at 10 dB; at 30 dB a small term is added to it instead.
// The product is about 0.318.
const auto rectifyAt30dB = (1.0 - 0.5625) * (std::pow (10.0, 0.15) * 0.07 + 0.628328);
// A rational approximation of tanh at 0.5, nested in powers of 0.5 squared = 0.25; it comes to
// about 0.4621.
const auto tanh05 = 0.5 * (135135.0 + 0.25 * (17325.0 + 0.25 * (378.0 + 0.25))) / (135135.0 + 0.25 * (62370.0 + 0.25 * (3150.0 + 28.0 * 0.25)));
} // namespace

// Gains: 10 dB is x 3.1623, 30 dB x 31.623, 40 dB x 100.
INSTANTIATE_TEST_SUITE_P (Cases, DistortionCurves,
                          ::testing::Values (CurveCase { 0, 0.0f, 0.5f, tanh05, 1.0 },
                                             CurveCase { 0, 40.0f, 0.1f, 1.0, 0.25 * minus10dB },
                                             CurveCase { 1, 0.0f, 1.0f, 0.5, 1.0 },
                                             CurveCase { 1, 10.0f, 0.1f, 2.0 / juce::MathConstants<double>::pi * std::atan (0.31623), (1.0 - 0.1875) * minus5dB },
                                             CurveCase { 2, 0.0f, -1.5f, -1.0, 1.0 },
                                             CurveCase { 3, 0.0f, -0.5f, 0.5, rectifyAt0dB },
                                             CurveCase { 3, 30.0f, -0.01f, 0.31623, rectifyAt30dB },
                                             CurveCase { 4, 0.0f, 1.0f, std::sin (1.0), 1.0 },
                                             CurveCase { 5, 0.0f, 0.5f, 0.55, 1.0 },
                                             CurveCase { 5, 0.0f, 0.9f, 5.5 * 0.99 - 2.5 * 0.99 * 0.99 - 2.025, 1.0 },
                                             CurveCase { 5, 0.0f, -0.9f, -(5.5 * 0.99 - 2.5 * 0.99 * 0.99 - 2.025), 1.0 },
                                             CurveCase { 5, 0.0f, 2.0f, 1.0, 1.0 },
                                             CurveCase { 6, 0.0f, 0.5f, 0.6875, 1.0 },
                                             CurveCase { 6, 0.0f, -2.0f, -1.0, 1.0 },
                                             CurveCase { 7, 0.0f, 1.0f, 1.0 - std::exp (-1.0), 1.0 },
                                             CurveCase { 7, 0.0f, -1.0f, std::exp (-1.0) - 1.0, 1.0 },
                                             CurveCase { 9, 0.0f, 0.3f, 0.3, 1.0 }));

TEST (Distortion, ChangingTheCurveReappliesTheCompensation)
{
    DistortionFixture f (kelo::Distortion::hardClip, 10.0f, 1.0f);
    // Driven by 10 dB this level is only 0.0316, far below clipping, and being positive it also
    // passes the rectifier unchanged. Both curves thus shape it alike, and the outputs differ by
    // compensation alone: about 0.01445 clipped and 0.01614 rectified.
    const std::vector<float> level (2048, 0.01f);
    const auto clipped = f.run (level).back();
    EXPECT_NEAR (clipped, 0.031623 * (1.0 - 0.1875) * std::pow (10.0, -0.25), 1e-5);

    // Rectifier compensation at 10 dB: 1.4^(10^-0.5) x 0.475 + 0.1, reached along the 0.1 s ramp.
    f.distortion.setCurve (kelo::Distortion::rectify);
    // 9600 samples are 0.2 s, twice the ramp, so the last sample carries the new compensation.
    const auto rectified = f.run (std::vector<float> (9600, 0.01f)).back();
    EXPECT_NEAR (rectified, 0.031623 * (1.0 - 0.1875) * (std::pow (1.4, std::pow (10.0, -0.5)) * 0.475 + 0.1), 1e-5);
}

TEST (Distortion, ToneLowPassRunsBeforeTheDrive)
{
    DistortionFixture f (kelo::Distortion::hardClip, 0.0f, 1.0f, 48000.0, true);
    f.distortion.setCutoff (kelo::Distortion::preLowPass, 200.0f);
    f.distortion.resetRamps();

    const auto bright = fixtures::sine (5000.0, 48000.0, 9600, 0.5f);
    const auto low = fixtures::sine (100.0, 48000.0, 9600, 0.5f);
    // Half-scale tones at 0 dB drive stay below the clip point, so the loss measured here comes
    // from the filter and not from the curve.
    EXPECT_LT (fixtures::gainDbAt (bright, f.run (bright), 5000.0, 48000.0, 4800), -30.0);
    EXPECT_NEAR (fixtures::gainDbAt (low, f.run (low), 100.0, 48000.0, 4800), 0.0, 1.5);
}

class DistortionStability : public ::testing::TestWithParam<double>
{
};

TEST_P (DistortionStability, SilenceStaysCleanAndFullScaleSquareStaysBounded)
{
    const auto sampleRate = GetParam();
    for (int curve = 0; curve < 8; ++curve)
    {
        DistortionFixture f (curve, 40.0f, 1.0f, sampleRate, true);

        // At 40 dB the drive multiplies by 100, so any offset or residue ahead of the curve would
        // show up. The check therefore demands exact zero, for half a second at each rate.
        const auto silent = f.run (std::vector<float> ((size_t) sampleRate / 2, 0.0f));
        EXPECT_EQ (fixtures::peak (silent), 0.0f) << "curve " << curve;

        const auto loud = f.run (fixtures::square (100.0, sampleRate, (int) (4 * sampleRate)));
        EXPECT_TRUE (fixtures::allFinite (loud)) << "curve " << curve;
        EXPECT_LT (fixtures::peak (loud), 1.0f) << "curve " << curve; // compensation 0.25 x 10^-0.5 or less at 40 dB
        // The lower limit rules out passing the bound above by falling silent.
        EXPECT_GT (fixtures::rms (loud), 0.01) << "curve " << curve;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, DistortionStability, ::testing::Values (44100.0, 48000.0, 96000.0));

TEST (Distortion, ProcessAllocatesNothing)
{
    DistortionFixture f (kelo::Distortion::tanhCurve, 20.0f, 0.7f, 48000.0, true);
    juce::AudioBuffer<float> buffer (2, 4096);
    buffer.clear();

    // Counting starts once the fixture and buffer exist. The overload of run that takes an
    // AudioBuffer works in place, whereas the vector one would allocate and spoil the count. The
    // setters and the switch away from oversampling are counted too, so they must not allocate
    // either.
    testing_support::ScopedAllocationCounter counter;
    f.distortion.setDrive (30.0f);
    f.distortion.setMix (0.2f);
    f.run (buffer);
    f.distortion.enableOversampling (false);
    f.run (buffer);
    EXPECT_EQ (counter.count(), 0u);
}

} // namespace distortion_test
