// The output stage at the start: a fresh or restored instance plays at its
// settings from the first sample, and the preset fade moves sample by sample.
#include "VandrelFixture.h"
#include "support/SignalFixtures.h"

namespace start_up_test
{

namespace
{
struct StartUp : VandrelFixture
{
    static constexpr int block = 512;

    /** One block of a constant level on both main channels through p; the output of channel 0. */
    static std::vector<float> constantBlock (Vandrel& p, float level)
    {
        juce::AudioBuffer<float> buffer (4, block);
        buffer.clear();
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), level, block);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + block };
    }

    std::vector<float> constantBlock (float level) { return constantBlock (processor, level); }
};
} // namespace

TEST_F (StartUp, AFreshInstanceIsLimitedFromItsFirstSample)
{
    prepare (48000.0, block);
    const auto out = constantBlock (4.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_LE (std::abs (out[(size_t) i]), 0.83f) << i;
}

TEST_F (StartUp, ARestoredOutputLevelHoldsFromTheFirstSample)
{
    set ("Safety", 0.0f);
    state.setValue ("Safety", false);
    map.setValue ("Gain", -15.0f);
    const auto blob = stateBlob();

    Vandrel restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    restored.setPlayConfigDetails (2, 2, 48000.0, block);
    restored.prepareToPlay (48000.0, block);

    const auto out = constantBlock (restored, 0.1f);
    const float expected = 0.1f * std::pow (10.0f, -15.0f / 20.0f);
    EXPECT_NEAR (out.front(), expected, 1e-4f);
    EXPECT_NEAR (out.back(), expected, 1e-4f);
}

TEST_F (StartUp, ThePresetFadeMovesSampleBySample)
{
    set ("Safety", 0.0f);
    state.setValue ("Safety", false);
    prepare (48000.0, block);
    constantBlock (0.5f);

    // 79 ms from full level to silence, a straight line across the blocks.
    processor.runBehindPresetFade ([] {});
    const int n = processor.getPresetFade().getFadeSamples();
    ASSERT_EQ (n, 3792);
    std::vector<float> out;
    while ((int) out.size() < n + block)
    {
        const auto next = constantBlock (0.5f);
        out.insert (out.end(), next.begin(), next.end());
    }
    for (int k = 1; k <= n; ++k)
        ASSERT_EQ (out[(size_t) k - 1], 0.5f * (1.0f - (float) k / (float) n)) << k;
    EXPECT_EQ (out[(size_t) n], 0.0f);
}

} // namespace start_up_test
