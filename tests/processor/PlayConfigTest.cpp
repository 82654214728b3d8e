// What the processor runs at, and what a prepareToPlay it cannot run at leaves: nothing
// sized, nothing converted, the last good preparation kept and silence until a good one.
#include "VandrelFixture.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"

namespace play_config_test
{

namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr int block = 512;

struct PlayConfig : VandrelFixture
{
    /** Blocks of a sine through the processor; the last one's output. */
    juce::AudioBuffer<float> processSine (int blocks = 1)
    {
        juce::AudioBuffer<float> buffer (4, block);
        const auto sine = fixtures::sine (440.0, 48000.0, block, 0.5f);
        juce::MidiBuffer midi;
        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, sine.data(), block);
            processor.processBlock (buffer, midi);
        }
        return buffer;
    }

    static bool isSilent (const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
            if (b.getMagnitude (c, 0, b.getNumSamples()) != 0.0f)
                return false;
        return true;
    }
};

struct Setting
{
    double rate;
    int block;
};

const Setting refused[] { { nan, block }, { inf, block }, { -inf, block }, { -44100.0, block }, { 0.0, block },
                          { 7999.99, block }, { 768000.01, block }, { 2.0e8, block }, { 1.0e9, block },
                          { 48000.0, 0 }, { 48000.0, -512 }, { 48000.0, (1 << 20) + 1 },
                          { 48000.0, std::numeric_limits<int>::max() }, { 48000.0, std::numeric_limits<int>::min() } };
} // namespace

TEST_F (PlayConfig, RatesFrom8To768kHzAndBlocksUpTo2To20Samples)
{
    for (double rate : { 8000.0, 9600.0, 44100.0, 192000.0, 768000.0 })
        for (int size : { 1, 512, 1 << 20 })
            EXPECT_TRUE (processor.isPlayConfigSupported (rate, size)) << rate << " Hz, blocks of " << size;

    for (const auto& s : refused)
        EXPECT_FALSE (processor.isPlayConfigSupported (s.rate, s.block)) << s.rate << " Hz, blocks of " << s.block;
}

TEST_F (PlayConfig, ARefusedSettingSizesNothingAndIsSilentUntilAGoodOne)
{
    // Pitch+ waits 0.2 s: the latency tells the rate the processor runs at.
    prepare (48000.0, block);
    setKey ("Proc", juce::JSON::parse ("[21]"));
    runBlocks (4);
    processor.publishStatus();
    const auto latency = processor.getLatencySamples();
    EXPECT_EQ (latency, 9600);

    for (const auto& s : refused)
    {
        SCOPED_TRACE (std::to_string (s.rate) + " Hz, blocks of " + std::to_string (s.block));
        {
            const testing_support::ScopedAllocationCounter counter;
            processor.prepareToPlay (s.rate, s.block);
            EXPECT_EQ (counter.count(), 0u);
        }
        processor.publishStatus();
        EXPECT_EQ (processor.getLatencySamples(), latency);
        EXPECT_EQ (processor.getPreparedBlockSize(), block);
        EXPECT_TRUE (isSilent (processSine()));
    }

    // A good setting sounds again once the chain's 0.2 s have passed.
    prepare (44100.0, block);
    EXPECT_FALSE (isSilent (processSine (24)));
}

TEST_F (PlayConfig, RefusedBeforeAnyPreparationItStaysAt48kHzAndSilent)
{
    setKey ("Proc", juce::JSON::parse ("[21]"));
    processor.prepareToPlay (nan, block);
    processor.publishStatus();
    EXPECT_EQ (processor.getLatencySamples(), 9600);
    EXPECT_TRUE (isSilent (processSine()));
}

} // namespace play_config_test
