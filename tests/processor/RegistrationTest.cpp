/*
 * Registers one stub effect with two knobs in a bare processor and checks what that leaves behind:
 * host parameters with their ids, names and order, and keys in the custom state. It then changes
 * those from outside and watches the knob, the recorded enable calls and the partner keys. The
 * tests after the first build a processor of their own, so no value carries over from one to the
 * next.
 */
#include "Source/Parameters.h"
#include "Source/EffectRegistration.h"
#include "Source/PluginHelpers.h"
#include "StubEffect.h"
#include <gtest/gtest.h>

namespace registration_test
{

namespace
{
/** A framework processor that registers one stub effect as the delay (id 3). */
struct OneEffectProcessor : kelo::EasyAudioProcessor
{
    // The enable callback only records its arguments in enables, so a test can count the calls.
    // The links are made once the parameters are in; links owns the listeners and, as a member
    // here, is destroyed before the base class.
    OneEffectProcessor() : kelo::EasyAudioProcessor (Vandrel2::getBuses(), Vandrel2::getStateFormat()), effect ({ "DelTf", "DelTs" })
    {
        kelo::ParameterList visible;
        EffectRegistration::appendEffectParameters (*this, 3, effect, visible, [this] (int id, bool on) { enables.push_back ({ id, on }); });
        kelo::ParameterList hidden;
        addParameters (visible, true, false);
        addParameters (hidden, false, true);
        EffectRegistration::linkFreeAndSyncedKeys (getCustomState(), links);
    }

    using kelo::EasyAudioProcessor::processBlock;
    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    StubEffect effect;
    juce::OwnedArray<kelo::CustomStateListener> links;
    std::vector<std::pair<int, bool>> enables;
};
} // namespace

TEST (Registration, PidSuffixes)
{
    const char* expected[] = { "DelTfS", "DelTfE", "DelTfC", "DelTfM", "DelTfU", "DelTfR", "DelTfRM", "DelTfRS", "DelTfRE" };
    for (int s = 0; s < 9; ++s)
        EXPECT_EQ (PluginHelpers::PID ("DelTf", s), expected[s]);
    // An index just past either end gives an empty string, not the bare id.
    EXPECT_TRUE (PluginHelpers::PID ("DelTf", 9).isEmpty());
    EXPECT_TRUE (PluginHelpers::PID ("DelTf", -1).isEmpty());
}

TEST (Registration, HostParametersComeInKnobOtherSwitchOrder)
{
    OneEffectProcessor p;
    juce::StringArray ids, names;
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
        {
            ids.add (ranged->getParameterID());
            names.add (ranged->getName (64));
        }

    // Each knob brings three entries in a row, the effect's own switch follows the knobs, and the
    // enable switch closes the list.
    EXPECT_EQ (ids, juce::StringArray ({ "DelTfS", "DelTfE", "DelTfC", "DelTsS", "DelTsE", "DelTsC", "StubSw", "DelEnbl" }));
    EXPECT_EQ (names[0], "Stub DelTf Start");
    EXPECT_EQ (names[2], "Stub DelTf Static");
    EXPECT_EQ (names[7], "Delay Enable");

    // The three host parameters of one knob share range and text.
    auto* s = p.getParameterMap().getParameter ("DelTfS");
    auto* c = p.getParameterMap().getParameter ("DelTfC");
    // getText takes a normalised value, so 0.25 reads as 25.0 units here.
    EXPECT_EQ (s->getText (0.25f, 32), c->getText (0.25f, 32));
    EXPECT_EQ (s->getText (0.25f, 32), "25.0 units");

    for (auto key : { "DelTfM", "DelTfU", "DelTfR", "DelTfRM", "DelTfRS", "DelTfRE", "StubSwR", "StubSwRS", "StubSwRE" })
        EXPECT_TRUE (p.getCustomState().hasValue (key)) << key;
    // A switch gets the three R keys checked above but no M key.
    EXPECT_FALSE (p.getCustomState().hasValue ("StubSwM"));
}

TEST (Registration, StartEndStaticMotionAndCurveDriveTheKnob)
{
    OneEffectProcessor p;
    auto& state = p.getCustomState();
    auto* knob = p.effect.getModulatedParameters()[0];

    // The map takes real units while the knob keeps its start normalised, so 100 arrives as 1.
    // With DelTfM on, the full amount lands on the end value, and the effect receives 20 in real
    // units.
    p.getParameterMap().setValue ("DelTfS", 100.0f);
    EXPECT_FLOAT_EQ (knob->getStart(), 1.0f);
    p.getParameterMap().setValue ("DelTfE", 20.0f);
    state.setValue ("DelTfM", true);
    knob->setAmount (1.0f);
    EXPECT_NEAR (p.effect.knobValues[0], 20.0f, 1e-4f);

    state.setValue ("DelTfU", 1.0);
    EXPECT_NEAR (knob->getCurve(), 38.0f, 1e-3f);

    p.getParameterMap().setValue ("DelEnbl", 0.0f);
    // Exactly one call also shows that neither registration nor the changes above reached the
    // callback.
    ASSERT_EQ (p.enables.size(), 1u);
    EXPECT_EQ (p.enables[0], (std::pair<int, bool> { 3, false }));
}

TEST (Registration, FreeAndSyncedKeysFollowEachOtherButNotTheirCurves)
{
    OneEffectProcessor p;
    auto& state = p.getCustomState();

    state.setValue ("DelTfM", true);
    EXPECT_TRUE ((bool) state.getValue ("DelTsM"));
    // The link works from the synced key back to the free one too.
    state.setValue ("DelTsR", false);
    EXPECT_FALSE ((bool) state.getValue ("DelTfR"));
    state.setValue ("DelTfRM", false);
    EXPECT_FALSE ((bool) state.getValue ("DelTsRM"));

    state.setValue ("DelTfU", 0.5);
    EXPECT_EQ ((double) state.getValue ("DelTsU"), 0.0);
}

} // namespace registration_test
