#include "ParameterTable.h"
#include "Source/main/VChorus.h"
#include "support/SignalFixtures.h"

namespace
{
juce::AudioBuffer<float> impulse (int n)
{
    juce::AudioBuffer<float> b (2, n);
    b.clear();
    b.setSample (0, 0, 1.0f);
    b.setSample (1, 0, 1.0f);
    return b;
}

} // namespace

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
    juce::AudioBuffer<float> b (2, 8192);
    b.copyFrom (0, 0, fixtures::noise (8192, 1).data(), 8192);
    b.copyFrom (1, 0, fixtures::noise (8192, 2).data(), 8192);
    const auto in = b;
    h.processInBlocks (b, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8192; ++i)
            ASSERT_EQ (b.getSample (c, i), in.getSample (c, i)) << i;
}

TEST (VChorus, NoDepthIsAFixedEchoAtTheCentre)
{
    // 13.75 ms: 660 samples at 48 kHz, with the feedback's repeat at twice that.
    EffectHarness h (Chorus);
    h.set ("ChDep", 0.0f);
    h.set ("ChFdbk", 50.0f);
    h.set ("ChMix", 100.0f);
    h.prepare (48000.0);
    auto b = impulse (2048);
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
    auto b = impulse (2048);
    h.processInBlocks (b, 512);
    EXPECT_NEAR (loudest (b, 0, 100), 660, 4); // the sweep moves on a little over 660 samples
    EXPECT_NEAR (loudest (b, 1, 100), 960, 4);
}

TEST (VChorus, DecaysToSilence)
{
    EffectHarness h (Chorus);
    h.set ("ChFdbk", 90.0f);
    h.prepare (48000.0);
    expectDecayToSilence (h, 48000, 8 * 48000);
}
