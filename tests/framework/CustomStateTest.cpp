/*
 * Pins down when kelo::CustomState calls its listeners and what its values look like after a trip
 * through saved text. The listener tests share a fixture whose three recorders write into one log,
 * so the log shows both who was called and in what order. The saved-form tests check the type and
 * the exact double beside the value, because comparing juce::var objects alone would let small
 * differences through.
 */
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
        // Runs after the entry is logged, so a callback that changes the listener list cannot hide
        // the call it was made from.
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
    // Declared before the recorders, which hold a reference to it and must not outlive it.
    std::vector<juce::String> log;
    Recorder a { log, "a" }, b { log, "b" }, c { log, "c" };

    void SetUp() override
    {
        state.addEntry ("Mix", 1.0);
        // Proc starts without listeners; the tests that need one add it themselves.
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
    // A key that was never added is ignored: setting it neither creates an entry nor calls a
    // listener.
    state.setValue ("Nope", 3);
    EXPECT_TRUE (log.empty());
    EXPECT_TRUE (state.getValue ("Nope").isVoid());
    EXPECT_FALSE (state.hasValue ("Nope"));
}

TEST_F (CustomStateFixture, NotifyIfUnchangedKeepsTheStoredType)
{
    // The third argument asks for the calls even when nothing is stored. true counts as equal to
    // the stored 1.0, so the double stays and all three recorders are still told.
    state.setValue ("Mix", true, true);
    EXPECT_TRUE (state.getValue ("Mix").isDouble());
    EXPECT_EQ (log.size(), 3u);

    log.clear();
    // With a listener given, only that one is called, and it gets the stored value.
    state.notify ("Mix", &b);
    EXPECT_EQ (log, (std::vector<juce::String> { "b:Mix=1.0" }));
}

TEST_F (CustomStateFixture, ListenerRemovingItselfDoesNotSkipTheNext)
{
    // Taking a out moves b into its place in the list, so a plain walk by index would miss b.
    a.onCall = [this] { state.removeListener (&a, "Mix"); };
    state.setValue ("Mix", 0.5);
    EXPECT_EQ (log, (std::vector<juce::String> { "a:Mix=0.5", "b:Mix=0.5", "c:Mix=0.5" }));

    log.clear();
    // a is already gone. b removes c before its turn, and c must then not be called in the round
    // under way.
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
    // Registered after a, b and c, so it is also called after them.
    EXPECT_EQ (log.back(), "late:Mix=0.75");
}

TEST_F (CustomStateFixture, EmptyKeyRemovesFromEveryList)
{
    state.addListener (&a, "Proc");
    // a is on two lists by now, and the empty key takes it off both: Proc logs nothing and Mix
    // logs only b and c.
    state.removeListener (&a, {});
    state.setValue ("Proc", "y");
    state.setValue ("Mix", 2.0);
    EXPECT_EQ (log, (std::vector<juce::String> { "b:Mix=2.0", "c:Mix=2.0" }));
}

TEST_F (CustomStateFixture, KeyListenerCallsOnceAtCreationEvenWithoutEntry)
{
    std::vector<juce::var> seen;
    {
        // Each listener calls back while it is being constructed, with a void value where the key
        // has no entry.
        kelo::CustomStateListener l (state, "Missing", [&] (const juce::var& v) { seen.push_back (v); });
        kelo::CustomStateListener m (state, "Proc", [&] (const juce::var& v) { seen.push_back (v); });
        state.setValue ("Proc", "z");
    }
    // Both listeners ended with the block, so this change must not add a fourth value to seen.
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
    // The entries start out void, so the types and values checked below can only come from the
    // saved copy.
    for (auto key : { "Proc", "Mix", "Name", "Flag" })
        other.addEntry (key, {});
    other.loadFrom (saved);

    EXPECT_TRUE (other.getValue ("Proc").isArray());
    EXPECT_EQ ((int) other.getValue ("Proc")[2], 27);
    // An exact comparison: the text has to carry enough digits to give back the same double.
    EXPECT_EQ ((double) other.getValue ("Mix"), 0.123456789012345678);
    EXPECT_EQ (other.getValue ("Name").toString(), "a \"quoted\" name");
    EXPECT_TRUE (other.getValue ("Flag").isBool());
}

// A double comes back bit for bit, as a double. Its text is JUCE's, as every
// earlier version wrote it, where that reads back exactly; where JUCE's has a
// digit too few, the shortest text that does.
TEST (CustomStateSavedForm, DoublesComeBackBitForBit)
{
    const std::pair<juce::var, const char*> texts[] = {
        { 0.5, "0.5" }, { 2.0, "2.0" }, { -16.0, "-16.0" }, { 0.25, "0.25" }, { 1.0e-7, "1.0e-7" },
        { 0.1 + 0.2, "0.30000000000000004" }, { 0.9999999999999999, "0.9999999999999999" },
        { juce::Array<juce::var> { 0.1 + 0.2, 1, -1 }, "[0.30000000000000004, 1, -1]" },
        { 3, "3" }, { true, "true" }, { "text", "\"text\"" },
    };
    for (const auto& [value, text] : texts)
    {
        EXPECT_EQ (kelo::CustomState::toSavedText (value), text);
        const auto back = kelo::CustomState::fromSavedText (text);
        EXPECT_TRUE (back.hasSameTypeAs (value)) << text;
        // The texts are compared, not the values, since var equality would accept a double that is
        // off in its last digits.
        EXPECT_EQ (kelo::CustomState::toSavedText (back), text);
    }

    // The fixed seed draws the same 20000 values on each run, so a failure can be repeated.
    juce::Random random (0xd0b1e);
    for (int i = 0; i < 20000; ++i)
    {
        // Every exponent from 1e-300 to 1e300 and every mantissa.
        const auto value = std::ldexp (random.nextDouble() + 0.5, random.nextInt ({ -990, 990 })) * (random.nextBool() ? 1.0 : -1.0);
        const auto back = kelo::CustomState::fromSavedText (kelo::CustomState::toSavedText (value));
        ASSERT_TRUE (back.isDouble()) << value;
        // The cast compares plain doubles and so avoids the tolerance of juce::var.
        ASSERT_EQ ((double) back, value) << kelo::CustomState::toSavedText (value);
    }

    // What is no JSON number on its own stays what JUCE's reader makes of it.
    for (const auto* text : { "nan", "inf", "+1.5", ".5", "1.5 2", "\"1.5\"", "[1.5]" })
    {
        // The expectation is taken from JUCE's reader itself, so odd input is held to its
        // behaviour and not to a list written here.
        const auto expected = juce::JSON::fromString (text);
        const auto back = kelo::CustomState::fromSavedText (text);
        EXPECT_TRUE (back.hasSameTypeAs (expected) && back == expected) << text;
    }
}

// juce::var calls doubles within 2.2e-16 equal; a stored value must still give way to another.
TEST (CustomStateSavedForm, ANearZeroValueIsReplacedByZero)
{
    kelo::CustomState state ("CPARAMSv2");
    state.addEntry ("Mix", 1.0e-45);
    state.addEntry ("List", juce::Array<juce::var> { 1.0e-30, 2.0 });

    state.setValue ("Mix", 0.0);
    EXPECT_EQ ((double) state.getValue ("Mix"), 0.0);

    // Brings the near-zero value back, so that loading has to replace it just as setValue did.
    // List still holds its first 1.0e-30, which covers a difference inside an array.
    state.setValue ("Mix", 1.0e-45);
    kelo::CustomState saved ("CPARAMSv2");
    saved.addEntry ("Mix", 0.0);
    saved.addEntry ("List", juce::Array<juce::var> { 0.0, 2.0 });
    state.loadFrom (saved.createSavedCopy());
    EXPECT_EQ ((double) state.getValue ("Mix"), 0.0);
    EXPECT_EQ ((double) state.getValue ("List")[0], 0.0);
}

} // namespace custom_state_test
