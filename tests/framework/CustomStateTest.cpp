#include "kelo/CustomState.h"
#include <gtest/gtest.h>

namespace custom_state_test
{

namespace
{
struct Recorder : kelo::CustomState::Listener
{
    explicit Recorder (std::vector<juce::String>& l, juce::String n) : log (l), name (std::move (n)) {}
    void customStateChanged (const juce::String& id, const juce::var& v) override
    {
        log.push_back (name + ":" + id + "=" + v.toString());
        if (onCall)
            onCall();
    }
    std::vector<juce::String>& log;
    juce::String name;
    std::function<void()> onCall;
};

struct CustomStateFixture : ::testing::Test
{
    kelo::CustomState state { "CPARAMSv2" };
    std::vector<juce::String> log;
    Recorder a { log, "a" }, b { log, "b" }, c { log, "c" };

    void SetUp() override
    {
        state.addEntry ("Mix", 1.0);
        state.addEntry ("Proc", "x");
        for (auto* r : { &a, &b, &c })
            state.addListener (r, "Mix");
    }
};
} // namespace

TEST_F (CustomStateFixture, NotifiesInRegistrationOrderOnlyOnRealChanges)
{
    state.setValue ("Mix", 1.0);
    EXPECT_TRUE (log.empty());

    // An int where an equal double is stored is a change of type: stored and told.
    state.setValue ("Mix", 1);
    EXPECT_TRUE (state.getValue ("Mix").isInt());
    EXPECT_EQ (log, (std::vector<juce::String> { "a:Mix=1", "b:Mix=1", "c:Mix=1" }));

    log.clear();
    state.setValue ("Nope", 3);
    EXPECT_TRUE (log.empty());
    EXPECT_TRUE (state.getValue ("Nope").isVoid());
    EXPECT_FALSE (state.hasValue ("Nope"));
}

TEST_F (CustomStateFixture, NotifyIfUnchangedKeepsTheStoredType)
{
    state.setValue ("Mix", true, true);
    EXPECT_TRUE (state.getValue ("Mix").isDouble());
    EXPECT_EQ (log.size(), 3u);

    log.clear();
    state.notify ("Mix", &b);
    EXPECT_EQ (log, (std::vector<juce::String> { "b:Mix=1.0" }));
}

TEST_F (CustomStateFixture, ListenerRemovingItselfDoesNotSkipTheNext)
{
    a.onCall = [this] { state.removeListener (&a, "Mix"); };
    state.setValue ("Mix", 0.5);
    EXPECT_EQ (log, (std::vector<juce::String> { "a:Mix=0.5", "b:Mix=0.5", "c:Mix=0.5" }));

    log.clear();
    b.onCall = [this] { state.removeListener (&c, {}); };
    state.setValue ("Mix", 0.25);
    EXPECT_EQ (log, (std::vector<juce::String> { "b:Mix=0.25" }));
}

TEST_F (CustomStateFixture, ListenerAddedDuringACallWaitsForTheNext)
{
    Recorder late { log, "late" };
    a.onCall = [&] { state.addListener (&late, "Mix"); };
    state.setValue ("Mix", 0.5);
    EXPECT_EQ (log.size(), 3u);

    log.clear();
    state.setValue ("Mix", 0.75);
    EXPECT_EQ (log.back(), "late:Mix=0.75");
}

TEST_F (CustomStateFixture, EmptyKeyRemovesFromEveryList)
{
    state.addListener (&a, "Proc");
    state.removeListener (&a, {});
    state.setValue ("Proc", "y");
    state.setValue ("Mix", 2.0);
    EXPECT_EQ (log, (std::vector<juce::String> { "b:Mix=2.0", "c:Mix=2.0" }));
}

TEST_F (CustomStateFixture, KeyListenerCallsOnceAtCreationEvenWithoutEntry)
{
    std::vector<juce::var> seen;
    {
        kelo::CustomStateListener l (state, "Missing", [&] (const juce::var& v) { seen.push_back (v); });
        kelo::CustomStateListener m (state, "Proc", [&] (const juce::var& v) { seen.push_back (v); });
        state.setValue ("Proc", "z");
    }
    state.setValue ("Proc", "after");

    ASSERT_EQ (seen.size(), 3u);
    EXPECT_TRUE (seen[0].isVoid());
    EXPECT_EQ (seen[1].toString(), "x");
    EXPECT_EQ (seen[2].toString(), "z");
}

TEST (CustomStateSavedForm, ValuesSurviveTheJsonText)
{
    kelo::CustomState state ("CPARAMSv2");
    juce::Array<juce::var> list { 1, -1, 27 };
    state.addEntry ("Proc", list);
    state.addEntry ("Mix", 0.123456789012345678);
    state.addEntry ("Name", "a \"quoted\" name");
    state.addEntry ("Flag", true);

    const auto saved = state.createSavedCopy();
    EXPECT_EQ (saved.getChild (0).getProperty ("value").toString(), "[1, -1, 27]");

    kelo::CustomState other ("CPARAMSv2");
    for (auto key : { "Proc", "Mix", "Name", "Flag" })
        other.addEntry (key, {});
    other.loadFrom (saved);

    EXPECT_TRUE (other.getValue ("Proc").isArray());
    EXPECT_EQ ((int) other.getValue ("Proc")[2], 27);
    EXPECT_NEAR ((double) other.getValue ("Mix"), 0.123456789012345, 1e-15);
    EXPECT_EQ (other.getValue ("Name").toString(), "a \"quoted\" name");
    EXPECT_TRUE (other.getValue ("Flag").isBool());
}

// juce::var calls doubles within 2.2e-16 equal; a stored value must still give way to another.
TEST (CustomStateSavedForm, ANearZeroValueIsReplacedByZero)
{
    kelo::CustomState state ("CPARAMSv2");
    state.addEntry ("Mix", 1.0e-45);
    state.addEntry ("List", juce::Array<juce::var> { 1.0e-30, 2.0 });

    state.setValue ("Mix", 0.0);
    EXPECT_EQ ((double) state.getValue ("Mix"), 0.0);

    state.setValue ("Mix", 1.0e-45);
    kelo::CustomState saved ("CPARAMSv2");
    saved.addEntry ("Mix", 0.0);
    saved.addEntry ("List", juce::Array<juce::var> { 0.0, 2.0 });
    state.loadFrom (saved.createSavedCopy());
    EXPECT_EQ ((double) state.getValue ("Mix"), 0.0);
    EXPECT_EQ ((double) state.getValue ("List")[0], 0.0);
}

} // namespace custom_state_test
