/*
 * Drives an EffectChain of stub effects block by block and checks when a requested order becomes
 * active. A test stores an order with setPendingOrder(), then update() and applyGain() run in turn
 * until the fade has passed and the swap is done. Active order, latency and the stubs' reset
 * counters are read after that. The last test covers normaliseOrder() alone, without a chain.
 */
#include "Source/EffectChain.h"
#include "StubEffect.h"
#include <gtest/gtest.h>

namespace effect_chain_test
{

namespace
{
struct ChainFixture : ::testing::Test
{
    // Members are destroyed in reverse order, so the chain goes before the effects and info it was
    // built from; keep it declared after them.
    juce::OwnedArray<VProcessor> effects;
    HostInfo info;
    std::unique_ptr<EffectChain> chain;
    juce::AudioBuffer<float> block { 2, 100 };

    void SetUp() override
    {
        for (int i = 0; i < EffectChain::numEffects; ++i)
        {
            effects.add (new StubEffect());
            effects.getLast()->prepareProcessor (48000.0, 100, 2);
        }
        chain = std::make_unique<EffectChain> (effects, &info);
    }

    StubEffect& stub (int id) { return *static_cast<StubEffect*> (effects[id]); }

    /** Runs blocks until no swap waits; returns how many blocks that took. */
    int runUntilSwapped()
    {
        // Stays 0 if nothing is pending; the cap of 1000 ends the loop if a swap never comes.
        int blocks = 0;
        while (chain->isSwapPending() && blocks < 1000)
        {
            chain->update();
            block.clear();
            chain->applyGain (block);
            ++blocks;
        }
        return blocks;
    }

    static EffectChain::Order order (std::initializer_list<int> ids)
    {
        EffectChain::Order o;
        // -1 marks an empty slot. std::copy checks no bounds, so pass at most as many ids as Order
        // has slots.
        o.fill (-1);
        std::copy (ids.begin(), ids.end(), o.begin());
        return o;
    }
};
} // namespace

TEST_F (ChainFixture, NewOrderWaitsForTheFadeAndResetsOnlyNewcomers)
{
    chain->setPendingOrder (order ({ 3, -1, 5 }));
    // The fade of 1000 samples runs in 10 blocks of 100 before the swap.
    EXPECT_EQ (runUntilSwapped(), 11);
    EXPECT_EQ (chain->getActiveOrder(), (std::vector<int> { 3, 5 }));
    EXPECT_EQ (stub (3).resets, 1);
    EXPECT_EQ (stub (3).lastInfo, &info);

    // Moving an effect to another slot keeps it running without a reset.
    chain->setPendingOrder (order ({ -1, -1, -1, -1, 5, 3, 7 }));
    runUntilSwapped();
    EXPECT_EQ (chain->getActiveOrder(), (std::vector<int> { 5, 3, 7 }));
    EXPECT_EQ (stub (3).resets, 1);
    EXPECT_EQ (stub (5).resets, 1);
    EXPECT_EQ (stub (7).resets, 1);
}

TEST_F (ChainFixture, TwoOrdersWithinOneFadeSwapOnlyTheSecond)
{
    chain->setPendingOrder (order ({ 1 }));
    chain->update();
    // Replaces the first order while its fade is under way; the reset count of 0 shows effect 1
    // never entered the chain.
    chain->setPendingOrder (order ({ 2 }));
    runUntilSwapped();
    EXPECT_EQ (chain->getActiveOrder(), (std::vector<int> { 2 }));
    EXPECT_EQ (stub (1).resets, 0);

    chain->setPendingOrder (order ({}));
    runUntilSwapped();
    EXPECT_TRUE (chain->getActiveOrder().empty());
    EXPECT_EQ (chain->getLatency(), 0);
}

TEST_F (ChainFixture, LatencyRoundsHalvesAwayFromZeroOverEnabledEffects)
{
    stub (0).latency = 2.5f;
    chain->setPendingOrder (order ({ 0 }));
    runUntilSwapped();
    EXPECT_EQ (chain->getLatency(), 3);

    // Latencies are summed first and rounded once: 1.4 + 1.4 = 2.8 gives 3, where rounding each
    // would give 2. Effect 6 is switched off, so its 100 drops out.
    stub (0).latency = 1.4f;
    stub (4).latency = 1.4f;
    stub (6).latency = 100.0f;
    chain->setPendingOrder (order ({ 0, 4, 6 }));
    runUntilSwapped();
    chain->setEnabled (6, false);
    chain->update();
    EXPECT_EQ (chain->getLatency(), 3);
}

TEST_F (ChainFixture, SwitchingAnUnchainedEffectOnlyMarksItsFlag)
{
    // Effect 9 is outside the chain, so its flag turns off while the effect stays on until a swap
    // brings it in.
    chain->setEnabled (9, false);
    chain->update();
    EXPECT_TRUE (stub (9).isEnabled());
    EXPECT_FALSE (chain->isEffectEnabledFlag (9));

    chain->setPendingOrder (order ({ 9 }));
    runUntilSwapped();
    EXPECT_FALSE (stub (9).isEnabled());
}

// A refused entry leaves -1 at its own position and later ones do not move up. 27 is accepted and
// 28 is not, a repeat keeps its first place, and the text "3", 2.5 and true do not count as ids.
TEST (EffectChainOrder, NormalisesEverythingIntoSevenSafeSlots)
{
    auto arr = [] (std::initializer_list<juce::var> v) { return juce::var (juce::Array<juce::var> (v)); };
    using O = EffectChain::Order;
    struct Case { const char* name; juce::var proc; O expected; };
    const Case cases[] = {
        { "five entries", arr ({ 1, 2, 3, 4, 5 }), O { 1, 2, 3, 4, 5, -1, -1 } },
        { "too many", arr ({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }), O { 0, 1, 2, 3, 4, 5, 6 } },
        { "out of range and repeats", arr ({ 27, 28, -5, 27, 3, -1, 3 }), O { 27, -1, -1, -1, 3, -1, -1 } },
        { "wrong types", arr ({ "3", 2.5, true, juce::var(), 4 }), O { -1, -1, -1, -1, 4, -1, -1 } },
        { "not a list", juce::var ("[1,2]"), O { -1, -1, -1, -1, -1, -1, -1 } },
        { "void", juce::var(), O { -1, -1, -1, -1, -1, -1, -1 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EffectChain::normaliseOrder (c.proc), c.expected) << c.name;
}

} // namespace effect_chain_test
