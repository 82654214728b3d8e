// The real effects, seven at a time, through the whole block path: in every
// modulation mode, with every knob following a moving amount and the transport
// playing, a block allocates nothing and the output stays finite.
#include "Source/PluginProcessor.h"
#include "Source/main/VProcessor.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include "TestPlayHead.h"
#include <gtest/gtest.h>

namespace real_chain_test
{

namespace
{
constexpr int block = 256;
constexpr double rate = 48000.0;

class RealChain : public ::testing::TestWithParam<const char*> {};
} // namespace

TEST_P (RealChain, AllocatesNothingAndStaysFiniteInEveryMode)
{
    Vandrel processor;
    TestPlayHead playHead;
    playHead.playing = true;
    processor.setPlayHead (&playHead);
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);

    auto& state = processor.getCustomState();
    const auto chain = juce::JSON::parse (GetParam());
    state.setValue ("Proc", chain);
    for (const auto& id : *chain.getArray())
        for (auto* knob : processor.getEffect ((int) id)->getModulatedParameters())
        {
            knob->setModulated (true);
            knob->setStart (0.0f);
            knob->setEnd (1.0f);
        }

    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    const auto noise = fixtures::noise (block * 4, 7, 0.5f);
    int blockIndex = 0;
    size_t allocations = 0;
    const auto runBlock = [&]
    {
        for (int c = 0; c < 4; ++c)
            buffer.copyFrom (c, 0, noise.data() + c * block, block);
        // The host's automation arrives from outside the block; only the block is counted.
        processor.getParameterMap().setValue ("Amount", (float) (blockIndex % 100));
        playHead.ppq = *playHead.ppq + block / rate * 2.0;
        ++blockIndex;
        const testing_support::ScopedAllocationCounter counter;
        processor.processBlock (buffer, midi);
        allocations += counter.count();
    };

    // Let the chain's fade finish and every effect take up its settings.
    for (int i = 0; i < 40; ++i)
        runBlock();

    for (int mode = 0; mode <= 5; ++mode)
    {
        state.setValue ("ROn", mode);
        runBlock(); // the mode's own first block may set itself up
        allocations = 0;
        bool finite = true;
        for (int i = 0; i < 60; ++i)
        {
            runBlock();
            finite = finite && fixtures::allFinite (buffer);
        }
        EXPECT_EQ (allocations, 0u) << GetParam() << ", mode " << mode;
        EXPECT_TRUE (finite) << GetParam() << ", mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P (Effects, RealChain,
                          ::testing::Values ("[0, 1, 2, 3, 4, 5, 6]", "[7, 8, 9, 10, 11, 12, 13]",
                                             "[14, 15, 16, 17, 18, 19, 20]", "[21, 22, 23, 24, 25, 26, 27]"));

} // namespace real_chain_test
