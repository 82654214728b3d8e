/*
 * Checks the rules the processor base keeps for bus layouts, parameter registration, setter calls
 * and saved values. A value written through the parameter map is snapped into its range; tests
 * that count setter calls run applyAudioChanges() before they look. Custom state values go a
 * separate way and record their id without that call. Two tests derive a bare processor of their
 * own, because they need control over the parameter lists and the moment each is registered.
 */
#include "TestProcessor.h"
#include "support/Eventually.h"
#include <gtest/gtest.h>

TEST (ProcessorBase, LayoutsNeedStereoOutputMatchedByTheInput)
{
    TestProcessor p;
    using Set = juce::AudioChannelSet;
    // side is the second input bus. The first three cases change only side and stay accepted, so
    // the main pair decides. Mono in and mono out match each other and are still refused.
    struct Case { Set in, out, side; bool ok; };
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), Set::disabled(), true },
        { Set::stereo(), Set::stereo(), Set::mono(), true },
        { Set::mono(), Set::stereo(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), Set::stereo(), false },
        { Set::mono(), Set::mono(), Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = { c.in, c.side };
        layout.outputBuses = { c.out };
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.ok) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorBase, ParameterMapCoversBothTreesAndOnlyVisibleOnesReachTheHost)
{
    TestProcessor p;
    EXPECT_EQ (p.getParameterMap().getParameter ("Nope"), nullptr);
    EXPECT_NE (p.getParameterMap().getParameter ("TriggerStart"), nullptr);
    // TriggerStart is hidden: the map finds it, but the host's list does not count it. DelTs leads
    // that list although DelTf sorts before it, so the host's order is not the id order.
    EXPECT_EQ (p.getParameters().size(), 3);
    EXPECT_EQ (p.getParameters()[0]->getName (64), "DelTs name");

    p.getParameterMap().setValue ("DelTf", 1.234f);
    EXPECT_FLOAT_EQ (p.getParameterMap().getValue ("DelTf"), 1.23f);
    p.getParameterMap().setValue ("DelTf", 50.0f);
    EXPECT_FLOAT_EQ (p.getParameterMap().getValue ("DelTf"), 2.0f);
    // A NaN compares false with both ends of a range, so a clamp made of comparisons would let it
    // through. Any finite result passes here.
    p.getParameterMap().setValue ("DelTf", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (std::isfinite (p.getParameterMap().getValue ("DelTf")));
}

TEST (ProcessorBase, RegistrationMovesSettersAndKeepsTheFirstOfARepeatedId)
{
    kelo::ParameterList list;
    int firstCalls = 0, secondCalls = 0;

    struct Local : kelo::EasyAudioProcessor
    {
        Local (kelo::ParameterList& l) : kelo::EasyAudioProcessor (Vandrel2::getBuses(), Vandrel2::getStateFormat()) { addParameters (l, true, true); }
        using kelo::EasyAudioProcessor::processBlock;
        const juce::String getName() const override { return {}; }
        void prepareToPlay (double, int) override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    };

    list.push_back ({ { "Gain", "Gain", {}, { 0.0f, 1.0f }, 0.5f, {} }, [&] (float) { ++firstCalls; } });
    list.push_back ({ { "Gain", "Gain again", {}, { 0.0f, 1.0f }, 0.5f, {} }, [&] (float) { ++secondCalls; } });
    Local local (list);

    // Registration moves the setter out of the caller's list, so the same list cannot give a
    // second processor working setters.
    EXPECT_FALSE ((bool) list[0].second);
    ASSERT_NE (local.getParameterMap().getParameter ("Gain"), nullptr);
    EXPECT_EQ (local.getParameterMap().getParameter ("Gain")->getName (32), "Gain");
    local.getParameterMap().setValue ("Gain", 0.9f);
    local.applyAudioChanges();
    EXPECT_EQ (firstCalls, 1);
    EXPECT_EQ (secondCalls, 0);
}

TEST (ProcessorBase, ChangesReachSettersAndRecordTheLastChangedId)
{
    TestProcessor p;
    EXPECT_TRUE (p.getLastChangedId().isEmpty());

    // The first change after construction always reaches the setter; an equal one then does not.
    p.getParameterMap().setValue ("DelTs", 2.0f);
    p.getParameterMap().setValue ("DelTs", 2.0f);
    p.applyAudioChanges();
    EXPECT_EQ (p.calls, (std::vector<juce::String> { "DelTs" }));
    EXPECT_FLOAT_EQ (p.lastValues["DelTs"], 2.0f);
    EXPECT_EQ (p.getLastChangedId(), "DelTs");

    p.getCustomState().setValue ("Dark", true); // no callback: not recorded
    EXPECT_EQ (p.getLastChangedId(), "DelTs");
    p.getCustomState().setValue ("ROn", 3);
    EXPECT_EQ (p.getLastChangedId(), "ROn");
}

TEST (ProcessorBase, ResendCallsSettersThenCallbacksInIdOrder)
{
    TestProcessor p;
    // Drops anything recorded so far, so the list below comes from the resend alone. No value
    // changes here, yet the setters still run. Setters and callbacks are sorted as two groups:
    // Preset would sort before TriggerStart, but callbacks come after all setters. Dark has no
    // callback and is absent.
    p.calls.clear();
    p.resendAllValues();
    // Upper case sorts before lower case: "DelTf" < "DelTs" < "F12Cut" < "TriggerStart".
    EXPECT_EQ (p.calls, (std::vector<juce::String> { "DelTf", "DelTs", "F12Cut", "TriggerStart", "Preset", "ROn" }));
}

TEST (ProcessorBase, ValuesReachTheSavedStateWhenTheFlushTimerRunsDuringConstruction)
{
    // Hosts may build the processor while the message thread runs the trees'
    // flush timer; here the timer gets its chance between the two trees.
    struct Local : kelo::EasyAudioProcessor
    {
        Local (kelo::ParameterList& visible, kelo::ParameterList& hidden)
            : kelo::EasyAudioProcessor (Vandrel2::getBuses(), Vandrel2::getStateFormat())
        {
            addParameters (visible, true, false);
            // A timer of the flush timer's first period, started after it: once this one
            // has ticked, so has the flush timer, if it runs.
            struct Witness : juce::Timer
            {
                bool ticked = false;
                void timerCallback() override { ticked = true; stopTimer(); }
            } witness;
            witness.startTimer (100);
            // Runs the message loop inside the constructor, so timers can fire while only the
            // first list is registered.
            EXPECT_TRUE (testwait::pumpUntil ([&witness] { return witness.ticked; }));
            addParameters (hidden, false, true);
        }
        using kelo::EasyAudioProcessor::processBlock;
        const juce::String getName() const override { return {}; }
        void prepareToPlay (double, int) override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    };

    kelo::ParameterList visible, hidden;
    // The default 2.5 differs from its normalised form 0.25 and from 0, so only the real value
    // passes the last check.
    visible.push_back ({ { "Gain", "Gain", {}, { 0.0f, 10.0f }, 2.5f, {} }, [] (float) {} });
    hidden.push_back ({ { "Tone", "Tone", {}, { 0.0f, 10.0f }, 7.5f, {} }, [] (float) {} });
    Local local (visible, hidden);

    const auto& format = local.getStateFormat();
    const auto tree = local.saveState();
    const auto gain = tree.getChildWithName (format.params).getChildWithProperty (format.id, "Gain");
    ASSERT_TRUE (gain.isValid());
    // The fallback -1 lies outside the range, so a missing value property fails the check.
    EXPECT_EQ ((float) gain.getProperty (format.value, -1.0f), 2.5f);
}
