#include "EffectTestKit.h"
#include "Source/main/VChorus.h"

namespace v_chorus_test
{

using namespace effect_test;

TEST (VChorus, ParametersAndLatency)
{
    EffectHarness h (Chorus);
    expectParameters (h, {
        { "ChRate", "Digital Chorus Rate", "Hz", 0.1f, 10, 0, 0.33f, 1, true, {} },
        { "ChDep", "Digital Chorus Depth", "%", 0, 100, 0, 1, 50, true, {} },
        { "ChFdbk", "Digital Chorus Feedback", "%", 0, 100, 0, 1, 20, true, {} },
        { "ChMix", "Digital Chorus Mix", "%", 0, 100, 0, 1, 50, true, {} },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VChorus, NoMixIsTheInput)
{
    EffectHarness h (Chorus);
    h.set ("ChMix", 0.0f);
    h.prepare (48000.0);
    auto b = stereoNoise (8192, 1);
    const auto in = b;
    h.processInBlocks (b, 512);
    expectSameSamples (b, in);
}

TEST (VChorus, NoDepthIsAFixedEchoAtTheCentre)
{
    // 13.75 ms: 660 samples at 48 kHz, with the feedback's repeat at twice that.
    EffectHarness h (Chorus);
    h.set ("ChDep", 0.0f);
    h.set ("ChFdbk", 50.0f);
    h.set ("ChMix", 100.0f);
    h.prepare (48000.0);
    auto b = stereo (fixtures::impulse (2048));
    h.processInBlocks (b, 512);
    for (int c = 0; c < 2; ++c)
    {
        // From sample 100 on: the first 96 still carry the dry impulse while the mix ramp opens.
        EXPECT_EQ (loudest (b, c, 100), 660);
        EXPECT_EQ (loudest (b, c, 1000), 1320);
        EXPECT_NEAR (std::abs (b.getSample (c, 1320)), 0.5f * std::abs (b.getSample (c, 660)), 0.05f);
    }
}

TEST (VChorus, RightChannelRunsAQuarterCycleAhead)
{
    // At phase 0 the left delay sits at the centre and the right one at the top of its sweep.
    EffectHarness h (Chorus);
    h.set ("ChDep", 100.0f);
    h.set ("ChFdbk", 0.0f);
    h.set ("ChMix", 100.0f);
    h.set ("ChRate", 0.1f);
    h.prepare (48000.0);
    auto b = stereo (fixtures::impulse (2048));
    h.processInBlocks (b, 512);
    EXPECT_NEAR (loudest (b, 0, 100), 660, 4); // the sweep moves on a little over 660 samples
    EXPECT_NEAR (loudest (b, 1, 100), 960, 4);
}

TEST (VChorus, DecaysToSilence)
{
    EffectHarness h (Chorus);
    h.set ("ChFdbk", 90.0f);
    h.prepare (48000.0);
    expectDecayToSilence (h, stereoNoise (48000, 7), 8 * 48000, 512);
}

} // namespace v_chorus_test
