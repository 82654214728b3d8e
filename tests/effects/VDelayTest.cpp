/*
 * Drives the delay through the effect harness and checks its parameter table, echo time, tempo
 * sync, dry pass-through, the two kinds of reset and the decay of the tail. The fixture sets up a
 * single echo, so its time can be checked to the sample. Settings and host tempo go in through the
 * harness, and results are read either from the processed audio or from the target of the engine's
 * delay-time ramp.
 */
#include "EffectTestKit.h"
#include "Source/main/VDelay.h"

namespace v_delay_test
{

using namespace effect_test;

namespace
{
/** 48 kHz, free time, no feedback, echo only: one impulse gives one echo. */
struct DelayFixture : ::testing::Test
{
    EffectHarness h { ProcessorId::Delay };

    void SetUp() override
    {
        h.set ("DelTm", 0.0f);
        h.set ("DelFb", 0.0f);
        h.set ("DelMix", 100.0f);
        h.effect().reset();
    }

    // Reads where the ramp is heading, not where it is, so a new delay time shows at once without
    // processing any audio.
    float target (int channel) { return h.as<VDelay>().getEngine().getDelayTimeRamp (channel).getTargetValue(); }
};

int firstSound (const juce::AudioBuffer<float>& b, int channel)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (b.getSample (channel, i) != 0.0f)
            return i;
    return -1;
}
} // namespace

TEST (VDelay, ParametersAndLatency)
{
    EffectHarness h (ProcessorId::Delay);
    expectParameters (h, {
        { "DelTf", "Delay Length Free", "s", 0.01f, 2.0f, 0.0f, 0.5f, 0.25f, true },
        { "DelTs", "Delay Length Sync", "", 0.0f, 12.0f, 1.0f, 1.0f, 0.0f, true,
          { { 0.0f, "1/64" }, { 4.99f, "1/8T" }, { 8.0f, "1/4" }, { 12.0f, "4" }, { 13.0f, "" } } },
        { "DelFb", "Delay Feedback", "%", 0.0f, 100.0f, 0.0f, 1.0f, 50.0f, true },
        { "DelTone", "Delay Tone", "%", -100.0f, 100.0f, 0.0f, 1.0f, 0.0f, true },
        { "DelMix", "Delay Mix", "%", 0.0f, 100.0f, 0.0f, 1.0f, 50.0f, true },
        { "DelTm", "Delay Sync", "", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
        { "DelMode", "Delay Ping-Pong", "", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST_F (DelayFixture, EchoArrivesAtTheFreeTimeLessOneSample)
{
    // The default length of 0.25 s is 12000 samples at 48 kHz, less one.
    EXPECT_EQ (target (0), 11999.0f);
    EXPECT_EQ (target (1), 11999.0f);

    // Must be longer than 11999 samples, or the echo would fall outside the buffer.
    auto buffer = stereo (fixtures::impulse (13000));
    h.processInBlocks (buffer, 512);
    EXPECT_EQ (firstSound (buffer, 0), 11999);
    EXPECT_EQ (firstSound (buffer, 1), 11999);
}

TEST_F (DelayFixture, SyncedTimeFollowsGoodTempiOnlyAndStaysOnTheLine)
{
    h.set ("DelTs", 8.0f); // 1/4
    h.set ("DelTm", 1.0f);

    struct Step { double bpm; float expected; };
    // The rows run in order on one effect, so the unusable tempi depend on the 60 bpm row before
    // them. A quarter note lasts 60 / bpm seconds: 120 bpm gives 0.5 s, 24000 samples less one. At
    // 1 bpm it would last 60 s, which is cut to 10 s, or 480000 samples.
    const Step steps[] = {
        { 120.0, 23999.0f }, { 60.0, 47999.0f },
        // Unusable tempi keep the last good one.
        { 0.0, 47999.0f }, { -120.0, 47999.0f }, { std::numeric_limits<double>::quiet_NaN(), 47999.0f },
        { std::numeric_limits<double>::infinity(), 47999.0f },
        // Absurd tempi: the time is held between one sample and the ten-second line.
        { 1.0e9, 1.0f }, { 1.0, 480000.0f },
    };
    for (const auto& s : steps)
    {
        h.host.bpm = s.bpm;
        h.hostChanged();
        EXPECT_NEAR (target (0), s.expected, 0.01f) << s.bpm;
    }

    // Free time stored while synced, glided to when sync goes off.
    h.set ("DelTf", 0.5f);
    EXPECT_NEAR (target (0), 480000.0f, 0.01f);
    h.set ("DelTm", 0.0f);
    EXPECT_NEAR (target (0), 23999.0f, 0.01f);
}

TEST_F (DelayFixture, ZeroMixPassesTheInput)
{
    h.set ("DelMix", 0.0f);
    h.set ("DelFb", 80.0f);
    // The comparison starts at sample 0, so the mix has to be at zero before the first block.
    h.effect().reset();
    const auto in = stereo (fixtures::noise (20000, 3));
    auto out = in;
    h.processInBlocks (out, 512);
    for (int i = 0; i < in.getNumSamples(); ++i)
        ASSERT_FLOAT_EQ (out.getSample (0, i), in.getSample (0, i)) << i;
}

TEST_F (DelayFixture, ActivationKeepsTheEchoesReinsertionSilencesThem)
{
    for (bool reinsert : { false, true })
    {
        // The impulse leaves this buffer before its echo is due. The echo then falls at 11999 -
        // 6000 = 5999 in the silent buffer that follows, inside its 7000 samples.
        auto first = stereo (fixtures::impulse (6000));
        h.processInBlocks (first, 512);
        reinsert ? h.effect().reset() : h.effect().resetOnActivation();
        juce::AudioBuffer<float> rest (2, 7000);
        rest.clear();
        h.processInBlocks (rest, 512);
        EXPECT_EQ (rest.getMagnitude (0, 7000) > 0.0f, ! reinsert) << reinsert;
        h.effect().reset();
    }
}

TEST (VDelay, TailDecaysToSilence)
{
    EffectHarness h (ProcessorId::Delay);
    h.set ("DelMode", 1.0f); // ping-pong: half the loss per echo of stereo
    expectDecayToSilence (h, stereo (fixtures::noise (h.blockSize * 20, 7, 0.9f)), 48000 * 10, 4800);
}

} // namespace v_delay_test
