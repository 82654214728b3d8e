// The "Loop" effect: parameters, loop lengths (free, synced, bad tempos), the gate
// the processor drives, and the transport-stopped behaviour. The loop repeats what
// it recorded for as long as the gate is open, so it has no decay to test.
#include "EffectTestKit.h"
#include "Source/main/VRepeater.h"
#include "processor/TestPlayHead.h"
#include "processor/VandrelFixture.h"

namespace v_repeater_test
{

using namespace effect_test;

namespace
{
struct LoopFixture : ::testing::Test
{
    EffectHarness h { ProcessorId::Repeater };
    VRepeater& loop = h.as<VRepeater>();

    void SetUp() override { h.host.isPlaying = true; h.host.bpm = 120.0; }

    /** A sine through the effect with the gate opened as the processor would. */
    juce::AudioBuffer<float> run (int n, float gate)
    {
        loop.gateRamp.setTargetValue (gate);
        const auto in = fixtures::sine (440.0, h.sampleRate, n, 0.5f);
        auto b = stereo (in);
        h.processInBlocks (b, 512);
        return b;
    }
};
} // namespace

TEST_F (LoopFixture, Parameters)
{
    expectParameters (h, {
        { "ReptRepLengthFree", "Loop Length Free", "%", 0, 100, 0, 1, 50, true },
        { "ReptRepLengthSync", "Loop Length Sync", "", 0, 4, 1, 1, 4, true, { { 0.0f, "1/64" }, { 4.0f, "1/4" }, { 2.9f, "1/16" }, { 5.0f, "" } } },
        { "ReptSmooth", "Loop Smooth", "%", 0, 100, 0, 1, 25, true },
        { "ReptGain", "Loop Mix", "%", 0, 100, 0, 1, 100, true },
        { "ReptLoopLengthIsSynced", "Loop Sync", "", 0, 1, 1, 1, 1, false },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST_F (LoopFixture, LoopLengths)
{
    h.set ("ReptLoopLengthIsSynced", 0.0f);
    for (auto [percent, seconds] : { std::pair { 0.0f, 0.025f }, { 50.0f, 0.20625f }, { 100.0f, 0.75f } })
    {
        h.set ("ReptRepLengthFree", percent);
        EXPECT_NEAR (loop.engine.pendingLoopLength, seconds * 48000.0f, 0.05f) << percent;
    }

    // Changing the note value while free only stores the index.
    h.set ("ReptRepLengthSync", 0.0f);
    EXPECT_EQ (loop.syncIndex, 0u);
    EXPECT_NEAR (loop.engine.pendingLoopLength, 0.75f * 48000.0f, 0.05f);

    h.set ("ReptLoopLengthIsSynced", 1.0f);
    h.set ("ReptRepLengthSync", 4.0f);
    juce::AudioBuffer<float> b (2, 512);
    b.clear();
    h.process (b); // takes the host tempo of 120
    EXPECT_EQ (loop.engine.pendingLoopLength, 24000.0f);
    h.set ("ReptRepLengthSync", 0.0f);
    EXPECT_EQ (loop.engine.pendingLoopLength, 1500.0f);

    // Smooth fraction: 0.015 at least, 0.5 at 100 %.
    h.set ("ReptSmooth", 0.0f);
    EXPECT_EQ (loop.engine.fadeFraction, 0.015);
    h.set ("ReptSmooth", 100.0f);
    EXPECT_EQ (loop.engine.fadeFraction, 0.5);
}

TEST_F (LoopFixture, BadTempoKeepsTheLastGoodLengthAndLengthsStayInsideTheRecording)
{
    h.set ("ReptRepLengthSync", 4.0f);
    juce::AudioBuffer<float> b (2, 512);
    b.clear();
    h.host.bpm = 60.0;
    h.process (b);
    EXPECT_EQ (loop.engine.pendingLoopLength, 48000.0f);

    for (double bpm : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        h.host.bpm = bpm;
        h.process (b);
        EXPECT_EQ (loop.engine.pendingLoopLength, 48000.0f) << bpm;
        EXPECT_EQ (loop.tempo, 60.0);
    }

    // A very slow tempo asks for more than the 1.5 s recording: held at its end.
    h.host.bpm = 1.0e-6;
    h.process (b);
    EXPECT_EQ (loop.engine.pendingLoopLength, (float) loop.engine.ring.wrapLength);
}

TEST_F (LoopFixture, GateClosedIsDryOpenLoopsTheFirstStretch)
{
    h.set ("ReptLoopLengthIsSynced", 0.0f);
    h.set ("ReptRepLengthFree", 0.0f); // 1200 samples

    // Closed: the dry signal exactly.
    const auto dry = fixtures::sine (440.0, h.sampleRate, 4096, 0.5f);
    auto out = run (4096, 0.0f);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (out.getSample (0, i), dry[(size_t) i]) << i;

    // Open, at 100 % mix: after the gate's 8 ms the output repeats with the loop's period.
    out = run (48000, 1.0f);
    const int period = 1200 - 1; // the read head returns at length - 1
    loop.engine.pendingLoopLength = loop.engine.loopLength;
    for (int i = 20000; i < 20100; ++i)
        EXPECT_NEAR (out.getSample (0, i), out.getSample (0, i + 2 * period), 1e-5f) << i;
}

TEST_F (LoopFixture, StoppedTransportPassesDryTimesOneMinusMix)
{
    h.host.isPlaying = false;
    h.set ("ReptGain", 40.0f);
    const auto out = run (9600, 1.0f);
    const auto dry = fixtures::sine (440.0, h.sampleRate, 9600, 0.5f);
    for (int i = 4800; i < 9600; ++i)
        ASSERT_NEAR (out.getSample (0, i), 0.6f * dry[(size_t) i], 1e-6f) << i;

}

//==============================================================================
namespace
{
struct LoopInProcessor : VandrelFixture
{
    TestPlayHead playHead;
    VRepeater& loop = dynamic_cast<VRepeater&> (*processor.getEffect (ProcessorId::Repeater));
    void SetUp() override { processor.setPlayHead (&playHead); prepare(); }
};
} // namespace

TEST_F (LoopInProcessor, GateFollowsTheAmountChainedOrNotAndScratchIsSized)
{
    EXPECT_EQ (loop.scratchBuffer.getNumChannels(), 1);
    EXPECT_EQ (loop.scratchBuffer.getNumSamples(), 512);

    for (auto [percent, target] : { std::pair { 2.0f, 0.0f }, { 2.1f, 1.0f }, { 0.0f, 0.0f }, { 50.0f, 1.0f } })
    {
        set ("Amount", percent);
        runBlocks (1);
        EXPECT_EQ (loop.gateRamp.getTargetValue(), target) << percent;
    }
}

} // namespace v_repeater_test
