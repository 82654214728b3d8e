/*
 * Runs whole audio blocks through the processor and checks the amount it publishes for each source
 * that can drive it. ROn selects the source: 1 the sequencer, 2 the follower, 3 the gate, 4 the
 * LFO, and the macro when it is left at its initial value. A test sets state, parameters and the
 * play head, calls runBlock() and then reads the result. The recurring 0.001 is a floor that keeps
 * the amount just above zero and so the chain active.
 */
#include "StubEffect.h"
#include "Source/PluginProcessor.h"
#include "TestPlayHead.h"
#include <gtest/gtest.h>

namespace global_amount_test
{

namespace
{
struct AmountFixture : ::testing::Test
{
    Vandrel processor { [] (int) { return std::make_unique<StubEffect> (juce::StringArray {}, juce::StringArray {}); } };
    kelo::CustomState& state = processor.getCustomState();
    const kelo::ParameterMap& map = processor.getParameterMap();
    TestPlayHead playHead;
    int block = 480;

    void SetUp() override
    {
        processor.setPlayHead (&playHead);
        processor.setPlayConfigDetails (2, 2, 48000.0, block);
        processor.prepareToPlay (48000.0, block);
    }

    void runBlock (float level = 0.0f)
    {
        juce::AudioBuffer<float> buffer (4, block);
        buffer.clear();
        for (int c = 0; c < 4; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), level, block);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }
};
} // namespace

TEST_F (AmountFixture, MacroReachesZeroOnlyWithoutAlwaysOn)
{
    runBlock();
    EXPECT_EQ (processor.getAmount(), 0.0f);
    EXPECT_FALSE (processor.isChainActive());

    map.setValue ("AlwOn", 1.0f);
    runBlock();
    EXPECT_FLOAT_EQ (processor.getAmount(), 0.001f);
    EXPECT_TRUE (processor.isChainActive());
    // Marks an edge: set for the one block in which the chain turns active, cleared again in the
    // next.
    EXPECT_TRUE (processor.getHostInfo().fxActiveChanged);
    runBlock();
    EXPECT_FALSE (processor.getHostInfo().fxActiveChanged);
}

// Unlike the macro, the follower bottoms out at 0.001 even without AlwOn; a range start of 30 %
// then gives 0.3 on the same silence.
TEST_F (AmountFixture, FollowerOnSilenceGivesItsRangeStart)
{
    state.setValue ("ROn", 2);
    runBlock();
    EXPECT_FLOAT_EQ (processor.getAmount(), 0.001f);

    map.setValue ("EVFrangeS", 30.0f);
    runBlock();
    EXPECT_NEAR (processor.getAmount(), 0.3f, 1e-6f);
}

TEST_F (AmountFixture, GateStoppedGivesZeroUnlessAlwaysOn)
{
    state.setValue ("ROn", 3);
    runBlock();
    EXPECT_EQ (processor.getAmount(), 0.0f);
    map.setValue ("AlwOn", 1.0f);
    runBlock();
    EXPECT_FLOAT_EQ (processor.getAmount(), 0.001f);
}

TEST_F (AmountFixture, TheGateRunsTheWaveItsPendulumSwitchShows)
{
    // Off, as a fresh instance shows it: the rising ramp (wave 3), before any change.
    state.setValue ("ROn", 3);
    runBlock();
    EXPECT_FALSE (state.getValue ("TriggerPendulum"));
    EXPECT_EQ (processor.getGateDriver().lfo.getWaveform(), 3);

    state.setValue ("TriggerPendulum", true);
    runBlock();
    EXPECT_EQ (processor.getGateDriver().lfo.getWaveform(), 7);
    state.setValue ("TriggerPendulum", false);
    runBlock();
    EXPECT_EQ (processor.getGateDriver().lfo.getWaveform(), 3);
}

TEST_F (AmountFixture, SequencerPositionsInLoopPendulumAndOneShot)
{
    state.setValue ("ROn", 1);
    state.setValue ("RLoop", true);
    state.setValue ("RLen", 1.0);

    struct Step { double ppq; bool pendulum; float expected; };
    playHead.playing = true;
    playHead.ppq = 5.3;
    runBlock();
    EXPECT_TRUE (processor.getSequencerSettings().running);
    // The start snaps down from 5.3 to 5.0 and later positions count from it: (5.3 - 5.0) / 1 beat
    // gives 0.3.
    EXPECT_DOUBLE_EQ (processor.getSequencerSettings().startPosition, 5.0);
    EXPECT_NEAR (processor.getAmount(), 0.3f, 1e-5f);

    // In a loop, 7.0 is two full lengths past the start, so the phase wraps to 0 and the floor
    // shows. The pendulum runs up and back within one length: phase 0.25 gives 2 * 0.25 = 0.5
    // going up, and 0.75 gives 2 * (1 - 0.75) = 0.5 coming down.
    const Step steps[] = { { 7.0, false, 0.001f }, { 5.25, false, 0.25f }, { 5.75, true, 0.5f }, { 5.25, true, 0.5f } };
    for (const auto& s : steps)
    {
        state.setValue ("RPend", s.pendulum);
        playHead.ppq = s.ppq;
        runBlock();
        EXPECT_NEAR (processor.getAmount(), s.expected, 1e-5f) << s.ppq;
    }

    // One shot: 4 beats at 120 bpm end at 3.95 beats and stop in the next block.
    state.setValue ("RLoop", false);
    state.setValue ("RPend", false);
    state.setValue ("RLen", 4.0);
    // The ramp is full at 0.9875 of the length, so 3.9 beats give 3.9 / 3.95, about 0.987. At 3.96
    // the amount holds at 1 for that block, and running drops in the following one.
    playHead.ppq = 5.0 + 3.9;
    runBlock();
    EXPECT_NEAR (processor.getAmount(), (float) (3.9 / 4.0 / 0.9875), 1e-5f);
    playHead.ppq = 5.0 + 3.96;
    runBlock();
    EXPECT_FLOAT_EQ (processor.getAmount(), 1.0f);
    runBlock();
    EXPECT_FALSE (processor.getSequencerSettings().running);
}

TEST_F (AmountFixture, TransportFieldsAreGuarded)
{
    playHead.playing = true;
    // During a count-in ppq is held at 0 and leadIn carries the 3 beats, so position() gives 0 - 3
    // = -3.
    playHead.ppq = -3.0;
    playHead.bpm = 0.0;
    runBlock();
    EXPECT_EQ (processor.getHostInfo().ppq, 0.0);
    // How far before 0 the count-in stands is kept for the synced cycles.
    EXPECT_EQ (processor.getHostInfo().leadIn, 3.0);
    EXPECT_EQ (processor.getHostInfo().position(), -3.0);
    EXPECT_EQ (processor.getHostInfo().bpm, 100.0); // the first good tempo has not come yet
    EXPECT_TRUE (processor.getHostInfo().playingChanged);
    EXPECT_TRUE (processor.getHostInfo().newBar);

    // NaN keeps the tempo at 100, a numerator of 0 leaves 4, and a huge ppq must not yield a
    // negative bar.
    playHead.bpm = std::numeric_limits<double>::quiet_NaN();
    playHead.ppq = 1.0e300;
    playHead.numerator = 0;
    runBlock();
    EXPECT_EQ (processor.getHostInfo().bpm, 100.0);
    EXPECT_EQ (processor.getHostInfo().leadIn, 0.0);
    EXPECT_EQ (processor.getTimeSignatureNumerator(), 4);
    EXPECT_GE (processor.getHostInfo().bar, 0);

    // ppq and numerator are still out of range here, yet the valid tempo is taken: one bad field
    // does not block another.
    playHead.bpm = 90.0;
    runBlock();
    EXPECT_EQ (processor.getHostInfo().bpm, 90.0);
    EXPECT_TRUE (processor.getHostInfo().bpmChanged);
}

TEST_F (AmountFixture, LfoRandomWavePublishesInsideItsBounds)
{
    state.setValue ("ROn", 4);
    map.setValue ("LFOModeWave", 3.0f);
    // 50 blocks of 480 samples are half a second at 48 kHz. The wave is random, so bounds are
    // checked instead of a value.
    for (int i = 0; i < 50; ++i)
        runBlock();
    EXPECT_GE (processor.getAmount(), 0.0f);
    EXPECT_LE (processor.getAmount(), 1.0f);
    EXPECT_TRUE (processor.isChainActive());
}

} // namespace global_amount_test
