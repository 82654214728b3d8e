/*
 * Drives kelo::MidiLearn through a subclass that records what it is told to apply and store, from
 * the mapping text through MIDI blocks and learning to a table swapped while blocks run. A test
 * gives the learner a mapping list, sets its modes, feeds buffers to processMidi and compares the
 * recorded calls. Values are applied during the block itself, but a learned binding is stored only
 * by a later handOverLearnedBindings, so the learning tests call the two in that order. A
 * controller value arrives divided by 128, which makes 64 come out as 0.5.
 */
#include "kelo/MidiLearn.h"
#include "support/AllocationCounter.h"
#include <gtest/gtest.h>
#include <thread>

namespace midi_learn_test
{

namespace
{
using Mapping = kelo::MidiLearn::Mapping;
using MappingList = kelo::MidiLearn::MappingList;

/** A learner over fixed ids that records every value it applies and every text it stores. */
class RecordingLearner : public kelo::MidiLearn
{
public:
    explicit RecordingLearner (std::vector<juce::String> ids = { "Amount", "Mix", "Gain", "MidiLearnOnOff" })
    {
        // A target's number is its place in this list: with the default ids Amount is 0, Mix 1,
        // Gain 2 and MidiLearnOnOff 3. The expected pairs in the tests rest on this order.
        setLearnTargets (ids);
        applied.reserve (100000); // recording must not allocate inside the measured calls
    }

    void applyLearnedValue (int target, float value) noexcept override { applied.emplace_back (target, value); }
    // Each store adds one entry, so stored[n] is the text of store n, counted from 0, and the size
    // tells how many stores there were.
    void storeMappings (MappingList list) override                     { stored.add (mappingsToText (list)); }
    void loadMappings() override                                       { setMappings (mappingsFromText (text)); }

    void load (const juce::String& t)
    {
        // Set first, because loadMappings reads its list from this member.
        text = t;
        loadMappings();
    }

    std::vector<std::pair<int, float>> applied;
    juce::StringArray stored;
    juce::String text;
};

juce::MidiBuffer controlChange (int controller, int value, int channel = 1)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), 0);
    return midi;
}

// Passes the bytes on as given, for events that are cut short or out of range and that
// controllerEvent is not meant to build.
juce::MidiBuffer rawEvent (std::initializer_list<juce::uint8> bytes)
{
    const std::vector<juce::uint8> data (bytes);
    juce::MidiBuffer midi;
    midi.addEvent (data.data(), (int) data.size(), 0);
    return midi;
}
} // namespace

//==============================================================================
TEST (MidiLearnText, PiecesAreIdColonNumberSemicolonAndLongPiecesAreCut)
{
    const auto text = kelo::MidiLearn::mappingsToText ({ { "Amount", 1 }, { "Mix", 7 } });
    EXPECT_EQ (text, "Amount : 1 ; Mix : 7 ; ");
    // 13 characters for Amount and 10 for Mix. The closing " ; " belongs to each piece, the last
    // one included, since parsing drops an unclosed entry.
    EXPECT_EQ (text.length(), 23);
    EXPECT_EQ (kelo::MidiLearn::mappingsToText ({}), "");

    // Id, " : " and number together stop at 150 characters; the " ; " follows.
    const auto longId = juce::String::repeatedString ("x", 146);
    // 146 characters of id and 3 of " : " leave room for one more, so 42 is cut to 4.
    EXPECT_EQ (kelo::MidiLearn::mappingsToText ({ { longId, 42 } }), longId + " : 4 ; ");
}

TEST (MidiLearnText, ParsingNeverFailsAndYieldsWhatTheRulesGive)
{
    constexpr int big = std::numeric_limits<int>::max();
    // An entry counts once its " ; " is found, and what follows the last one is dropped. So " ; ;
    // " gives a single empty entry: the first three characters close it, and the "; " left over
    // closes nothing.
    const std::vector<std::pair<juce::String, MappingList>> cases {
        { "Amount : 1 ; Mix : 7 ; ",            { { "Amount", 1 }, { "Mix", 7 } } },
        { "Amount : 1 ; Mix : 7",               { { "Amount", 1 } } },           // last entry unclosed
        { "Amount : 12abc ; ",                  { { "Amount", 12 } } },
        { "abc ; ",                             { { "abc", 0 } } },               // no " : " at all
        { " : 5 ; ",                            { { "", 5 } } },                  // empty id
        { "Amount :  -3 ; ",                    { { "Amount", -3 } } },
        { "Amount : +4 ; ",                     { { "Amount", 4 } } },
        { "Amount : 5 : 6 ; ",                  { { "Amount", 5 } } },
        { "Amount : 99999999999999999999 ; ",   { { "Amount", big } } },          // saturates, never overflows
        { "A : 1 ; A : 1 ; ",                   { { "A", 1 }, { "A", 1 } } },
        { juce::String::fromUTF8 ("\xc3\x84mount : 3 ; "), { { juce::String::fromUTF8 ("\xc3\x84mount"), 3 } } },
        { " ; ; ",                              { { "", 0 } } },
        { "",                                   {} },
        { "no separators at all",               {} },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (kelo::MidiLearn::mappingsFromText (text), expected) << text;

    // Neither direction looks at a learner's targets, so an id that no target has and an empty id
    // both survive the round trip.
    const MappingList list { { "Amount", 1 }, { "DelTfS", 127 }, { "", 0 } };
    EXPECT_EQ (kelo::MidiLearn::mappingsFromText (kelo::MidiLearn::mappingsToText (list)), list);
}

//==============================================================================
TEST (MidiLearnBlock, BoundParametersFollowTheirControllerOnEveryChannel)
{
    RecordingLearner learner;
    // Gain stands between the two entries for controller 1, so the loop below also shows that a
    // binding to another controller stays still.
    learner.load ("Amount : 1 ; Gain : 7 ; Mix : 1 ; ");
    learner.setCcEnabled (true);

    // 127 / 128 is 0.9921875, so the highest controller value stays just below 1.
    for (auto [data2, expected] : { std::pair { 0, 0.0f }, std::pair { 64, 0.5f }, std::pair { 127, 0.9921875f } })
        for (int channel : { 1, 16 })
        {
            learner.applied.clear();
            learner.processMidi (controlChange (1, data2, channel));
            // Both parameters bound to controller 1 move, in list order.
            const std::vector<std::pair<int, float>> both { { 0, expected }, { 1, expected } };
            EXPECT_EQ (learner.applied, both) << data2 << " on channel " << channel;
        }

    learner.applied.clear();
    juce::MidiBuffer two;
    two.addEvent (juce::MidiMessage::controllerEvent (1, 7, 10), 0);
    two.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 5);
    learner.processMidi (two);
    // Both events of the block are applied, in buffer order, rather than only the last one.
    ASSERT_EQ (learner.applied.size(), 2u);
    EXPECT_EQ (learner.applied.back(), std::make_pair (2, 100.0f / 128.0f)); // the second value wins

    learner.applied.clear();
    learner.setCcEnabled (false);
    learner.processMidi (controlChange (1, 64));
    EXPECT_TRUE (learner.applied.empty());
}

TEST (MidiLearnBlock, AnythingButAWellFormedControlChangeIsIgnoredWithTheStateIntact)
{
    // Many of these carry a 1 where a control change has its controller number, the one Amount is
    // bound to, so a reader that overlooked the status byte would move it. Masking to seven bits
    // would show as well: 0x81 would become controller 1 and 0xff the value 127.
    const std::vector<std::pair<const char*, juce::MidiBuffer>> hostile {
        { "note on",            rawEvent ({ 0x90, 1, 100 }) },
        { "note off",           rawEvent ({ 0x80, 1, 0 }) },
        { "poly aftertouch",    rawEvent ({ 0xa0, 1, 64 }) },
        { "program change",     rawEvent ({ 0xc0, 1 }) },
        { "channel pressure",   rawEvent ({ 0xd0, 64 }) },
        { "pitch bend",         rawEvent ({ 0xe0, 0, 64 }) },
        { "sysex",              rawEvent ({ 0xf0, 0xb0, 1, 64, 0xf7 }) },
        { "meta event",         rawEvent ({ 0xff, 0x01, 0x01, 0xb0 }) },
        { "clock",              rawEvent ({ 0xf8 }) },
        { "truncated cc",       rawEvent ({ 0xb0, 1 }) },
        { "bare cc status",     rawEvent ({ 0xb0 }) },
        { "controller >= 128",  rawEvent ({ 0xb0, 0x81, 64 }) },
        { "value >= 128",       rawEvent ({ 0xb0, 1, 0xff }) },
        { "running status",     rawEvent ({ 0x01, 0x40 }) },
    };

    // Learning takes another way through processMidi: an accepted event would move Mix, the armed
    // target, instead of Amount, and bind it.
    for (bool learning : { false, true })
    {
        RecordingLearner learner;
        learner.load ("Amount : 1 ; ");
        learner.setCcEnabled (true);
        learner.setLearnMode (learning);
        learner.setArmedTarget (1);

        for (const auto& [name, midi] : hostile)
        {
            learner.processMidi (midi);
            EXPECT_TRUE (learner.applied.empty()) << name << (learning ? " while learning" : "");
        }

        // Brings out any binding learned without a value being applied, which the check in the
        // loop would not show.
        learner.handOverLearnedBindings();
        EXPECT_TRUE (learner.stored.isEmpty());
        EXPECT_EQ (learner.getMappings(), (MappingList { { "Amount", 1 } }));
    }
}

TEST (MidiLearnBlock, OnlyUsableBindingsMoveAnything)
{
    // Unknown ids and numbers no controller has stay in the list but move nothing.
    RecordingLearner learner;
    learner.load ("Nope : 5 ; Amount : 300 ; Mix : -1 ; MidiLearnOnOff : 5 ; Gain : 5 ; ");
    learner.setCcEnabled (true);

    // Every controller number is sent once, so a number wrapped into range would show: 300 would
    // answer to controller 44 and -1 to 127.
    for (int cc = 0; cc < 128; ++cc)
        learner.processMidi (controlChange (cc, 64));

    // Only the two entries for controller 5 move, in list order and not by target number:
    // MidiLearnOnOff (3) comes before Gain (2).
    const std::vector<std::pair<int, float>> expected { { 3, 0.5f }, { 2, 0.5f } };
    EXPECT_EQ (learner.applied, expected);
    EXPECT_EQ (learner.getMappings().size(), 5u);
}

//==============================================================================
TEST (MidiLearnLearning, BindsTheArmedTargetAndStoresOnlyRealChanges)
{
    RecordingLearner learner;
    learner.load ("Gain : 7 ; ");
    learner.setCcEnabled (true);
    learner.setLearnMode (true);
    learner.setArmedTarget (0);

    learner.processMidi (controlChange (10, 64));
    EXPECT_EQ (learner.applied, (std::vector<std::pair<int, float>> { { 0, 0.5f } }));
    EXPECT_TRUE (learner.stored.isEmpty()); // the text is built on the message thread
    learner.handOverLearnedBindings();
    // A target with no binding yet is added at the end of the list.
    EXPECT_EQ (learner.stored.joinIntoString ("|"), "Gain : 7 ; Amount : 10 ; ");

    // Another controller moves the binding in its old place.
    learner.processMidi (controlChange (20, 1));
    learner.handOverLearnedBindings();
    EXPECT_EQ (learner.stored[1], "Gain : 7 ; Amount : 20 ; ");

    // While learning, controller 7 goes to the armed target, not to the Gain.
    learner.applied.clear();
    learner.setArmedTarget (1);
    learner.processMidi (controlChange (7, 32));
    // 32 / 128 is 0.25, and this one pair is all: Gain, though bound to controller 7, does not
    // move while learning is on.
    EXPECT_EQ (learner.applied, (std::vector<std::pair<int, float>> { { 1, 0.25f } }));
    learner.handOverLearnedBindings();
    // Learning a controller that is already in use takes it from nobody, so Gain and Mix now share
    // controller 7.
    EXPECT_EQ (learner.stored[2], "Gain : 7 ; Amount : 20 ; Mix : 7 ; ");

    // The same pair again: the value moves, the list and the store stay.
    learner.processMidi (controlChange (7, 96));
    learner.handOverLearnedBindings();
    EXPECT_EQ (learner.stored.size(), 3);
    EXPECT_EQ (learner.applied.back(), std::make_pair (1, 0.75f));

    // Learning off: every binding follows its controller again.
    learner.setLearnMode (false);
    learner.applied.clear();
    learner.processMidi (controlChange (7, 0));
    // One event now moves both sharers, in list order: Gain (2) and then Mix (1).
    EXPECT_EQ (learner.applied, (std::vector<std::pair<int, float>> { { 2, 0.0f }, { 1, 0.0f } }));
}

TEST (MidiLearnLearning, AFloodOfLearnedPairsStillStoresTheLastOne)
{
    RecordingLearner learner;
    learner.setLearnMode (true);
    learner.setArmedTarget (0);

    juce::MidiBuffer flood;
    // The controller number changes with every event, so each one is a new binding for the armed
    // target and none is skipped as a repeat.
    for (int i = 0; i < 1000; ++i)
        flood.addEvent (juce::MidiMessage::controllerEvent (1, i % 128, 1), i);

    learner.processMidi (flood);
    // This hand-over has to come between the two blocks: it takes out the waiting pairs and so
    // makes room for the one left over.
    learner.handOverLearnedBindings();
    learner.processMidi ({}); // the pair that did not fit goes in at the next block
    learner.handOverLearnedBindings();

    // 999 % 128 is 103. Only the last text is checked, so the number of stores a flood leads to is
    // left open.
    EXPECT_EQ (learner.stored[learner.stored.size() - 1], "Amount : " + juce::String (999 % 128) + " ; ");
    EXPECT_EQ (learner.getMappings(), (MappingList { { "Amount", 999 % 128 } }));
}

TEST (MidiLearnLearning, TheBlockPathAllocatesNothing)
{
    RecordingLearner learner;
    learner.load ("Amount : 1 ; Mix : 1 ; Gain : 2 ; ");
    learner.setCcEnabled (true);
    learner.setArmedTarget (2);

    juce::MidiBuffer midi;
    for (int i = 0; i < 300; ++i)
    {
        // Controllers 0 to 3 cover bound and unbound numbers: 1 moves two targets, 2 moves one, 0
        // and 3 none. That is 225 values a pass when following and 300 when learning, 1575 over
        // the six passes, far below the recorder's reserve.
        midi.addEvent (juce::MidiMessage::controllerEvent (1 + i % 16, i % 4, i % 128), i);
        midi.addEvent (juce::MidiMessage::noteOn (1, i % 128, (juce::uint8) 100), i);
    }

    for (bool learning : { false, true })
    {
        learner.setLearnMode (learning);
        learner.processMidi (midi); // first take of a new table and queue fill happen here too

        // Starts after the warm-up pass and ends with the loop body, so each mode is counted by
        // itself.
        const testing_support::ScopedAllocationCounter counter;
        learner.processMidi (midi);
        // No hand-over runs in this test, so the learning passes are also measured with earlier
        // pairs still waiting to be collected.
        learner.processMidi (midi);
        EXPECT_EQ (counter.count(), 0u) << (learning ? "learning" : "following");
    }
}

TEST (MidiLearnLearning, TheAudioThreadNeverSeesAHalfBuiltTable)
{
    // Two lists bind disjoint halves of 200 targets to one controller. Whatever
    // the timing, one block must apply exactly one whole list.
    std::vector<juce::String> ids;
    for (int i = 0; i < 200; ++i)
        ids.push_back ("P" + juce::String (i));

    RecordingLearner learner (ids);
    MappingList first, second;
    for (int i = 0; i < 100; ++i)
    {
        // With the ids in target order, entry k of the first list is target k and entry k of the
        // second is target k + 100. No target is in both, so every applied number tells which list
        // it came from.
        first.push_back ({ ids[(size_t) i], 1 });
        second.push_back ({ ids[(size_t) i + 100], 1 });
    }
    // A list and the enabled state must be in place before the writer starts, or the first blocks
    // could apply nothing and count as broken.
    learner.setMappings (first);
    learner.setCcEnabled (true);

    std::atomic<bool> stop { false };
    // The writer swaps the lists as fast as it can while this thread plays the audio thread's
    // part.
    std::thread writer ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
            learner.setMappings (i % 2 == 0 ? second : first);
    });

    const auto midi = controlChange (1, 64);
    int wholeFirst = 0, wholeSecond = 0, broken = 0;
    for (int block = 0; block < 20000; ++block)
    {
        learner.applied.clear();
        learner.processMidi (midi);

        // Both start from the size check and are then narrowed target by target. A block with too
        // few or too many values, or with targets from both lists, ends with both false and counts
        // as broken.
        bool isFirst = learner.applied.size() == 100, isSecond = isFirst;
        for (size_t k = 0; k < learner.applied.size(); ++k)
        {
            isFirst = isFirst && learner.applied[k].first == (int) k;
            isSecond = isSecond && learner.applied[k].first == (int) k + 100;
        }
        wholeFirst += isFirst ? 1 : 0;
        wholeSecond += isSecond ? 1 : 0;
        broken += (isFirst || isSecond) ? 0 : 1;
    }

    // The writer loops until told to stop, so join would never return without this.
    stop.store (true);
    writer.join();

    EXPECT_EQ (broken, 0);
    // Only the sum is checked, because which list a block meets depends on thread timing.
    EXPECT_GT (wholeFirst + wholeSecond, 0);
}

} // namespace midi_learn_test
