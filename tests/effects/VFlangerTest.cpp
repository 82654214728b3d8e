/*
 * Checks the flanger through its audio and through the state of its engine's LFO. With the LFO
 * stopped the delay is fixed and can be measured with an impulse. With sync on, rate and phase
 * follow the host, and changes to the free rate are stored until sync goes off. Further tests
 * cover equal channels, zero mix and the decay of strong feedback.
 */
#include "EffectTestKit.h"
#include "Source/main/VFlanger.h"

namespace v_flanger_test
{

using namespace effect_test;

TEST (VFlanger, ParametersAndLatency)
{
    EffectHarness h (Flanger);
    // A sync value between two steps takes the text of the lower one: 4.5 reads "1/4", the same as
    // 4.
    expectParameters (h, {
        { "FlRatf", "Flanger Rate Free", "Hz", 0.09f, 10, 0, 0.33f, 1, true, { { 0.09f, "OFF" }, { 0.1f, "0.10" }, { 2.5f, "2.50" } } },
        { "FlRats", "Flanger Rate Sync", "", 0, 12, 1, 1, 0, true, { { 0, "4" }, { 4.5f, "1/4" }, { 12, "1/64" } } },
        { "FlDep", "Flanger Depth", "%", 0, 100, 0, 1, 50, true, {} },
        { "FlFdbk", "Flanger Feedback", "%", 0, 100, 0, 1, 20, true, {} },
        { "FlMix", "Flanger Mix", "%", 0, 100, 0, 1, 50, true, {} },
        { "FlRatm", "Flanger Sync", "", 0, 1, 1, 1, 0, false, {} },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VFlanger, StoppedLfoLetsTheDepthSetTheDelay)
{
    // 0.6 ms and 10 ms at 48 kHz.
    struct Case { float depth; int delay; };
    // 0.6 ms is 28.8 samples, rounded to 29, and 10 ms is 480. The check below allows one sample
    // either way.
    for (const auto& c : { Case { 0.0f, 29 }, Case { 100.0f, 480 } })
    {
        EffectHarness h (Flanger);
        // The lowest free rate stands for "OFF" and stops the LFO; the next shown step, 0.1 Hz,
        // runs it.
        h.set ("FlRatf", VFlanger::minFreeRate);
        h.set ("FlDep", c.depth);
        h.set ("FlFdbk", 0.0f);
        h.set ("FlMix", 100.0f);
        h.prepare (48000.0);
        EXPECT_FALSE (h.as<VFlanger>().getEngine().isLfoOn());

        // Settle the mix ramp on silence, then an impulse.
        juce::AudioBuffer<float> b (2, 4096);
        b.clear();
        h.processInBlocks (b, 512);
        b.clear();
        b.setSample (0, 0, 1.0f);
        b.setSample (1, 0, 1.0f);
        h.processInBlocks (b, 512);
        EXPECT_NEAR (loudest (b, 0, 0), c.delay, 1) << c.depth;
    }
}

TEST (VFlanger, MonoStaysMonoAndNoMixIsTheInput)
{
    for (float mix : { 0.0f, 70.0f })
    {
        EffectHarness h (Flanger);
        h.set ("FlMix", mix);
        h.set ("FlRatf", 3.0f);
        h.prepare (48000.0);
        const auto x = fixtures::noise (8192, 1);
        auto b = stereo (x);
        h.processInBlocks (b, 512);
        // From 384 samples on: while the mix ramp glides, each channel takes its own steps of it.
        for (int i = 384; i < 8192; ++i)
        {
            ASSERT_EQ (b.getSample (0, i), b.getSample (1, i)) << i;
            // Only zero mix can be compared with the input. At 70 % the test asks just that both
            // channels stay identical.
            if (mix == 0.0f)
            {
                ASSERT_EQ (b.getSample (0, i), x[(size_t) i]) << i;
            }
        }
    }
}

TEST (VFlanger, SyncKeepsTheLastGoodTempoAndOffStaysOff)
{
    EffectHarness h (Flanger);
    const auto& engine = h.as<VFlanger>().getEngine();

    // Synced before the host ever sent a usable tempo: nothing to run at, the LFO stops.
    h.host.bpm = 0.0;
    h.hostChanged();
    h.set ("FlRatm", 1.0f);
    EXPECT_FALSE (engine.isLfoOn());

    h.set ("FlRats", 4.0f); // "1/4"
    h.host.bpm = 120.0;
    h.host.ppq = 10.25;
    h.hostChanged();
    EXPECT_TRUE (engine.isLfoOn());
    // At 120 bpm two quarter notes pass each second, so the LFO runs at 2 Hz.
    EXPECT_DOUBLE_EQ (engine.getRate(), 2.0);
    // One cycle lasts one quarter note, so the position 10.25 is ten whole cycles plus a quarter
    // of the next.
    EXPECT_DOUBLE_EQ (engine.getPhase(), 0.25);

    for (double bad : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity() })
    {
        h.host.bpm = bad;
        h.hostChanged();
        EXPECT_TRUE (engine.isLfoOn()) << bad;
        EXPECT_DOUBLE_EQ (engine.getRate(), 2.0) << bad;
    }

    // "OFF" stored while synced: turning sync off keeps the LFO stopped.
    h.set ("FlRatf", VFlanger::minFreeRate);
    // The stored "OFF" must not act yet: the LFO still runs at the synced rate.
    EXPECT_TRUE (engine.isLfoOn());
    h.set ("FlRatm", 0.0f);
    EXPECT_FALSE (engine.isLfoOn());
    h.set ("FlRatf", 0.1f);
    EXPECT_TRUE (engine.isLfoOn());
    EXPECT_NEAR (engine.getRate(), 0.1, 1.0e-6);
}

TEST (VFlanger, DecaysToSilence)
{
    EffectHarness h (Flanger);
    // Far above the default of 20 %, so the echoes die away slowly and the decay is put to a
    // harder test.
    h.set ("FlFdbk", 90.0f);
    h.prepare (48000.0);
    expectDecayToSilence (h, stereoNoise (48000, 7), 8 * 48000, 512);
}

} // namespace v_flanger_test
