/*
 * Checks how an LFO driver turns its settings into the float behind its output pointer. The
 * fixture runs the driver one sample at a time and records what it wrote, so whole curves can be
 * checked at exact sample numbers. Rates and flags are plain fields that take effect on the next
 * run. The phase carries on from run to run until a restart or a new sample rate sets it back.
 */
#include "kelo/dsp/LfoDrivers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

namespace lfo_driver_test
{

namespace
{
/** A driver writing into its own value, with per-sample capture. */
struct GateFixture : public testing::Test
{
    // Lies outside the 0..1 of the output, so a run that left it unwritten would show.
    float value = -5.0f;
    kelo::SyncedLfoDriver driver { &value };

    std::vector<float> capture (int numSamples)
    {
        std::vector<float> out ((size_t) numSamples);
        for (auto& v : out)
        {
            // A run of one sample writes the value for the current phase and then advances, so the
            // first capture of a fresh driver is phase 0.
            driver.run (1);
            v = value;
        }
        return out;
    }

    // Starts from the current phase without rewinding, so a driver that has already played needs
    // restart() as well.
    void startOneShot (bool pendulum, float hz)
    {
        driver.setPendulum (pendulum);
        driver.loop = false;
        driver.freeRate = hz;
        driver.running = true;
    }
};
} // namespace

TEST_F (GateFixture, StartsIdleWithAPendulumAtAFifthOfAHertz)
{
    EXPECT_FALSE (driver.running);
    EXPECT_EQ (driver.output, &value);
    EXPECT_FALSE (driver.pendulum);
    EXPECT_TRUE (driver.loop);
    EXPECT_EQ (driver.lfo.getWaveform(), 7);
    EXPECT_EQ (driver.lfo.getFrequency(), 0.1f);
    EXPECT_EQ (driver.syncedRate, 0.1f);
    EXPECT_EQ (driver.freeRate, 0.2f);
    EXPECT_FALSE (driver.synced);
    EXPECT_EQ (driver.sampleRate, 44100.0f);

    // The first run picks up the free rate.
    driver.run (1);
    // The driver is still stopped here, so the rate is passed on even when nothing plays.
    EXPECT_EQ (driver.lfo.getFrequency(), 0.2f);
}

TEST_F (GateFixture, StoppedWritesExactZeroWhateverTheLoopFlag)
{
    for (bool loop : { true, false })
    {
        driver.loop = loop;
        for (auto v : capture (3000))
            ASSERT_EQ (v, 0.0f);
    }
    EXPECT_EQ (driver.lfo.getPhase(), 0u);
}

TEST_F (GateFixture, OneShotRampClimbsThenHoldsOne)
{
    startOneShot (false, 1.0f);
    const auto out = capture (50000);
    // At 1 Hz the phase moves by 2^32 / 44100 = 97391.55 per sample, cut to a whole number. The
    // sample numbers below depend on that truncation.
    EXPECT_EQ (driver.lfo.getIncrement(), 97391u);

    EXPECT_EQ (out[0], 0.0f);
    for (size_t i = 1; i <= 43927; ++i)
        ASSERT_GE (out[i], out[i - 1]) << i;
    // 43927 × 97391 is still below 255 × 2^24, so the top byte of the phase is 254. A one-shot
    // reads that entry without interpolating.
    EXPECT_NEAR (out[43927], 254.0f / 255.0f, 1e-6f);
    EXPECT_LT (out[43927], 1.0f);

    // Sample 43928 is the first whose phase reaches 255 × 2^24.
    for (size_t i = 43928; i < out.size(); ++i)
        ASSERT_EQ (out[i], 1.0f) << i;
}

TEST_F (GateFixture, OneShotPendulumRisesFallsAndHoldsZero)
{
    startOneShot (true, 1.0f);
    const auto out = capture (100000);

    // Half steps: one period up, about one period down.
    EXPECT_EQ (driver.lfo.getIncrement() >> 1, 48695u);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_EQ (*std::max_element (out.begin(), out.end()), 1.0f);
    // The phase moves by 48695 a sample here: 87856 steps stay just below 255 × 2^24 and 87857
    // pass it, which ends the fall.
    EXPECT_GT (out[87856], 0.0f);
    for (size_t i = 87857; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << i;

    // Only a restart runs it again.
    driver.restart();
    EXPECT_EQ (capture (1)[0], 0.0f);
    EXPECT_GT (capture (30000).back(), 0.5f);
}

TEST_F (GateFixture, LoopRepeatsTheInterpolatedRamp)
{
    driver.setPendulum (false);
    driver.freeRate = 2.0f;
    driver.running = true;

    const auto out = capture (44100);
    // 2 Hz at 44.1 kHz: a cycle of 22050 samples climbing from 0 to 1, then again.
    for (int k : { 0, 5512, 11025, 16537 })
    {
        EXPECT_NEAR (out[(size_t) k], (float) k / 22050.0f, 0.01f) << k;
        EXPECT_NEAR (out[(size_t) k + 22050], (float) k / 22050.0f, 0.01f) << k;
    }
    EXPECT_GT (out[21940], 0.99f);
    // The last 1/256 of each cycle interpolates down towards the end entry.
    EXPECT_LT (out[22049], 0.05f);
}

TEST_F (GateFixture, SyncedRateAndUnusableRates)
{
    driver.running = true;
    driver.synced = true;
    driver.syncedRate = 120.0f / (0.5f * 60.0f); // half a beat at 120 bpm
    driver.run (10);
    // Half a beat lasts 0.25 s, hence 4 Hz.
    EXPECT_EQ (driver.lfo.getFrequency(), 4.0f);

    // A gate length of 0 gives an infinite rate: the LFO keeps its last good one.
    driver.syncedRate = std::numeric_limits<float>::infinity();
    driver.run (512);
    EXPECT_EQ (driver.lfo.getFrequency(), 4.0f);
    driver.syncedRate = std::numeric_limits<float>::quiet_NaN();
    driver.run (512);
    EXPECT_EQ (driver.lfo.getFrequency(), 4.0f);
    EXPECT_TRUE (value >= 0.0f && value <= 1.0f);

    driver.synced = false;
    driver.run (1);
    EXPECT_EQ (driver.lfo.getFrequency(), 0.2f);
}

TEST_F (GateFixture, BlockLengthDoesNotChangeTheResult)
{
    float other = 0.0f;
    kelo::SyncedLfoDriver chunked (&other);

    for (auto* d : { &driver, &chunked })
    {
        d->setPendulum (true);
        d->freeRate = 3.0f;
        d->running = true;
    }

    const unsigned blocks[] = { 1, 511, 64, 2048, 7, 333 };
    for (auto n : blocks)
    {
        capture ((int) n);
        // A run of n leaves the value of its last sample, so it must equal the last of n
        // single-sample runs exactly.
        chunked.run (n);
        EXPECT_EQ (other, value);
    }
}

TEST_F (GateFixture, SampleRateIsStoredAsGivenAndRestartsThePhase)
{
    driver.running = true;
    driver.freeRate = 1.0f;
    capture (100);

    driver.setSampleRate (48000.0f);
    EXPECT_EQ (driver.sampleRate, 48000.0f);
    EXPECT_EQ (driver.lfo.getPhase(), 0u);

    driver.setSampleRate (0.0f);
    EXPECT_EQ (driver.sampleRate, 0.0f);
    // The LFO falls back to 44100 instead of keeping 48000, while the driver's own field holds the
    // number it was given.
    EXPECT_EQ (driver.lfo.getSampleRate(), 44100.0f);
    driver.run (1);
    EXPECT_EQ (driver.lfo.getIncrement(), 97391u);

    driver.setSampleRate (-1.0f);
    EXPECT_EQ (driver.sampleRate, -1.0f);
    EXPECT_EQ (driver.lfo.getSampleRate(), 44100.0f);
}

TEST_F (GateFixture, RunAllocatesNothing)
{
    driver.running = true;
    testing_support::ScopedAllocationCounter allocations;
    for (bool loop : { true, false })
    {
        driver.loop = loop;
        driver.run (4096);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

TEST (LfoDriver, HoldsASineAtATenthOfAHertz)
{
    float value = 0.25f;
    const kelo::LfoDriver driver (&value);

    EXPECT_EQ (driver.output, &value);
    EXPECT_EQ (driver.lfo.getWaveform(), 1);
    EXPECT_EQ (driver.lfo.getFrequency(), 0.1f);
    EXPECT_EQ (driver.lfo.getIncrement(), 9739u);
    EXPECT_EQ (driver.syncedRate, 0.1f);
    EXPECT_EQ (driver.freeRate, 0.1f);
    EXPECT_FALSE (driver.synced);
    EXPECT_EQ (driver.sampleRate, 44100.0f);
    // Construction does not write through the pointer, so the caller's value survives until the
    // first run.
    EXPECT_EQ (value, 0.25f);
}

} // namespace lfo_driver_test
