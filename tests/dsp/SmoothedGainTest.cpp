/*
 * Checks the length, end value and restart rules of kelo::SmoothedGain, first one value at a time
 * and then on whole buffers. The single-value tests set a target and count getNextValue() calls
 * through samplesToTarget until the ramp ends. The buffer tests check that process() applies one
 * gain per sample frame to both channels, gives the same result however the signal is cut up,
 * treats cleared buffers properly and does not allocate.
 */
#include "kelo/dsp/SmoothedGain.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <cmath>

namespace smoothed_gain_test
{

namespace
{
/** A ramp length in the code base's convention: floor (rate × seconds), where the
    seconds are a single-precision constant widened to double. */
int rampLength (double sampleRate, float seconds)
{
    // The widened constant decides the rounding: 0.025f is slightly above 0.025, so 48000 Hz gives
    // exactly 1200 steps, while 44100 Hz gives 1102.5 and so 1102.
    return (int) std::floor (sampleRate * (double) seconds);
}

/** Samples until the ramp has ended, checking it lands exactly on the target. */
int samplesToTarget (kelo::SmoothedGain& g, float target)
{
    int n = 0;
    float last = 0.0f;
    // The cap turns a ramp that does not end into a failed count instead of a hang. With no ramp
    // running the result is 0 and last stays 0, so callers should check the count too.
    while (g.isSmoothing() && n < 1000000)
    {
        last = g.getNextValue();
        ++n;
    }
    EXPECT_EQ (last, target);
    return n;
}
} // namespace

TEST (SmoothedGain, StartsAtUnityWithNoRamp)
{
    kelo::SmoothedGain g (500);
    EXPECT_EQ (g.rampSteps, 500);
    EXPECT_FALSE (g.isSmoothing());
    EXPECT_EQ (g.getNextValue(), 1.0f);

    // The length given to the constructor applies to the first ramp without any reset().
    g.setTarget (0.0f);
    EXPECT_EQ (samplesToTarget (g, 0.0f), 500);
}

TEST (SmoothedGain, RampLengthsAtCommonRates)
{
    struct Case
    {
        double sampleRate;
        float seconds;
        int steps;
    };

    // The single-precision 0.015 lies just below 0.015, so 48 kHz gives 719 steps.
    const Case cases[] = {
        { 44100.0, 0.025f, 1102 },
        { 48000.0, 0.025f, 1200 },
        { 44100.0, 0.015f, 661 },
        { 48000.0, 0.015f, 719 },
        { 96000.0, 0.025f, 2400 },
    };

    for (const auto& c : cases)
    {
        ASSERT_EQ (rampLength (c.sampleRate, c.seconds), c.steps) << c.sampleRate << " Hz, " << c.seconds << " s";

        kelo::SmoothedGain g (500);
        g.setTarget (0.3f);
        // reset() comes after a target is set on purpose: it must take the new length and also
        // jump to 0.3, dropping the 500-step ramp just begun.
        g.reset (rampLength (c.sampleRate, c.seconds));
        EXPECT_FALSE (g.isSmoothing());
        EXPECT_EQ (g.getNextValue(), 0.3f);

        g.setTarget (0.9f);
        EXPECT_EQ (samplesToTarget (g, 0.9f), c.steps);
        EXPECT_EQ (g.getNextValue(), 0.9f);
    }
}

TEST (SmoothedGain, NearlyEqualTargetsStartNoRamp)
{
    kelo::SmoothedGain g (100);
    // The next float above 1 is about 1.00000012, close enough to the current target to count as
    // the same.
    g.setTarget (std::nextafter (1.0f, 2.0f));
    EXPECT_FALSE (g.isSmoothing());

    g.setTarget (0.5f);
    // Uses up 40 of the 100 steps before the same target is set again.
    for (int i = 0; i < 40; ++i)
        g.getNextValue();
    g.setTarget (0.5f);
    // The running ramp is not restarted: 60 steps remain.
    EXPECT_EQ (samplesToTarget (g, 0.5f), 60);
}

TEST (SmoothedGain, ImmediateTargetsAndResets)
{
    kelo::SmoothedGain g (100);
    g.setTarget (0.2f, true);
    EXPECT_FALSE (g.isSmoothing());
    EXPECT_EQ (g.getNextValue(), 0.2f);

    // reset (-1) keeps the length but snaps a running ramp to its target.
    g.setTarget (0.8f);
    // One step taken, so the ramp is truly under way when reset(-1) cuts it short.
    g.getNextValue();
    g.reset (-1);
    EXPECT_EQ (g.rampSteps, 100);
    EXPECT_FALSE (g.isSmoothing());
    EXPECT_EQ (g.getNextValue(), 0.8f);
    g.setTarget (0.0f);
    EXPECT_EQ (samplesToTarget (g, 0.0f), 100);

    // With no ramp length the gain jumps.
    g.reset (0);
    g.setTarget (0.7f);
    EXPECT_FALSE (g.isSmoothing());
    EXPECT_EQ (g.getNextValue(), 0.7f);
}

TEST (SmoothedGain, ProcessRampsAllChannelsAlikeAndIndependentlyOfBlockSize)
{
    const int total = 3000;
    juce::AudioBuffer<float> whole (2, total);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
            whole.setSample (ch, i, ch == 0 ? 1.0f : -0.5f);
    // A deep copy, so both gains start from the same samples but write to separate memory.
    auto split = whole;

    kelo::SmoothedGain a (1200), b (1200);
    a.setTarget (0.0f);
    b.setTarget (0.0f);

    a.process (whole);

    // The fixed seed makes the block sizes the same on every run.
    juce::Random random (7);
    for (int start = 0; start < total;)
    {
        const auto n = juce::jmin (total - start, 1 + random.nextInt (700));
        // The view refers to split's own memory from start onwards, so process() writes straight
        // into split without copying back.
        juce::AudioBuffer<float> view (split.getArrayOfWritePointers(), 2, start, n);
        b.process (view);
        start += n;
    }

    for (int i = 0; i < total; ++i)
    {
        ASSERT_EQ (whole.getSample (0, i), split.getSample (0, i)) << i;
        // Scaling by -0.5 is exact in floating point, so equality can be demanded. A gain that
        // advanced once per channel instead of once per frame would fail here.
        ASSERT_EQ (whole.getSample (1, i), -0.5f * whole.getSample (0, i)) << i;
    }

    // The first sample already has one step applied. After 600 of 1200 steps, at index 599, the
    // gain is half, and index 1199 lands exactly on 0.
    EXPECT_NEAR (whole.getSample (0, 0), 1.0f - 1.0f / 1200.0f, 1e-6f);
    EXPECT_NEAR (whole.getSample (0, 599), 0.5f, 1e-5f);
    EXPECT_EQ (whole.getSample (0, 1199), 0.0f);
    EXPECT_EQ (whole.getSample (0, 2999), 0.0f);
}

TEST (SmoothedGain, ProcessWithASteadyGainAndClearBuffers)
{
    kelo::SmoothedGain g (10);
    g.setTarget (0.5f, true);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    g.process (buffer);
    // Scaling silence changes nothing, so process() must leave the cleared mark alone.
    EXPECT_TRUE (buffer.hasBeenCleared());

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.8f, 64);
    g.process (buffer);
    EXPECT_EQ (buffer.getSample (0, 0), 0.4f);
    EXPECT_EQ (buffer.getSample (1, 63), 0.4f);

    // A ramp writes into a cleared buffer and removes its mark.
    buffer.clear();
    // Ten steps fit into the 64 samples, so the ramp is over when process() returns. The samples
    // stay 0 because the gain multiplies zeros.
    g.setTarget (1.0f);
    g.process (buffer);
    EXPECT_FALSE (buffer.hasBeenCleared());
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_FALSE (g.isSmoothing());
}

TEST (SmoothedGain, ProcessAllocatesNothing)
{
    kelo::SmoothedGain g (1200);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();

    testing_support::ScopedAllocationCounter allocations;
    for (int block = 0; block < 20; ++block)
    {
        // Blocks of 512 samples are shorter than the 1200-step ramp, so the target also changes
        // while a ramp is running.
        g.setTarget (block % 2 == 0 ? 0.25f : 1.0f);
        g.process (buffer);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

} // namespace smoothed_gain_test
