#include "kelo/dsp/TessolinLfo.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

namespace tessolin_lfo_test
{

using kelo::tessolin::LFO;

namespace
{
constexpr uint32_t entry (int index) { return (uint32_t) index << 24; }

std::vector<float> run (LFO& lfo, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    for (auto& v : out)
        v = lfo.nextValue();
    return out;
}
} // namespace

TEST (TessolinLfo, IncrementFromFrequencyAndSampleRate)
{
    struct Case
    {
        float hz, rate;
        uint32_t increment;
    };

    const Case cases[] = {
        { 1.0f, 44100.0f, 97391u },
        { 0.1f, 44100.0f, 9739u },
        { 0.0f, 44100.0f, 0u },
        // A whole or double period per sample folds to no motion at all.
        { 44100.0f, 44100.0f, 0u },
        { 96000.0f, 48000.0f, 0u },
        // Just above the sample rate folds back to a slow forward rate.
        { 48000.0f * (1.0f + 1.0f / 4096.0f), 48000.0f, 1u << 20 },
        // Backwards: the low 32 bits of −97391.
        { -1.0f, 44100.0f, 0u - 97391u },
    };

    for (const auto& c : cases)
    {
        LFO lfo (c.rate);
        lfo.setFrequency (c.hz);
        EXPECT_EQ (lfo.getIncrement(), c.increment) << c.hz << " Hz at " << c.rate;
    }
}

TEST (TessolinLfo, PhaseAndFrequencyAfterManySamples)
{
    LFO lfo (44100.0f);
    EXPECT_EQ (lfo.getFrequency(), 1.0f);
    EXPECT_EQ (lfo.getWaveform(), 0);

    run (lfo, 44100);
    // One second at 97391 steps per sample falls 24196 steps short of a full cycle.
    EXPECT_EQ (lfo.getPhase(), 4294943100u);

    // Backwards runs wrap through the top of the phase range.
    lfo.reset();
    lfo.setFrequency (-1.0f);
    lfo.nextValue();
    EXPECT_EQ (lfo.getPhase(), 0u - 97391u);

    // A 5 Hz sine over one second at 48 kHz has its energy at 5 Hz with full amplitude.
    LFO sine (48000.0f);
    sine.setWaveform (1);
    sine.setFrequency (5.0f);
    const auto out = run (sine, 48000);
    EXPECT_NEAR (fixtures::magnitudeAt (out.data(), 48000, 5.0, 48000.0), 1.0, 1e-3);
    EXPECT_LT (fixtures::magnitudeAt (out.data(), 48000, 10.0, 48000.0), 1e-3);
}

TEST (TessolinLfo, TableShapes)
{
    struct Probe
    {
        int waveform, index;
        float value;
    };

    const Probe probes[] = {
        { 0, 0, 0.0f }, { 0, 32, 0.5f }, { 0, 64, 1.0f }, { 0, 128, 0.0f }, { 0, 192, -1.0f }, { 0, 255, -1.0f / 64.0f }, { 0, 256, 0.0f },
        { 1, 0, 0.0f }, { 1, 64, 1.0f }, { 1, 128, 0.0f }, { 1, 192, -1.0f }, { 1, 256, 0.0f },
        { 2, 0, 1.0f }, { 2, 64, 0.0f }, { 2, 128, -1.0f }, { 2, 256, 1.0f },
        { 3, 0, -1.0f }, { 3, 255, 1.0f }, { 3, 256, -1.0f },
        { 4, 0, 1.0f }, { 4, 127, 1.0f }, { 4, 128, -1.0f }, { 4, 255, -1.0f }, { 4, 256, 1.0f },
        { 5, 0, -1.0f }, { 5, 127, 0.9754f }, { 5, 128, 1.0f }, { 5, 255, -0.9909f }, { 5, 256, -1.0f },
        { 6, 0, 0.05f }, { 6, 107, 0.05f }, { 6, 108, 0.05f }, { 6, 118, 0.525f }, { 6, 127, 0.9525f }, { 6, 128, 1.0f },
        { 6, 239, 1.0f }, { 6, 240, 1.05f }, { 6, 255, 0.1125f }, { 6, 256, -1.0f },
        { 7, 0, -1.0f }, { 7, 127, 1.0f }, { 7, 128, 1.0f }, { 7, 255, -0.984375f }, { 7, 256, -1.0f },
    };

    LFO lfo (48000.0f);
    for (const auto& p : probes)
    {
        lfo.setWaveform (p.waveform);
        EXPECT_NEAR (lfo.getTableValue (p.index), p.value, 1e-4f) << "waveform " << p.waveform << " entry " << p.index;
    }
}

TEST (TessolinLfo, InterpolatesPastTheLastEntryTowardsTheEndEntry)
{
    LFO lfo (44100.0f);
    lfo.setFrequency (0.0f);

    for (int waveform = 0; waveform < LFO::numWaveforms; ++waveform)
    {
        lfo.setWaveform (waveform);
        lfo.reset();
        lfo.advancePhase (entry (255) + (1u << 23)); // halfway from entry 255 to the end

        const auto expected = 0.5f * (lfo.getTableValue (255) + lfo.getTableValue (256));
        EXPECT_NEAR (lfo.nextValue(), expected, 1e-6f) << "waveform " << waveform;
    }

    // The end entries themselves: triangle and sine towards 0, cosine and square
    // towards +1, ramps and gate towards −1.
    const float ends[] = { 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f };
    for (int waveform = 0; waveform < LFO::numWaveforms; ++waveform)
    {
        lfo.setWaveform (waveform);
        EXPECT_NEAR (lfo.getTableValue (256), ends[waveform], 1e-6f) << "waveform " << waveform;
    }
}

TEST (TessolinLfo, ShapeAndRateChangesKeepThePhase)
{
    LFO lfo (44100.0f);
    lfo.setWaveform (1);
    run (lfo, 1000);
    const auto phase = lfo.getPhase();

    lfo.setWaveform (4);
    lfo.setFrequency (3.0f);
    EXPECT_EQ (lfo.getPhase(), phase);

    // Numbers outside 0..7 are stored but keep the square table.
    lfo.setWaveform (8);
    EXPECT_EQ (lfo.getWaveform(), 8);
    EXPECT_EQ (lfo.getTableValue (10), 1.0f);
    EXPECT_EQ (lfo.getTableValue (200), -1.0f);
    lfo.setWaveform (-1);
    EXPECT_EQ (lfo.getTableValue (200), -1.0f);
}

TEST (TessolinLfo, ZeroFrequencyHoldsTheValue)
{
    LFO lfo (48000.0f);
    lfo.setWaveform (1);
    run (lfo, 777);
    lfo.setFrequency (0.0f);

    const auto held = lfo.nextValue();
    for (auto v : run (lfo, 1000))
        ASSERT_EQ (v, held);
}

TEST (TessolinLfo, UnusableRatesFallBackInsteadOfOverflowing)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // Sample rates not above 0 or not finite run at 44100; setting one restarts the phase.
    for (float rate : { 0.0f, -48000.0f, nan, inf })
    {
        LFO constructed (rate);
        EXPECT_EQ (constructed.getSampleRate(), 44100.0f);
        EXPECT_EQ (constructed.getIncrement(), 97391u);

        LFO lfo (48000.0f);
        run (lfo, 100);
        lfo.setSampleRate (rate);
        EXPECT_EQ (lfo.getSampleRate(), 44100.0f);
        EXPECT_EQ (lfo.getPhase(), 0u);
        EXPECT_EQ (lfo.getIncrement(), 97391u);
    }

    // Frequencies that are not finite keep the last good rate.
    LFO lfo (44100.0f);
    lfo.setFrequency (0.1f);
    for (float hz : { nan, inf, -inf })
    {
        lfo.setFrequency (hz);
        EXPECT_EQ (lfo.getFrequency(), 0.1f);
        EXPECT_EQ (lfo.getIncrement(), 9739u);
    }

    // A product too large for a float keeps the last good rate; one too large for a
    // 64-bit integer has no low bits left and stops the phase.
    lfo.setFrequency (3.0e38f);
    EXPECT_EQ (lfo.getFrequency(), 0.1f);
    lfo.setFrequency (1.0e30f);
    EXPECT_EQ (lfo.getIncrement(), 0u);
}

TEST (TessolinLfo, ReadingAllocatesNothingAndStaysInRange)
{
    LFO lfo (48000.0f);
    lfo.setFrequency (1234.5f);

    for (int waveform = 0; waveform < LFO::numWaveforms; ++waveform)
    {
        lfo.setWaveform (waveform);
        testing_support::ScopedAllocationCounter allocations;
        float low = 2.0f, high = -2.0f;
        for (int i = 0; i < 20000; ++i)
        {
            const auto v = lfo.nextValue();
            low = std::min (low, v);
            high = std::max (high, v);
        }
        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_GE (low, -1.0f);
        EXPECT_LE (high, waveform == 6 ? 1.05f : 1.0f);
    }
}

} // namespace tessolin_lfo_test
