/*
 * Checks the tempo-synced gain curve, from its raw shape to the level it leaves on audio. Buffers
 * are mostly filled with ones, so the processed samples are the gain itself. On its way to the
 * output the phase is skewed, read from two curves that are blended by the morph, mixed towards
 * unity by the depth and smoothed by a one-pole filter. Many tests set the public phase and ramps
 * directly to isolate one of these steps; the rest go through the tempo, period and shape setters.
 */
#include "kelo/dsp/Pump.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace pump_test
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<double>::infinity();

// A pump at 48 kHz whose smoothing is short enough to pass the curve unchanged.
class PumpFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pump.setSampleRate (sampleRate);
        pump.smoothingRamp.setTargetValue (1.0e-3f);
        // Has to come after the target is set, so that the short smoothing is in force for the
        // first sample.
        pump.reset();
    }

    // The gain of one sample at a fixed phase.
    float gainAt (double phase)
    {
        pump.phase = phase;
        pump.increment = 0.0;
        juce::AudioBuffer<float> one (2, 1);
        one.setSample (0, 0, 1.0f);
        one.setSample (1, 0, 1.0f);
        pump.process (one);
        EXPECT_EQ (one.getSample (0, 0), one.getSample (1, 0));
        return one.getSample (0, 0);
    }

    kelo::Pump pump;
};
} // namespace

TEST (PumpCurves, PassThroughTheirSampledValues)
{
    const kelo::Pump pump;
    ASSERT_EQ (pump.curves.size(), 2u);

    struct Case
    {
        double phase, first, second;
    };

    // Phase, then the curve heard at morph 0 and the one heard at morph 1.
    const Case cases[] = {
        { 0.0, 0.0, 0.0 },
        { 0.125, 0.645, 0.044 },
        { 0.25, 0.846, 0.118 },
        { 0.5, 1.0, 0.755 },
        { 0.75, 1.0, 0.910 },
        { 1.0, 0.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (pump.curves[0].evaluate (c.phase), c.first, 0.002) << c.phase;
        EXPECT_NEAR (pump.curves[1].evaluate (c.phase), c.second, 0.002) << c.phase;
    }

    // Both close the cycle by falling back to 0 in its last 1/256, overshooting just before.
    double overshoot = 0;
    for (double p = 0.9; p < 1.0 - 1.0 / 256.0; p += 1.0e-4)
        overshoot = std::max (overshoot, pump.curves[0].evaluate (p));
    EXPECT_GT (overshoot, 1.02);
    EXPECT_LT (overshoot, 1.12);
}

TEST_F (PumpFixture, GainFollowsTheMorphedCurve)
{
    // No morph, depth or shape has been set yet, so this is the first curve at full depth.
    EXPECT_NEAR (gainAt (0.25), 0.846, 0.002);

    pump.morphRamp.setCurrentAndTargetValue (1.0f);
    EXPECT_NEAR (gainAt (0.25), 0.118, 0.002);

    pump.morphRamp.setCurrentAndTargetValue (0.5f);
    EXPECT_NEAR (gainAt (0.25), 0.5 * (0.846 + 0.118), 0.002);
}

TEST_F (PumpFixture, DepthBlendsTowardsUnity)
{
    pump.depthRamp.setCurrentAndTargetValue (0.5f);
    // The gain is 1 - depth + depth x curve, here 0.5 + 0.5 x 0.645 = 0.8225.
    EXPECT_NEAR (gainAt (0.125), 1.0 - 0.5 + 0.5 * 0.645, 0.002);

    pump.depthRamp.setCurrentAndTargetValue (0.0f);
    // At zero depth the curve drops out altogether, so exact equality with 1 is expected at any
    // phase.
    for (double p : { 0.0, 0.1, 0.5, 0.99 })
        EXPECT_EQ (gainAt (p), 1.0f);
}

TEST (Pump, ShapeSkewsThePhase)
{
    kelo::Pump pump;
    pump.setShape (0.0);
    // A skew of 0 leaves the phase unchanged. The skew has to stay above -1, where the factor k +
    // 1 would vanish and hold the reading point at the start of the curve; a full shape of 1 stops
    // at -0.974.
    EXPECT_NEAR (pump.skewRamp.getTargetValue(), 0.0, 1e-12);
    pump.setShape (0.4);
    EXPECT_NEAR (pump.skewRamp.getTargetValue(), -0.5507, 1e-3);
    pump.setShape (1.0);
    EXPECT_NEAR (pump.skewRamp.getTargetValue(), -0.974, 1e-3);
}

TEST_F (PumpFixture, NegativeSkewMovesTheCurveLater)
{
    pump.skewRamp.setCurrentAndTargetValue (-0.5507);
    // q = (k + 1) p / (k p + 1): phase 0.25 reads the curve at about 0.13.
    const auto q = (1.0 - 0.5507) * 0.25 / (1.0 - 0.5507 * 0.25);
    // Compared with the curve itself rather than a rounded table value, which allows the tight
    // tolerance.
    EXPECT_NEAR (gainAt (0.25), pump.curves[0].evaluate (q), 1e-5);
    EXPECT_LT (gainAt (0.25), 0.846 - 0.1);
}

TEST (Pump, SmoothingLengthSetsTheOnePole)
{
    kelo::Pump pump;
    pump.setSampleRate (sampleRate);
    EXPECT_NEAR (pump.smoother.getCoefficient(), -0.730, 1e-3);
    // The two values balance: 0.270 / (1 - 0.730) = 1, so a steady gain passes through the
    // smoother at its full level.
    EXPECT_NEAR (pump.smoother.getInputGain(), 0.270, 1e-3);

    kelo::OnePoleSmoother smoother (0.0f, 10.0f);
    // Lengths that cannot be used must leave the 10 samples from the constructor in place. NaN
    // fails any ordered comparison, so it is tested apart from zero and negative values.
    for (float bad : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN() })
        smoother.setSmoothing (bad);
    EXPECT_NEAR (smoother.getCoefficient(), -0.730, 1e-3);
}

TEST (Pump, DucksAtTheStartOfEveryCycle)
{
    kelo::Pump pump;
    pump.setSampleRate (sampleRate);
    pump.syncToTempo (120.0, 1.0, 0.0); // two cycles per second

    // One second holds exactly two cycles of 24000 samples.
    juce::AudioBuffer<float> buffer (2, (int) sampleRate);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, buffer.getNumSamples());
    pump.process (buffer);

    const auto* g = buffer.getReadPointer (0);
    // Near 0 at each cycle start (delayed a little by the 10-sample smoothing),
    // back at full level by the middle of the cycle.
    for (int start : { 0, 24000 })
    {
        EXPECT_LT (*std::min_element (g + start, g + start + 200), 0.05f) << start;
        EXPECT_NEAR (g[start + 12000], 1.0f, 0.01f) << start;
        // 3000 of 24000 samples is phase 0.125, where the first curve reads 0.645.
        EXPECT_NEAR (g[start + 3000], 0.646f, 0.02f) << start;
    }
    EXPECT_EQ (buffer.getSample (0, 5000), buffer.getSample (1, 5000));
}

TEST (Pump, ZeroIncrementHoldsTheGain)
{
    kelo::Pump pump;
    pump.setSampleRate (sampleRate);
    // No tempo or period is given, so the phase stays here for the whole buffer.
    pump.phase = 0.3;

    juce::AudioBuffer<float> buffer (1, 4800);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 4800);
    pump.process (buffer);
    // Once the smoother has settled every sample carries the same gain.
    EXPECT_NEAR (buffer.getSample (0, 4000), buffer.getSample (0, 4799), 1e-6);
    EXPECT_NEAR (buffer.getSample (0, 4799), pump.curves[0].evaluate (0.3), 1e-4);
}

TEST (Pump, TempoSyncSetsRateAndAlignsThePhase)
{
    kelo::Pump pump;
    pump.setSampleRate (sampleRate);

    // Half a beat at 120 BPM lasts 0.25 s, hence 4 Hz. Position 5.25 is 10.5 cycles of half a
    // beat, which leaves phase 0.5.
    pump.syncToTempo (120.0, 0.5, 5.25); // one cycle per eighth note
    EXPECT_DOUBLE_EQ (pump.rate, 4.0);
    EXPECT_DOUBLE_EQ (pump.increment, 4.0 / sampleRate);
    EXPECT_DOUBLE_EQ (pump.phase, 0.5);

    // The period is in seconds, so 0.25 gives the same 4 Hz as the tempo above.
    pump.setPeriod (0.25);
    EXPECT_DOUBLE_EQ (pump.rate, 4.0);
}

TEST (Pump, UnusableTempoLengthOrRateKeepsTheLastGoodValues)
{
    kelo::Pump pump;
    pump.setSampleRate (sampleRate);
    pump.syncToTempo (120.0, 1.0, 0.5);

    const double bad[] = { 0.0, -1.0, notANumber, infinity };
    for (auto v : bad)
    {
        pump.syncToTempo (v, 1.0, 0.5);  // tempo
        // The position differs from the other calls on purpose: 7.0 would move the phase to 0 if a
        // call with a bad length were applied in part.
        pump.syncToTempo (120.0, v, 7.0); // note length
        pump.syncToTempo (120.0, 1.0, notANumber);
        pump.setPeriod (v);
        pump.setSampleRate (v);

        EXPECT_DOUBLE_EQ (pump.rate, 2.0) << v;
        EXPECT_DOUBLE_EQ (pump.increment, 2.0 / sampleRate) << v;
        EXPECT_DOUBLE_EQ (pump.phase, 0.5) << v;
        EXPECT_DOUBLE_EQ (pump.sampleRate, sampleRate) << v;
    }

    // An owner that aims the smoothing at a broken length keeps the last good one.
    pump.smoothingRamp.setTargetValue (-3.0f);
    juce::AudioBuffer<float> buffer (2, 4096);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    // The silent samples matter too: zero times an infinite gain is NaN, so a smoother that blew
    // up would still be noticed after the impulse.
    pump.process (buffer);
    EXPECT_TRUE (fixtures::allFinite (buffer));
}

TEST (Pump, StaysFiniteAndAllocatesNothing)
{
    kelo::Pump pump;
    pump.setSampleRate (sampleRate);
    pump.syncToTempo (174.0, 0.25, 3.3);
    pump.setDepth (1.0f);
    pump.setShape (0.4);
    // These are targets and not current values, so the run also covers parameters that are on the
    // move.
    pump.morphRamp.setTargetValue (1.0f);
    pump.smoothingRamp.setTargetValue (2000.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    testing_support::ScopedAllocationCounter counter;
    // 468 blocks, just under five seconds.
    for (int block = 0; block < 5 * 48000 / 512; ++block)
    {
        // Full-scale blocks of alternating sign keep the magnitude of the output equal to that of
        // the gain, while each twentieth block is silent.
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), (block & 1) ? 1.0f : -1.0f, 512);
        if (block % 20 == 0)
            buffer.clear();
        pump.process (buffer);
        ASSERT_TRUE (fixtures::allFinite (buffer));
        // Leaves room above 1 for the overshoot of the curves near the end of the cycle.
        ASSERT_LE (buffer.getMagnitude (0, 512), 1.2f);
    }
    EXPECT_EQ (counter.count(), 0u);
}

} // namespace pump_test
