/*
 * Drives the whole processor block by block with stub effects, so that latency, gain and host
 * calls are under the test's control. SetUp prepares 48 kHz stereo with the safety stage off;
 * chain() stores an effect order and runs silence until it has settled; run() then feeds a signal
 * and collects the main output. Stub latencies are set before chain(), and publishStatus() comes
 * before the host latency is read.
 */
#include "StubEffect.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include "TestPlayHead.h"
#include <gtest/gtest.h>

namespace block_path_test
{

namespace
{
/** Stubs in place of every effect, so the chain's latency and gain can be set. */
struct BlockFixture : ::testing::Test
{
    Vandrel processor { [] (int) { return std::make_unique<StubEffect> (juce::StringArray {}, juce::StringArray {}); } };
    kelo::CustomState& state = processor.getCustomState();
    const kelo::ParameterMap& map = processor.getParameterMap();
    TestPlayHead playHead;
    static constexpr int block = 256;

    void SetUp() override
    {
        processor.setPlayHead (&playHead);
        processor.setPlayConfigDetails (2, 2, 48000.0, block);
        processor.prepareToPlay (48000.0, block);
        // Off in both the parameter map and the state, so output samples can be compared with the
        // input; the limiter tests turn the state's value on again.
        map.setValue ("Safety", 0.0f);
        state.setValue ("Safety", false);
    }

    // The cast holds because the factory above makes a StubEffect for every id.
    StubEffect& stub (int id) { return *static_cast<StubEffect*> (processor.getEffect (id)); }

    /** Processes a signal through the processor in blocks; channels 0/1 main, 2/3 side chain. */
    juce::AudioBuffer<float> run (const std::vector<float>& left, const std::vector<float>& right, int channels = 4)
    {
        const int total = (int) left.size();
        juce::AudioBuffer<float> out (2, total);
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += block)
        {
            // The last block may be short: 1000 samples end with one of 232, starting at 768.
            const int n = std::min (block, total - start);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, 0, n);
            // Processing is in place and the memory is shared by all blocks, so the previous
            // output is wiped; channels past the first two stay silent.
            view.clear();
            view.copyFrom (0, 0, left.data() + start, n);
            view.copyFrom (1, 0, right.data() + start, n);
            processor.processBlock (view, midi);
            out.copyFrom (0, start, view, 0, 0, n);
            out.copyFrom (1, start, view, 1, 0, n);
        }
        return out;
    }

    void chain (const juce::String& json, int settleBlocks = 12)
    {
        // The new order is taken up while blocks run. The default 12 blocks are 3072 samples, or
        // 64 ms at 48 kHz.
        state.setValue ("Proc", juce::JSON::parse (json));
        const std::vector<float> silence ((size_t) (block * settleBlocks), 0.0f);
        run (silence, silence);
    }

    static std::vector<float> channel (const juce::AudioBuffer<float>& b, int c)
    {
        return { b.getReadPointer (c), b.getReadPointer (c) + b.getNumSamples() };
    }
};
} // namespace

TEST_F (BlockFixture, LatencyRoundsAwayFromZeroAndBypassGivesTheDelayedInput)
{
    // The sum is 164.5, which must become 165; rounding halves to even would give 164.
    stub (Delay).latency = 64.5f;
    stub (Reverb).latency = 100.0f;
    chain ("[3, 14]");
    processor.publishStatus(); // the host hears of the latency from the message thread
    EXPECT_EQ (processor.getLatencySamples(), 165);

    map.setValue ("Byp", 1.0f);
    const auto in = fixtures::impulse (block * 4, 10);
    const auto out = run (in, in);
    // The impulse at 10 leaves 165 samples later, so bypassing keeps the timing the host was told.
    EXPECT_EQ (fixtures::peakIndex (channel (out, 0)), 175);
    EXPECT_NEAR (out.getSample (0, 175), 1.0f, 1e-5f);
}

TEST_F (BlockFixture, TheDryPathWaitsForTheLongestChainAtTheHighestRate)
{
    // Pitch+ and Pitch together wait about a quarter of a second; at 768 kHz that is
    // more than the 100,000 samples the dry path held at every rate.
    constexpr double rate = 768000.0;
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);
    // 153,600 and 38,400 samples, together the 192,000 expected below.
    stub (ShifterPlus).latency = (float) (rate * 0.2);
    stub (Shifter).latency = (float) (rate * 0.05);
    chain ("[21, 12]");
    processor.publishStatus();
    EXPECT_EQ (processor.getLatencySamples(), 192000);

    map.setValue ("Byp", 1.0f);
    // Long enough for the delayed impulse, at 192,010, to fall inside the run.
    const auto in = fixtures::impulse (200000, 10);
    const auto out = run (in, in);
    EXPECT_EQ (fixtures::peakIndex (channel (out, 0)), 192010);
    EXPECT_NEAR (out.getSample (0, 192010), 1.0f, 1e-5f);
}

TEST_F (BlockFixture, MacroAtZeroWithoutTailsReturnsTheDryPath)
{
    map.setValue ("Tails", 0.0f);
    stub (Delay).applyGain = true;
    stub (Delay).gain = 0.0f; // the wet path is silence, so any output is dry
    chain ("[3]");

    const auto in = fixtures::sine (440.0, 48000.0, 48000);
    map.setValue ("Amount", 100.0f);
    auto out = run (in, in);
    // Proves first that the wet path really is silent. Measuring from sample 24,000 leaves half a
    // second for the change to fade.
    EXPECT_LT (fixtures::rms (channel (out, 0), 24000), 0.01);

    map.setValue ("Amount", 0.0f);
    out = run (in, in);
    EXPECT_FALSE (processor.isChainActive());
    EXPECT_NEAR (fixtures::rms (channel (out, 0), 24000), fixtures::rms (in, 24000), 1e-3);
}

TEST_F (BlockFixture, LevelsAndMonoInputs)
{
    const std::vector<float> ones ((size_t) block, 1.0f), minusOnes ((size_t) block, -1.0f), halves ((size_t) block, 0.5f);
    // Opposite channels cancel to 0, so they are mixed before the level is taken; the halves below
    // give 0.5 and not 1, so the mix is an average.
    run (ones, minusOnes);
    EXPECT_NEAR (processor.getMainLevel(), 0.0f, 1e-6f);
    run (halves, halves);
    EXPECT_NEAR (processor.getMainLevel(), 0.5f, 1e-6f);

    // No side-chain bus in the buffer: silence, never the last block again.
    run (halves, halves, 2);
    EXPECT_EQ (processor.getSideChainLevel(), 0.0f);
}

TEST_F (BlockFixture, NonFiniteInputNeverReachesTheHost)
{
    state.setValue ("Safety", true);
    chain ("[0, 1]");
    map.setValue ("Amount", 50.0f);

    auto in = fixtures::sine (100.0, 48000.0, block * 8);
    // Both bad samples fall in the second block, after a block of good input has filled the
    // detectors.
    in[300] = std::numeric_limits<float>::quiet_NaN();
    in[301] = std::numeric_limits<float>::infinity();
    const auto out = run (in, in);
    EXPECT_TRUE (fixtures::allFinite (out));

    // The detectors recover: a later quiet block is still processed normally.
    const auto after = run (fixtures::sine (100.0, 48000.0, block * 8, 0.1f), fixtures::sine (100.0, 48000.0, block * 8, 0.1f));
    EXPECT_TRUE (fixtures::allFinite (after));
    EXPECT_GT (fixtures::rms (channel (after, 0), block * 4), 0.01);
}

TEST_F (BlockFixture, LimiterCeilingAndQuietGain)
{
    state.setValue ("Safety", true);
    // A quiet signal passes at 0.828 x the 2 dB make-up once the 0.12 s switch ramp is over.
    const auto quiet = fixtures::sine (1000.0, 48000.0, 48000, 0.01f);
    // Measured from half a second on, well past the ramp; the expected ratio is 0.828 x 1.259,
    // about 1.042.
    const auto q = run (quiet, quiet);
    EXPECT_NEAR (fixtures::rms (channel (q, 0), 24000) / fixtures::rms (quiet, 24000), 0.828 * std::pow (10.0, 0.1), 2e-3);

    const auto loud = fixtures::square (50.0, 48000.0, 48000, 4.0f);
    const auto out = run (loud, loud);
    // The quiet run has already used up the switch ramp, so the ceiling is checked from the first
    // sample.
    EXPECT_LE (fixtures::peak (channel (out, 0)), 0.8281f);
}

TEST_F (BlockFixture, BlockPathAllocatesNothingInAnyMode)
{
    chain ("[0, 1, 2, 3, 4, 5, 6]");
    map.setValue ("Amount", 50.0f);
    playHead.playing = true;
    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    const auto noise = fixtures::noise (block * 4);

    for (int mode = 0; mode <= 5; ++mode)
    {
        // Set before the counter starts, so that only the copying and processBlock are counted.
        state.setValue ("ROn", mode);
        state.setValue ("isSmoothingOn", mode % 2 == 1);
        const testing_support::ScopedAllocationCounter counter;
        for (int i = 0; i < 100; ++i)
        {
            // Refilled each time because the output overwrites the input; each channel gets its
            // own quarter of the noise.
            for (int c = 0; c < 4; ++c)
                buffer.copyFrom (c, 0, noise.data() + c * block, block);
            processor.processBlock (buffer, midi);
        }
        EXPECT_EQ (counter.count(), 0u) << "mode " << mode;
    }
}

TEST_F (BlockFixture, HostBlockLargerThanPreparedRunsInSlices)
{
    chain ("[0, 3]");
    map.setValue ("Amount", 60.0f);
    // 1297 samples, five prepared blocks and a rest of 17. It goes to processBlock directly, since
    // run() would cut it up first.
    const auto in = fixtures::sine (300.0, 48000.0, block * 5 + 17);
    juce::AudioBuffer<float> big (4, (int) in.size());
    big.clear();
    big.copyFrom (0, 0, in.data(), (int) in.size());
    big.copyFrom (1, 0, in.data(), (int) in.size());
    juce::MidiBuffer midi;
    processor.processBlock (big, midi);
    EXPECT_TRUE (fixtures::allFinite (big));
    // Starts at sample 1024, so the level comes from the fifth slice and the short rest.
    EXPECT_GT (fixtures::rms (channel (big, 0), block * 4), 0.1);
}

TEST_F (BlockFixture, AChainedEffectGetsTheHostRecordAgainAfterAPrepareMidPlayback)
{
    chain ("[8, 9]");
    // Setting the chain may already have caused calls, so the counts are compared with this one.
    const auto before = stub (Noise).hostInfoCalls;

    // Playing along with the tempo unchanged: nothing new for the effects ...
    playHead.playing = true;
    chain ("[8, 9]", 4);
    const auto playing = stub (Noise).hostInfoCalls;
    EXPECT_GT (playing, before);
    chain ("[8, 9]", 4);
    EXPECT_EQ (stub (Noise).hostInfoCalls, playing);

    // ... until the host prepares again in the middle of playback.
    processor.prepareToPlay (48000.0, block);
    // A single block, to show that the record arrives in the first one after the prepare; the two
    // blocks further down must add no call.
    chain ("[8, 9]", 1);
    EXPECT_EQ (stub (Noise).hostInfoCalls, playing + 1);
    // Equal counts show that the second effect in the chain was told as often as the first.
    EXPECT_EQ (stub (Tone).hostInfoCalls, stub (Noise).hostInfoCalls);
    chain ("[8, 9]", 2);
    EXPECT_EQ (stub (Noise).hostInfoCalls, playing + 1);
}

} // namespace block_path_test
