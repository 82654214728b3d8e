/*
 * Builds a Vandrel whose effects come from a stub factory and checks the values it starts with,
 * what a card reset restores and what solo does. Parameter positions are read through the map as
 * normalised 0..1 values, flags and limits through the custom state. The ids under test come from
 * the names given to the stubs, so those lists and the expectations have to change together.
 */
#include "StubEffect.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include <gtest/gtest.h>

namespace effect_defaults_test
{

namespace
{
/** The delay and retro reverb as stubs with their real ids; every other effect plain. */
std::unique_ptr<VProcessor> stubFactory (int id)
{
    // The first list holds knobs, whose parameters get S, E or C added to the id, such as DelTfS;
    // the second holds plain parameters.
    if (id == Delay)
        return std::make_unique<StubEffect> (juce::StringArray { "DelMix", "DelTf", "DelTs", "DelFb" }, juce::StringArray { "DelTm" });
    if (id == RetroVerb)
        return std::make_unique<StubEffect> (juce::StringArray { "RetroVMix" }, juce::StringArray {});
    if (id == Pan)
        return std::make_unique<StubEffect> (juce::StringArray { "PanLow", "PanHigh" }, juce::StringArray { "PanShap" });
    return std::make_unique<StubEffect> (juce::StringArray {}, juce::StringArray {});
}

struct DefaultsFixture : ::testing::Test
{
    // state and map are references obtained from processor, so processor has to be declared first.
    Vandrel processor { stubFactory };
    kelo::CustomState& state = processor.getCustomState();
    const kelo::ParameterMap& map = processor.getParameterMap();

    float normalised (const juce::String& id) { return map.getParameter (id)->getValue(); }
};
} // namespace

TEST_F (DefaultsFixture, InitGivesTheDefaultPositionsFlagsAndLimits)
{
    // Default 50 % gives static 0.5 with start and end 0.1 either side; the table overrides the mix.
    EXPECT_NEAR (normalised ("DelTfC"), 0.5f, 1e-6f);
    EXPECT_NEAR (normalised ("DelTfS"), 0.4f, 1e-6f);
    EXPECT_NEAR (normalised ("DelTfE"), 0.6f, 1e-6f);
    EXPECT_NEAR (normalised ("DelMixS"), 0.0f, 1e-6f);
    EXPECT_NEAR (normalised ("DelMixE"), 1.0f, 1e-6f);
    EXPECT_NEAR (normalised ("DelTsE"), 0.09f, 1e-6f); // 9 of 0..100, clamped into the range

    EXPECT_TRUE ((bool) state.getValue ("DelMixM"));
    EXPECT_FALSE ((bool) state.getValue ("DelTfM"));
    EXPECT_FALSE ((bool) state.getValue ("DelTmR"));
    EXPECT_FALSE ((bool) state.getValue ("DelTfRM"));
    EXPECT_NEAR ((double) state.getValue ("DelTsRS"), 0.1, 1e-7);
    EXPECT_NEAR ((double) state.getValue ("DelTsRE"), 0.75, 1e-7);
    EXPECT_NEAR ((double) state.getValue ("RetroVMixRS"), 0.1, 1e-7);
    // The tight tolerance pins the stored value to the float 0.15f: widened to double it lies
    // about 6e-9 from 0.15, more than the 1e-9 allowed.
    EXPECT_NEAR ((double) state.getValue ("DelFbRS"), 0.15f, 1e-9);
    EXPECT_TRUE ((bool) state.getValue ("PanShapR"));
}

// The window is moved, not cut: 0.05 would give -0.05..0.15 and becomes 0..0.2, while 0.95 would
// give 0.85..1.05 and becomes 0.8..1.
TEST (EffectDefaults, ResetWindowStaysInsideTheRangeAtBothEnds)
{
    // 5 % and 95 % defaults: the 0.2-wide window is pushed inside 0..1.
    for (auto [def, start, end] : { std::tuple { 0.05f, 0.0f, 0.2f }, std::tuple { 0.95f, 0.8f, 1.0f } })
    {
        // def is a structured binding, which a C++17 lambda cannot capture by its plain name,
        // hence the copy.
        Vandrel p ([def = def] (int id) -> std::unique_ptr<VProcessor>
        {
            auto e = std::make_unique<StubEffect> (juce::StringArray {}, juce::StringArray {});
            if (id == Pan)
            {
                kelo::ParameterList knob;
                knob.push_back ({ { "PanWin", "Autopan Win", {}, { 0.0f, 1.0f }, def, {} }, [] (float) {} });
                e->setModulatedParameters (knob);
            }
            return e;
        });
        EXPECT_NEAR (p.getParameterMap().getParameter ("PanWinS")->getValue(), start, 1e-6f) << def;
        EXPECT_NEAR (p.getParameterMap().getParameter ("PanWinE")->getValue(), end, 1e-6f) << def;
    }
}

TEST_F (DefaultsFixture, CardResetKeepsRandomFlagsButRestoresTableLimits)
{
    state.setValue ("DelTfR", false);
    state.setValue ("DelTsRS", 0.5);
    state.setValue ("DelMixRS", 0.3);
    map.setValue ("DelTfC", 90.0f);

    // Resetting Pan leaves Delay's knob at 90 %, yet puts DelTsRS back from 0.5 to 0.1 while
    // DelMixRS keeps 0.3. The knob returns to 0.5 only when Delay itself is reset.
    processor.resetEffectParameters (Pan, 1, false);
    EXPECT_FALSE ((bool) state.getValue ("DelTfR"));
    EXPECT_NEAR ((double) state.getValue ("DelTsRS"), 0.1, 1e-7);
    EXPECT_NEAR ((double) state.getValue ("DelMixRS"), 0.3, 1e-9);
    EXPECT_NEAR (normalised ("DelTfC"), 0.9f, 1e-6f);

    processor.resetEffectParameters (Delay, 1, false);
    EXPECT_NEAR (normalised ("DelTfC"), 0.5f, 1e-6f);
    EXPECT_FALSE ((bool) state.getValue ("DelTfR"));
}

TEST_F (DefaultsFixture, SoloSwitchesOtherSlotsOffAndBackOn)
{
    processor.setPlayConfigDetails (2, 2, 48000.0, 100);
    processor.prepareToPlay (48000.0, 100);
    state.setValue ("Proc", juce::JSON::parse ("[0, -1, 3, -1, -1, 18, -1]"));

    auto run = [this] (int blocks)
    {
        juce::AudioBuffer<float> buffer (4, 100);
        juce::MidiBuffer midi;
        for (int i = 0; i < blocks; ++i)
            processor.processBlock (buffer, midi);
    };
    // A swap takes 11 blocks at this block size and rate, as the chain test shows, so the new
    // order is active after 12.
    run (12);

    // The argument is a slot index, not an effect id: slot 2 of the list above holds id 3. One
    // block is enough afterwards, as the order itself does not change.
    processor.toggleSoloSlot (2);
    run (1);
    EXPECT_FALSE (processor.getEffect (Pan)->isEnabled());
    EXPECT_TRUE (processor.getEffect (Delay)->isEnabled());
    EXPECT_FALSE (processor.getEffect (RetroVerb)->isEnabled());

    processor.toggleSoloSlot (2);
    run (1);
    EXPECT_TRUE (processor.getEffect (Pan)->isEnabled());
    EXPECT_TRUE (processor.getEffect (RetroVerb)->isEnabled());
}

} // namespace effect_defaults_test
