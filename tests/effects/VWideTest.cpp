#include "EffectTestKit.h"
#include "Source/main/VWide.h"

namespace v_wide_test
{

using namespace effect_test;

namespace
{
/** A spread at 48 kHz whose amount and crossover are set and whose ramps have arrived. */
EffectHarness spreadAt (float amount, float crossover = 100.0f, double rate = 48000.0)
{
    EffectHarness h (ProcessorId::Wide);
    h.prepare (rate, 512);
    h.set ("WidAmt", amount);
    h.set ("WidCut", crossover);
    h.effect().reset();
    return h;
}
} // namespace

TEST (VWide, ParametersAndLatency)
{
    EffectHarness h (ProcessorId::Wide);
    expectParameters (h, { { "WidAmt", "Spread Amount", "%", 0, 400, 0, 0.5f, 100, true },
                        { "WidCut", "Spread Lo Preserve", "Hz", 10, 20000, 0, 0.25f, 100, true } });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
    // 100 % sits at the middle of the knob.
    EXPECT_FLOAT_EQ (h.find ("WidAmt")->range.convertTo0to1 (100.0f), 0.5f);
}

TEST (VWide, ZeroFoldsToMono)
{
    auto h = spreadAt (0.0f);
    auto b = stereoNoise (4096, 1, 0.5f);
    const auto in = b;
    h.processInBlocks (b, 512);

    for (int i = 0; i < b.getNumSamples(); i += 97)
    {
        EXPECT_NEAR (b.getSample (0, i), b.getSample (1, i), 1.0e-6f) << i;
    }
    // The mono sum keeps the level of (left + right) / 2 at a frequency well above the crossover.
    const auto mid = fixtures::sine (3000.0, 48000.0, 8192, 0.5f);
    auto m = stereo (mid, fixtures::sine (3000.0, 48000.0, 8192, -0.5f));
    h.processInBlocks (m, 512);
    EXPECT_LT (peak (m, 4096), 1.0e-3f); // a side-only signal cancels
}

TEST (VWide, FullWidthDelaysTheRightChannelBy7Point5ms)
{
    for (double rate : { 48000.0, 96000.0 }) // whole-sample delays
    {
        // A crossover at the bottom keeps the low band out of the way.
        auto h = spreadAt (400.0f, 10.0f, rate);
        auto b = stereo (fixtures::impulse (8192, 1000));
        h.processInBlocks (b, 512);

        // A mono impulse has no side: left is the mid at -3 dB at once, right the same late.
        const auto expectedDelay = (int) (0.0075f * rate);
        const auto left = channel (b, 0), right = channel (b, 1);
        EXPECT_NEAR (fixtures::peakIndex (left), 1000, 2) << rate;
        EXPECT_NEAR (fixtures::peakIndex (right), 1000 + expectedDelay, 2) << rate;
        EXPECT_NEAR (std::abs (right[(size_t) fixtures::peakIndex (right)]), std::abs (left[(size_t) fixtures::peakIndex (left)]), 0.05f) << rate;
    }
}

TEST (VWide, NeutralKeepsTheImage)
{
    // 100 %: only the crossover's all-pass reconstruction; levels at every frequency stay.
    auto h = spreadAt (100.0f, 1000.0f);
    for (double f : { 100.0, 1000.0, 8000.0 })
    {
        const auto l = fixtures::sine (f, 48000.0, 16384, 0.5f), r = fixtures::sine (f, 48000.0, 16384, 0.25f);
        auto b = stereo (l, r);
        h.processInBlocks (b, 512);
        EXPECT_NEAR (fixtures::gainDbAt (l, channel (b, 0), f, 48000.0, 8192), 0.0, 0.05) << f;
        EXPECT_NEAR (fixtures::gainDbAt (r, channel (b, 1), f, 48000.0, 8192), 0.0, 0.05) << f;
    }
}

TEST (VWide, CrossoverHeldBelowTheRateLimit)
{
    struct Case { double rate; float set, expected; };
    for (const auto& c : { Case { 32000.0, 20000.0f, 32000.0f / 2.05f }, Case { 44100.0, 20000.0f, 20000.0f },
                           Case { 48000.0, std::numeric_limits<float>::quiet_NaN(), 100.0f } })
    {
        auto h = spreadAt (400.0f, c.set, c.rate);
        EXPECT_FLOAT_EQ (h.as<VWide>().getCrossover(), c.expected) << c.rate;
    }
}

TEST (VWide, DecaysToSilence)
{
    auto h = spreadAt (400.0f, 200.0f);
    // 0.2 s of noise, 1 s of silence, then one more block that must be exact zeros.
    expectDecayToSilence (h, stereoNoise (9600, 7, 0.8f), 48000 + 512, 512);
}

} // namespace v_wide_test
