// The "Comp" effect: its parameters, a steady 12 dB overshoot taken off, the bare
// saturator at 0 dB threshold, and the dry signal at 0 % mix.
#include "EffectTestKit.h"
#include "Source/main/VSimpleCompressor.h"

namespace v_simple_compressor_test
{

using namespace effect_test;

namespace
{
struct CompFixture : ::testing::Test
{
    EffectHarness h { ProcessorId::SimpleCompressor };

    /** A constant stereo signal through the effect; returns the left output. */
    std::vector<float> run (float left, float right, int n)
    {
        auto b = stereo (std::vector<float> ((size_t) n, left), std::vector<float> ((size_t) n, right));
        h.processInBlocks (b, 512);
        return channel (b);
    }
};
} // namespace

TEST_F (CompFixture, Parameters)
{
    expectParameters (h, {
        { "SCompAmt", "Comp Amount", "%", 0, 100, 0, 1, 100, true },
        { "SCompGain", "Comp Gain", "dB", -20, 20, 0, 1, 0, true },
        { "SCompAtk", "Comp Attack", "%", 0, 100, 0, 1, 50, false },
        { "SCompRel", "Comp Release", "%", 0, 100, 0, 1, 50, false },
        { "SCompThr", "Comp Threshold", "dB", -60, 0, 0, 1, -20, false, { { -19.6f, "-20" }, { -20.0f, "-20" }, { -3.2f, "-3" } } },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST_F (CompFixture, AttackAndReleaseTimes)
{
    auto& d = h.as<VSimpleCompressor>().engine.detector;
    const struct { const char* id; float value; float seconds; } cases[] = {
        { "SCompAtk", 0.0f, 0.007f }, { "SCompAtk", 100.0f, 0.25f },
        { "SCompRel", 0.0f, 0.25f },  { "SCompRel", 100.0f, 0.007f },
    };
    for (const auto& c : cases)
    {
        h.set (c.id, c.value);
        const auto seconds = juce::String (c.id) == "SCompAtk" ? d.attackTime : d.releaseTime;
        const auto coefficient = juce::String (c.id) == "SCompAtk" ? d.attackCoefficient : d.releaseCoefficient;
        EXPECT_NEAR (seconds, c.seconds, 1e-6f) << c.id << " " << c.value;
        EXPECT_NEAR (coefficient, 1.0f - std::exp (-1.0f / (48000.0f * c.seconds)), 1e-6f);
    }
}

TEST_F (CompFixture, DcLevels)
{
    // DC 12 dB above a -20 dB threshold settles at the threshold, then passes tanh.
    const float above = juce::Decibels::decibelsToGain (-8.0f);
    const float threshold = juce::Decibels::decibelsToGain (-20.0f);
    auto out = run (above, above, 48000);
    EXPECT_NEAR (out.back(), std::tanh (threshold), 1e-4f);

    // The louder signed value decides: a large negative left is measured by the small right.
    out = run (-above, 0.01f, 96000); // long enough to release the earlier 12 dB
    EXPECT_NEAR (out.back(), std::tanh (-above), 1e-4f);

    // Threshold 0 dB, no makeup: a saturator without compression.
    h.set ("SCompThr", 0.0f);
    out = run (0.5f, 0.5f, 24000);
    EXPECT_NEAR (out.back(), std::tanh (0.5f), 1e-5f);

    // Makeup +6 dB at threshold 0: tanh (2 x).
    h.set ("SCompGain", 20.0f * std::log10 (2.0f));
    out = run (0.25f, 0.25f, 24000);
    EXPECT_NEAR (out.back(), std::tanh (0.5f), 1e-4f);
}

TEST_F (CompFixture, ZeroMixPassesTheInputAndSilenceStaysSilent)
{
    h.set ("SCompAmt", 0.0f);
    run (0.5f, 0.5f, 6000); // past the 0.12 s mix glide
    const auto in = fixtures::noise (4096, 7, 0.9f);
    auto b = stereo (in);
    h.processInBlocks (b, 512);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (b.getSample (0, i), in[(size_t) i]) << i;

    h.set ("SCompAmt", 100.0f);
    run (0.9f, 0.9f, 12000);
    const auto silence = run (0.0f, 0.0f, 48000);
    EXPECT_EQ (fixtures::peak (silence), 0.0f);
}

TEST_F (CompFixture, BlocksLongerThanPreparedAreProcessedInPieces)
{
    h.prepare (48000.0, 64);
    const auto out = run (0.5f, 0.5f, 4096); // one block of 4096 through a buffer of 64
    EXPECT_TRUE (fixtures::allFinite (out));
    EXPECT_EQ (h.as<VSimpleCompressor>().engine.gainBuffer.getNumSamples(), 64);

    expectNoAllocation (h, constant (64, 0.0f), 100);
}

} // namespace v_simple_compressor_test
