// The output stage at the start: a fresh or restored instance plays at its
// settings from the first sample, and the preset fade is a slope, not steps.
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

TEST_F (StartUp, ThePresetFadeRampsAcrossTheBlock)
{
    set ("Safety", 0.0f);
    state.setValue ("Safety", false);
    prepare (48000.0, block);
    constantBlock (0.5f);

    // Ten 1 ms steps of the fade towards 0 land between two blocks.
    auto& fade = processor.getPresetFade();
    fade.captureScale();
    fade.setTarget (0.0f);
    for (int i = 0; i < 10; ++i)
        fade.tick();
    const float gain = processor.getPresetFadeGain();
    ASSERT_LT (gain, 0.95f);

    const auto out = constantBlock (0.5f);
    EXPECT_NEAR (out.front(), 0.5f, 0.5f * (1.0f - gain) / 50.0f);
    EXPECT_NEAR (out.back(), 0.5f * gain, 0.5f * (1.0f - gain) / (float) block * 2.0f);
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_LE (out[i - 1] - out[i], 0.5f * (1.0f - gain) / (float) block * 1.5f) << i;
}

} // namespace start_up_test
