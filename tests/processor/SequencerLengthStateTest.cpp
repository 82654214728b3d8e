// The Sequencer's length ("RLen") against its note-value switches across a
// restore: the length a state saved wins over its lit switches (several may be
// lit, since automation knows no radio group); a state that does not say it
// takes the note value it lights; neither a restore, a resend nor a restore on
// the host's own thread is a click on a switch. A switch moved on a thread that
// hands its length over later is saved with its length at once, and a restore
// made meanwhile keeps the length it restores.
#include "StateFixture.h"
#include <thread>

namespace sequencer_length_state_test
{

using namespace StateIdsShort;

namespace
{
double savedLength (Vandrel& p) { return (double) p.getCustomState().getValue ("RLen"); }

/** Runs f on a thread of its own, as a host's GUI or audio thread, and waits for it. */
void onHostThread (const std::function<void()>& f)
{
    std::thread thread (f);
    thread.join();
}
} // namespace

TEST_F (StateFixture, TheSavedSequencerLengthWinsOverTheLitSwitches)
{
    EXPECT_DOUBLE_EQ (savedLength (processor), 0.25) << "a fresh instance has its 1/16 lit";

    struct Case
    {
        const char* what;
        juce::ValueTree tree;
        double expected;
    };
    const Case cases[] = {
        { "saved length, two lit switches", makeTree ({ { P, "Sequencer1_16", 1.0 }, { P, "Sequencer4", 1.0 }, { C, "RLen", "2.0" } }), 2.0 },
        { "saved length, its own switch", makeTree ({ { P, "Sequencer1_16", 0.0 }, { P, "Sequencer1_2", 1.0 }, { C, "RLen", "2.0" } }), 2.0 },
        { "no length, a lit switch", makeTree ({ { P, "Sequencer1_16", 0.0 }, { P, "Sequencer2", 1.0 } }), 8.0 },
        { "no length, two lit switches: the longer", makeTree ({ { P, "Sequencer1_8", 1.0 }, { P, "Sequencer1", 1.0 } }), 4.0 },
        { "a \"0.2\" state, whose length is dropped", []
          {
              auto tree = makeTree ({ { P, "Sequencer1_16", 0.0 }, { P, "Sequencer4", 1.0 }, { C, "RLen", "2.0" } });
              tree.setProperty (Vandrel2::StateIds::version, "0.2", nullptr);
              return tree;
          }(), 16.0 },
        { "nothing about the Sequencer", makeTree ({ { P, "Mix", 50.0 } }), 32.0 },
    };

    prepareStereo (processor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clicked before: 1/8, then 8.
        map.setValue ("Sequencer1_8", 1.0f);
        map.setValue ("Sequencer8", 1.0f);
        ASSERT_DOUBLE_EQ (savedLength (processor), 32.0);

        restoreBlob (processor, blobOfTree (c.tree));
        EXPECT_DOUBLE_EQ (savedLength (processor), c.expected);
        runBlocks (processor);
        EXPECT_DOUBLE_EQ (processor.getSequencerSettings().length, c.expected);
        prepareStereo (processor);
        runBlocks (processor);
        EXPECT_DOUBLE_EQ (savedLength (processor), c.expected);

        // A host that restores on a thread of its own: the switches wait for the message thread.
        map.setValue ("Sequencer8", 0.0f);
        map.setValue ("Sequencer1_8", 0.0f);
        std::thread hostThread ([&] { restoreBlob (processor, blobOfTree (c.tree)); });
        hostThread.join();
        runBlocks (processor);
        EXPECT_DOUBLE_EQ (savedLength (processor), c.expected);

        // A click still sets the length.
        map.setValue ("Sequencer1_2", 0.0f);
        map.setValue ("Sequencer1_2", 1.0f);
        EXPECT_DOUBLE_EQ (savedLength (processor), 2.0);
    }
}

TEST_F (StateFixture, ASaveStraightAfterASwitchMovedHoldsItsLength)
{
    using namespace StateIdsShort;
    prepareStereo (processor);
    const auto lengthIn = [] (const juce::MemoryBlock& blob)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        return xml != nullptr ? (double) kelo::CustomState::fromSavedText (entryValue (juce::ValueTree::fromXml (*xml), C, "RLen").toString())
                              : -1.0;
    };

    // The host lights 1 on its own thread and saves there at once; no hand-over ran.
    juce::MemoryBlock saved;
    onHostThread ([&] { map.setValue ("Sequencer1", 1.0f); saved = savedBlob (processor); });
    EXPECT_DOUBLE_EQ (lengthIn (saved), 4.0);
    EXPECT_DOUBLE_EQ (savedLength (processor), 4.0);

    // Automation inside the audio callback, then a save on the message thread.
    onHostThread ([&]
    {
        const Vandrel::AudioCallbackScope inCallback (processor);
        map.setValue ("Sequencer2", 1.0f);
    });
    EXPECT_DOUBLE_EQ (lengthIn (savedBlob (processor)), 8.0);

    // A switch moved, then a restore before the hand-over: the restored length stays.
    const auto restored = blobOfTree (makeTree ({ { P, "Sequencer2", 1.0 }, { P, "Sequencer4", 0.0 }, { C, "RLen", "0.5" } }));
    onHostThread ([&] { map.setValue ("Sequencer4", 1.0f); restoreBlob (processor, restored); });
    runBlocks (processor);
    EXPECT_DOUBLE_EQ (savedLength (processor), 0.5);
    EXPECT_DOUBLE_EQ (lengthIn (savedBlob (processor)), 0.5);

    // Nothing waits once the hand-over has run: the message thread writes it.
    onHostThread ([&] { map.setValue ("Sequencer1_2", 1.0f); });
    processor.publishStatus();
    EXPECT_DOUBLE_EQ (savedLength (processor), 2.0);
}

} // namespace sequencer_length_state_test
