// The Sequencer's length ("RLen") against its note-value switches across a
// restore: the length a state saved wins over its lit switches (several may be
// lit, since automation knows no radio group); a state that does not say it
// takes the note value it lights; neither a restore, a resend nor a restore on
// the host's own thread is a click on a switch.
#include "StateFixture.h"
#include <thread>

namespace sequencer_length_state_test
{

using namespace StateIdsShort;

namespace
{
double savedLength (Vandrel& p) { return (double) p.getCustomState().getValue ("RLen"); }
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

} // namespace sequencer_length_state_test
