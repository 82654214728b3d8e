/*
 * Drives MIDI learn and MIDI following through the processor by hand, playing both the audio
 * thread and the message thread. A block's control changes go into handleMidi, which moves
 * ordinary parameters at once; learned bindings and parameters that write custom state wait for
 * handOverMidi. Learning takes a fixed order: switch it on, touch a parameter, run a block to arm
 * it, then send the control change that binds it. The bindings are stored as text under "MidiCCs",
 * each entry an id, a controller number and a closing semicolon, and are read back by loadMappings
 * or a new prepare.
 */
#include "VandrelFixture.h"
#include "support/AllocationCounter.h"

namespace midi_learn_processor_test
{

namespace
{
juce::MidiBuffer controlChange (int controller, int value, int channel = 1)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), 0);
    return midi;
}

struct MidiLearnFixture : VandrelFixture
{
    void SetUp() override { prepare(); }

    /** One block's MIDI as the block path hands it over. */
    /** The MIDI step of a block, inside the audio callback as the block path runs it. */
    void block (juce::MidiBuffer midi = {})
    {
        const kelo::EasyAudioProcessor::AudioCallbackScope inCallback (processor);
        processor.handleMidi (midi);
    }

    void loadText (const juce::String& text)
    {
        // Storing the text is not enough by itself here; loadMappings turns it into the bindings
        // that the blocks follow.
        state.setValue ("MidiCCs", text);
        processor.loadMappings();
    }

    float normalised (const juce::String& id) { return param (id).getValue(); }
};
} // namespace

TEST_F (MidiLearnFixture, TheNextControlChangeBindsTheParameterTouchedLast)
{
    state.setValue ("MidiLearnOnOff", true);
    map.setValue ("Amount", 10.0f); // the user touches the macro knob
    block();                         // ... and the next block arms it

    block (controlChange (20, 64));
    // The message that binds the parameter also moves it. Values are divided by 128, so 64 is
    // exactly 0.5.
    EXPECT_FLOAT_EQ (normalised ("Amount"), 0.5f);
    EXPECT_EQ (state.getValue ("MidiCCs").toString(), ""); // written on the message thread only

    processor.handOverMidi();
    EXPECT_EQ (state.getValue ("MidiCCs").toString(), "Amount : 20 ; ");

    state.setValue ("MidiLearnOnOff", false);
    state.setValue ("MidiCCOnOff", true);
    block (controlChange (20, 127, 16));
    // Learned on channel 1 but sent on 16: the channel does not matter. The top value 127 gives
    // 127 / 128, just short of 1.
    EXPECT_FLOAT_EQ (normalised ("Amount"), 0.9921875f);

    state.setValue ("MidiCCOnOff", false);
    block (controlChange (20, 0));
    EXPECT_FLOAT_EQ (normalised ("Amount"), 0.9921875f);
}

TEST_F (MidiLearnFixture, ASaveHoldsWhatWasJustLearnedAndARestoreDropsIt)
{
    const auto learn = [this] (int controller)
    {
        state.setValue ("MidiLearnOnOff", true);
        map.setValue ("Amount", 10.0f);
        block();
        block (controlChange (controller, 64));
    };
    // Reads the list out of a freshly saved tree instead of the live state. Custom values are
    // saved as JSON, hence the extra quotes in the expected text.
    const auto savedText = [this]
    {
        const auto tree = processor.saveState();
        return tree.getChildWithName (Vandrel2::StateIds::customParams)
                   .getChildWithProperty (Vandrel2::StateIds::id, "MidiCCs").getProperty (Vandrel2::StateIds::value).toString();
    };

    // Saved before the message thread's hand-over ran: the save hands it over first.
    learn (20);
    EXPECT_EQ (savedText(), "\"Amount : 20 ; \"");
    EXPECT_EQ (state.getValue ("MidiCCs").toString(), "Amount : 20 ; ");

    // Learned, then a state restored before the hand-over: the restored list stays.
    const auto restored = processor.saveState();
    // Controller 21 is still waiting for the hand-over when the state is restored. If it were not
    // dropped, the hand-over below would overwrite the restored 20.
    learn (21);
    processor.loadState (restored);
    processor.handOverMidi();
    EXPECT_EQ (state.getValue ("MidiCCs").toString(), "Amount : 20 ; ");
}

TEST_F (MidiLearnFixture, ACustomKeyArmedByTheLearnSwitchIsStoredButMovesNothing)
{
    state.setValue ("MidiLearnOnOff", true); // this change is itself the last changed id
    block();

    block (controlChange (4, 100));
    processor.handOverMidi();
    EXPECT_EQ (state.getValue ("MidiCCs").toString(), "MidiLearnOnOff : 4 ; ");
    // The learn switch keeps its value although controller 4 is now stored for it.
    EXPECT_TRUE ((bool) state.getValue ("MidiLearnOnOff"));
}

TEST_F (MidiLearnFixture, CustomStateWritingParametersMoveOnTheMessageThread)
{
    // "4. BYPASS" writes "Byp" and "5. RANDOM" rebuilds the chain: the audio
    // thread only leaves their values for the message thread.
    loadText ("Byp : 5 ; GRand : 9 ; Sequencer1_4 : 11 ; ");
    state.setValue ("MidiCCOnOff", true);
    const int randomisations = processor.getRandomisationCount();
    const auto sequencerLength = (double) state.getValue ("RLen");

    juce::MidiBuffer midi = controlChange (5, 127);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 9, 127), 1);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 11, 127), 2);
    {
        const testing_support::ScopedAllocationCounter counter;
        block (midi);
        EXPECT_EQ (counter.count(), 0u);
    }

    // After the block and before the hand-over, nothing may have changed yet, neither the
    // processor nor the custom state.
    EXPECT_FALSE (processor.isBypassed());
    EXPECT_FALSE ((bool) state.getValue ("Byp"));
    EXPECT_EQ (processor.getRandomisationCount(), randomisations);
    EXPECT_DOUBLE_EQ ((double) state.getValue ("RLen"), sequencerLength);

    processor.handOverMidi();
    EXPECT_TRUE (processor.isBypassed());
    EXPECT_TRUE ((bool) state.getValue ("Byp"));
    // A switch snaps to its end: the same 127 that leaves "Amount" just short of 1 reads as
    // exactly 1 here.
    EXPECT_FLOAT_EQ (normalised ("Byp"), 1.0f);
    EXPECT_EQ (processor.getRandomisationCount(), randomisations + 1);
    EXPECT_DOUBLE_EQ ((double) state.getValue ("RLen"), 1.0);

    // Nothing is applied twice.
    processor.handOverMidi();
    EXPECT_EQ (processor.getRandomisationCount(), randomisations + 1);
}

TEST_F (MidiLearnFixture, MalformedTextsFromAStateNeitherCrashNorMoveUnknownIds)
{
    Vandrel source;
    // Holds an unknown id, a controller number beyond 127, two ids on one controller and a last
    // entry without its semicolon. The first four are kept as mappings; only the unclosed one is
    // dropped.
    source.getCustomState().setValue ("MidiCCs", "Nope : 5 ; Amount : 300 ; Mix : 5 ; MidiLearnOnOff : 5 ; Gain : 6");
    source.getCustomState().setValue ("MidiCCOnOff", true);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);

    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (processor.getMappings().size(), 4u);

    const float gainBefore = normalised ("Gain");
    // Sends every controller number there is, so each stored entry that can be reached is reached,
    // including the unknown id's.
    for (int cc = 0; cc < 128; ++cc)
        block (controlChange (cc, 64));
    EXPECT_FLOAT_EQ (normalised ("Mix"), 0.5f);
    EXPECT_FLOAT_EQ (normalised ("Gain"), gainBefore); // its entry was never closed

    // A value of another type reads as text and yields no bindings.
    for (const auto& odd : { juce::var (42), juce::var (juce::Array<juce::var> { 1, "x" }), juce::var() })
    {
        // Loads a valid binding first, so an empty list afterwards shows that the old bindings
        // were cleared and not merely that none were added.
        loadText ("Mix : 5 ; ");
        state.setValue ("MidiCCs", odd);
        processor.loadMappings();
        EXPECT_TRUE (processor.getMappings().empty()) << odd.toString();
    }
}

TEST_F (MidiLearnFixture, PrepareReloadsTheMappings)
{
    state.setValue ("MidiCCs", "Mix : 3 ; ");
    state.setValue ("MidiCCOnOff", true);
    // No call to loadMappings here: prepare alone has to pick up the text, and then 32 / 128 gives
    // 0.25.
    prepare (44100.0, 256);

    block (controlChange (3, 32));
    EXPECT_FLOAT_EQ (normalised ("Mix"), 0.25f);
}

TEST_F (MidiLearnFixture, TheBlockMidiPathAllocatesNothing)
{
    loadText ("Amount : 1 ; Mix : 1 ; PanEnbl : 2 ; Gain : 3 ; TriggerButton : 4 ; ");
    state.setValue ("MidiCCOnOff", true);

    juce::MidiBuffer midi;
    for (int i = 0; i < 128; ++i)
    {
        // As 37 and 128 share no factor, the 128 events carry each value from 0 to 127 once. They
        // cycle through all 16 channels and controllers 1 to 5, the last of which has no binding.
        midi.addEvent (juce::MidiMessage::controllerEvent (1 + i % 16, 1 + i % 5, (i * 37) % 128), i);
        midi.addEvent (juce::MidiMessage::noteOn (1, i, (juce::uint8) 90), i);
    }

    for (bool learning : { false, true })
    {
        state.setValue ("MidiLearnOnOff", learning);
        map.setValue ("Gain", -6.0f);
        // This block runs before the counter exists, so only the four repeats after it must be
        // free of allocations. Following stays on in both passes.
        block (midi);

        const testing_support::ScopedAllocationCounter counter;
        for (int i = 0; i < 4; ++i)
            block (midi);
        EXPECT_EQ (counter.count(), 0u) << (learning ? "learning" : "following");
    }
}

} // namespace midi_learn_processor_test
