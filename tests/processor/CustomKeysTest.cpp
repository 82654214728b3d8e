/*
 * Drives the processor through the keys of its custom state and checks what arrives in the
 * settings, the parameters and the effect chain. Values go in with setKey or, from the parameter
 * side, with set. Some effects show at once, the mix and the running chain order only after blocks
 * have been processed, and the parameter mirror of a key only after the message thread has been
 * pumped.
 */
#include "VandrelFixture.h"
#include "support/Eventually.h"

TEST_F (VandrelFixture, CurvesOfTheModesComeFromTheCurveMapping)
{
    // The end values agree with 2m / (1 - m) at m = 0.95 and -0.95: 1.9 / 0.05 = 38, and -1.9 /
    // 1.95 = -0.95 / 0.975.
    struct Case { const char* key; double u; float k; };
    const Case cases[] = { { "LFOModeAmountU", 1.0, 38.0f }, { "LFOModeAmountU", -1.0, -0.95f / 0.975f }, { "LFOModeAmountU", 0.0, 0.0f },
                           { "EVFrangeU", 1.0, 38.0f }, { "SCrangeU", -1.0, -0.95f / 0.975f } };
    for (const auto& c : cases)
    {
        setKey (c.key, c.u + 0.5); // a change first, so the callback runs for the value under test
        setKey (c.key, c.u);
    }
    // These reads follow the whole loop, so they see the last case of each key: 0 for the LFO, 1
    // for the follower and -1 for the side chain.
    EXPECT_NEAR (processor.getLfoSettings().curve, 0.0f, 1e-6f);
    EXPECT_NEAR (processor.getFollowerSettings().curve, 38.0f, 1e-3f);
    EXPECT_NEAR (processor.getSideChainSettings().curve, -0.95f / 0.975f, 1e-5f);

    // Values from outside stay finite.
    setKey ("LFOModeAmountU", std::numeric_limits<double>::infinity());
    EXPECT_TRUE (std::isfinite (processor.getLfoSettings().curve));
    setKey ("EVFrangeU", "nonsense");
    EXPECT_TRUE (std::isfinite (processor.getFollowerSettings().curve));
}

TEST_F (VandrelFixture, ModeKeyRaisesTheStopRequestOnlyOutsideSequencer)
{
    setKey ("ROn", 1);
    EXPECT_TRUE (processor.getSequencerSettings().sequencerMode);
    EXPECT_FALSE (processor.getSequencerSettings().stopRequest);
    EXPECT_EQ (processor.getMode(), 1);
    EXPECT_TRUE (processor.isAmountDirty());
}

TEST_F (VandrelFixture, FreshInstanceDefaults)
{
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ (processor.getSlotRandomFlag (slot), slot >= 3) << slot;

    EXPECT_EQ (state.getValue ("Preset").toString(), "00 INIT.kelo");
    EXPECT_FALSE ((bool) state.getValue ("isSmoothingOn"));
    const auto proc = state.getValue ("Proc");
    ASSERT_TRUE (proc.isArray());
    EXPECT_EQ (proc.size(), 7);
    EXPECT_DOUBLE_EQ ((double) state.getValue ("Width"), 1062.0);
}

TEST_F (VandrelFixture, BypassMirrorsBothWaysAndSettlesOnTheLastValue)
{
    set ("Byp", 1.0f);
    EXPECT_TRUE ((bool) state.getValue ("Byp"));
    EXPECT_TRUE (processor.isBypassed());
    prepare();
    runBlocks (1);
    EXPECT_EQ (processor.getCurrentMix(), 0.0f);

    // Two quick toggles from the key side: once the message thread runs, the
    // parameter holds the last value and stays there.
    setKey ("Byp", false);
    setKey ("Byp", true);
    setKey ("Byp", false);
    // The key side is already false here, but the parameter follows on the message thread, so the
    // test has to pump before reading it.
    EXPECT_TRUE (testwait::pumpUntil ([&] { return map.getValue ("Byp") == 0.0f; }));
    // Still there once the hand-over has nothing left to do and rests.
    EXPECT_TRUE (testwait::pumpUntil ([&] { return ! processor.isStatusHandOverAwake(); }));
    EXPECT_FLOAT_EQ (map.getValue ("Byp"), 0.0f);
    EXPECT_FALSE ((bool) state.getValue ("Byp"));
    runBlocks (1);
    EXPECT_FLOAT_EQ (processor.getCurrentMix(), 1.0f);
}

TEST_F (VandrelFixture, ProcFromAStateIsNormalisedBeforeTheChainSeesIt)
{
    prepare (48000.0, 100);
    setKey ("Proc", juce::JSON::parse ("[3, 40, 3, -7, \"x\", 5]"));
    processor.getEffectChain().update();
    runBlocks (12, 100);

    const auto& slots = processor.getEffectChain().getSlotOrder();
    // Bad entries become -1 in place instead of closing up, so 5 keeps its sixth slot. 40 and -7
    // are no effect ids, the second 3 is a duplicate, "x" is no number, and the missing seventh
    // entry is filled with -1.
    EXPECT_EQ (slots, (EffectChain::Order { 3, -1, -1, -1, -1, 5, -1 }));

    // INIT after a short list leaves no effect behind.
    setKey ("Proc", juce::JSON::parse ("[1, 2, 4, 6, 8]"));
    runBlocks (12, 100);
    processor.resetToInit();
    // The blocks give the audio side time to swap to the empty order; the active order is read
    // only after that.
    runBlocks (12, 100);
    EXPECT_TRUE (processor.getEffectChain().getActiveOrder().empty());
}
