/*
 * Checks the bit crusher through a harness: its parameter table and zero latency, the curve from
 * ratio to sampling rate, the rounding at two bits, and what comes out with no mix, at the lowest
 * rate and after the input stops. Each test that runs audio builds a fresh harness, so no setting
 * or held sample carries over. Buffers are processed in place, so a test that needs its input
 * afterwards copies it first.
 */
#include "EffectTestKit.h"
#include "Source/main/VBitcrusher.h"

namespace v_bitcrusher_test
{

using namespace effect_test;

TEST (VBitcrusher, ParametersAndLatency)
{
    EffectHarness h (Bitcrusher);
    // The depth is shown in bits, counting down from 16: 13.9 still reads 3 and 14 reads 2.
    expectParameters (h, {
        { "BcDepth", "Bitcrush Crush", "", 0, 14, 1, 1, 0, true, { { 0, "16" }, { 1, "15" }, { 13.9f, "3" }, { 14, "2" } } },
        { "BcRatio", "Bitcrush Rate", "", 0, 100, 1, 1, 0, true, { { 0, "100" }, { 25, "75" }, { 100, "0" }, { 99.5f, "0.5" } } },
        { "BcMix", "Bitcrush Mix", "%", 0, 100, 0, 1, 100, true, {} },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VBitcrusher, RateFollowsTheSkewedRange)
{
    struct Case { float ratio, rate, tolerance; };
    // A straight line from 1 to 0.01 would give 0.505 at 50; the curve gives 0.166.
    for (const auto& c : { Case { 0, 1.0f, 1.0e-6f }, Case { 25, 0.470f, 1.0e-3f }, Case { 50, 0.166f, 1.0e-3f },
                           Case { 75, 0.0346f, 1.0e-4f }, Case { 100, 0.01f, 1.0e-6f } })
        EXPECT_NEAR (VBitcrusher::rateForRatio (c.ratio), c.rate, c.tolerance) << c.ratio;
}

TEST (VBitcrusher, TwoBitsQuantiseTowardZero)
{
    struct Case { float in, out; };
    // Steps are 0.25 wide and the remainder is dropped: -0.6 becomes -0.5, where rounding down
    // would give -0.75.
    for (const auto& c : { Case { 0.2f, 0.0f }, Case { -0.2f, 0.0f }, Case { 0.3f, 0.25f }, Case { -0.6f, -0.5f }, Case { 0.99f, 0.75f } })
    {
        EffectHarness h (Bitcrusher);
        h.set ("BcDepth", 14.0f);
        auto b = constant (2048, c.in);
        h.processInBlocks (b, 512);
        EXPECT_NEAR (b.getSample (0, 2047), c.out, 1.0e-6f) << c.in;
        EXPECT_NEAR (b.getSample (1, 2047), c.out, 1.0e-6f) << c.in;
    }
}

TEST (VBitcrusher, NoMixPassesTheInputUnchanged)
{
    EffectHarness h (Bitcrusher);
    h.set ("BcDepth", 14.0f);
    h.set ("BcRatio", 100.0f);
    h.set ("BcMix", 0.0f);
    juce::AudioBuffer<float> b (2, 4096);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            b.setSample (c, i, random.nextFloat() - 0.5f);
    const auto in = b;
    h.processInBlocks (b, 512);
    expectSameSamples (b, in, 512); // past the 8 ms mix ramp
}

TEST (VBitcrusher, LowestRateGlidesBetweenSamplesTakenEvery100)
{
    // A step into a reader that takes a sample every 100: no jump, a glide over a few takes.
    EffectHarness h (Bitcrusher);
    h.set ("BcRatio", 100.0f);
    h.prepare (48000.0);
    auto b = constant (4096, 0.5f);
    h.processInBlocks (b, 512);

    float largestStep = 0.0f;
    for (int i = 1; i < 4096; ++i)
        largestStep = std::max (largestStep, std::abs (b.getSample (0, i) - b.getSample (0, i - 1)));
    // A tenth of the 0.5 input step: samples held without a glide would jump by far more.
    EXPECT_LT (largestStep, 0.05f);
    EXPECT_LT (b.getSample (0, 50), 0.25f);
    EXPECT_NEAR (b.getSample (0, 4095), 0.5f, 1.0e-3f);
}

TEST (VBitcrusher, DecaysToSilence)
{
    EffectHarness h (Bitcrusher);
    h.set ("BcDepth", 6.0f);
    h.set ("BcRatio", 100.0f);
    h.set ("BcMix", 70.0f);
    expectDecayToSilence (h, stereoNoise (48000, 7), 4096, 512);
}

} // namespace v_bitcrusher_test
