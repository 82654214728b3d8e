/*
 * Checks the three-band compressor through a harness: the parameter table and zero latency, a flat
 * response at amount 0, the lift and cut at full amount, the length of the amount's ramp, and the
 * decay after noise. Gains are measured by comparing a sine with the processed left channel at the
 * same frequency. Each case gets a fresh harness, prepared before any setting changes, so no
 * band's level state carries over.
 */
#include "EffectTestKit.h"
#include "Source/main/VCompressor.h"

namespace v_compressor_test
{

using namespace effect_test;

TEST (VCompressor, ParametersAsTheHostSeesThem)
{
    EffectHarness h (ProcessorId::Compressor);
    expectParameters (h, {
        { "OttAmt", "OTT Amount", "%", 0, 100, 0, 1, 100, true },
        { "OttGain", "OTT Gain", "dB", -20, 20, 0, 1, 0, true },
        { "OttGHi", "OTT High Band Gain", "dB", -20, 20, 0, 1, 0, false },
        { "OttGMid", "OTT Mid Band Gain", "dB", -20, 20, 0, 1, 0, false },
        { "OttGLo", "OTT Low Band Gain", "dB", -20, 20, 0, 1, 0, false },
        { "OttLmf", "OTT Low-Mid Crossover", "Hz", 30, 500, 0, 0.33f, 83.3f, false },
        { "OttMhf", "OTT Mid-High Crossover", "Hz", 1000, 10000, 0, 0.33f, 2500, false },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VCompressor, AmountZeroIsTheBandSumTimesTheOutputGain)
{
    // The crossover network stays in the path but sums to an allpass: only the gain is heard.
    constexpr double sr = 48000.0;
    // With the crossovers at their defaults of 83.3 and 2500 Hz, 50 Hz falls in the low band, 300
    // and 1000 in the middle, 5000 and 15000 in the high one.
    for (auto [gainDb, expectedDb] : { std::pair { 0.0f, 0.0 }, { -20.0f, -20.0 }, { 6.0f, 6.0 } })
        for (double f : { 50.0, 300.0, 1000.0, 5000.0, 15000.0 })
        {
            EffectHarness h (ProcessorId::Compressor);
            h.prepare (sr);
            h.set ("OttAmt", 0.0f);
            h.set ("OttGain", gainDb);
            const auto in = fixtures::sine (f, sr, (int) sr / 2, 0.5f);
            auto b = stereo (in);
            h.processInBlocks (b, 512);
            EXPECT_NEAR (fixtures::gainDbAt (in, channel (b), f, sr, (int) sr / 4), expectedDb, 0.1) << f << " Hz, " << gainDb << " dB";
        }
}

TEST (VCompressor, FullAmountLiftsQuietAndLowersLoudMaterial)
{
    constexpr double sr = 48000.0;
    // The bound's sign picks the direction: 10 means lifted by more than 10 dB, -3 means lowered
    // by more than 3 dB. The amount is left at its default of 100.
    const std::pair<float, double> cases[] = { { 0.003f, 10.0 }, { 1.0f, -3.0 } }; // input peak, bound on gain in dB
    for (auto [level, boundDb] : cases)
    {
        EffectHarness h (ProcessorId::Compressor);
        h.prepare (sr);
        const auto in = fixtures::sine (1000.0, sr, (int) sr, level);
        auto b = stereo (in);
        h.processInBlocks (b, 512);
        const auto gain = fixtures::gainDbAt (in, channel (b), 1000.0, sr, (int) sr / 2);
        if (boundDb > 0.0)
            EXPECT_GT (gain, boundDb) << level;
        else
            EXPECT_LT (gain, boundDb) << level;
    }
}

TEST (VCompressor, AmountJumpTakesAQuarterOfItsRampWithTwoChannels)
{
    for (double sr : { 44100.0, 48000.0, 96000.0 })
    {
        EffectHarness h (ProcessorId::Compressor);
        h.prepare (sr);
        h.set ("OttAmt", 0.0f);
        // The amount starts at 100, so this second of silence lets the ramp down to 0 finish
        // before the jump is timed.
        auto settle = stereo (std::vector<float> ((size_t) sr));
        h.processInBlocks (settle, 512);

        h.set ("OttAmt", 100.0f);
        auto& ramp = h.as<VCompressor>().amountRamp;
        // Four steps per sample: two per channel.
        const auto quarter = (kelo::rampSteps (sr, 0.1f) + 3) / 4;
        // One sample short of the rounded-up quarter, so steps remain: 4801 steps give 1201, and
        // 1200 samples take only 4800. The single sample after it must finish the ramp.
        auto b = stereo (std::vector<float> ((size_t) quarter - 1));
        h.process (b);
        EXPECT_TRUE (ramp.isSmoothing()) << sr;
        auto last = stereo (std::vector<float> (1));
        h.process (last);
        EXPECT_FALSE (ramp.isSmoothing()) << sr;
        EXPECT_EQ (ramp.getCurrentValue(), 1.0f) << sr;
    }
}

TEST (VCompressor, DecaysToSilenceWithoutDenormals)
{
    constexpr double sr = 48000.0;
    EffectHarness h (ProcessorId::Compressor);
    h.prepare (sr);
    // The default full amount stays on, so the decay has to win against the lift that quiet
    // material gets.
    expectDecayToSilence (h, stereo (fixtures::noise ((int) sr / 2, 5, 0.8f)), (int) sr * 3, (int) sr / 2);
}

} // namespace v_compressor_test
