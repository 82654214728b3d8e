/*
 * Checks how Vandrel::updateStateVersion brings old state trees to the current layout. The version
 * on the root selects the steps: none at all means conversion and removal, "0.2" means removal
 * only, and other versions tested leave the tree alone. oldTree builds the input, migrated runs
 * the update, and entryValue, holdsId and idsOf read the result. Two fixture tests go through
 * loadState instead, to see which values arrive in a running processor.
 */
#include "StateFixture.h"
#include "Source/StateLists.h"

namespace state_migration_test
{

using namespace StateIdsShort;

namespace
{
/** A tree as version "0.1" wrote it: no "version", root "Vandrel 2". */
juce::ValueTree oldTree (std::initializer_list<std::tuple<juce::Identifier, const char*, juce::var>> entries,
                         const juce::String& root = Vandrel2::productName)
{
    auto tree = StateFixture::makeTree (entries, root);
    tree.removeProperty (Vandrel2::StateIds::version, nullptr);
    return tree;
}

juce::ValueTree migrated (juce::ValueTree tree, const kelo::ParameterMap* map = nullptr)
{
    // A ValueTree is a handle to shared data, so this edits the caller's tree as well, although it
    // is passed by value. A null map means the update has no parameters to look up.
    Vandrel::updateStateVersion (tree, map);
    return tree;
}

juce::StringArray idsOf (const juce::ValueTree& section)
{
    juce::StringArray ids;
    for (const auto& e : section)
        ids.add (e.getProperty (Vandrel2::StateIds::id).toString());
    return ids;
}
} // namespace

TEST (StateMigration, VersionDecidesWhichStepsRun)
{
    const auto chain = "[3, 5, 6, -1, -1, -1, -1]";

    // No version: both steps, the chain renumbered, "0.2"'s removed ids gone.
    auto t = migrated (oldTree ({ { C, "Proc", chain }, { P, "Amount", 50.0 }, { P, "Mix", 80.0 }, { P, "Gain", 3.0 }, { H, "AlwOn", 1.0 } }));
    EXPECT_EQ (t.getProperty (Vandrel2::StateIds::version).toString(), "0.3");
    // Slot by slot: 3 lies below the old filter's number and stays, 5 becomes 6, 6 becomes 7, and
    // -1 still marks an empty slot.
    EXPECT_EQ (StateFixture::entryValue (t, C, "Proc").toString(), "[3, 6, 7, -1, -1, -1, -1]");
    for (auto id : { "Amount", "Mix", "Gain", "AlwOn" })
        EXPECT_FALSE (StateFixture::holdsId (t, id)) << id;

    // "0.2": only the removal.
    auto two = oldTree ({ { C, "Proc", chain }, { P, "Mix", 80.0 }, { C, "PLock3", "true" }, { P, "DelTfS", 4.0 } });
    two.setProperty (Vandrel2::StateIds::version, "0.2", nullptr);
    two = migrated (two);
    EXPECT_EQ (two.getProperty (Vandrel2::StateIds::version).toString(), "0.3");
    EXPECT_EQ (StateFixture::entryValue (two, C, "Proc").toString(), chain);
    // Without a version this 4.0 would have become 0.25; a "0.2" tree already holds converted
    // values, and a second reciprocal would undo the first.
    EXPECT_EQ ((double) StateFixture::entryValue (two, P, "DelTfS"), 4.0);
    EXPECT_FALSE (StateFixture::holdsId (two, "Mix"));
    EXPECT_FALSE (StateFixture::holdsId (two, "PLock3"));

    // The module's own version, "0.3" and unknown strings: untouched.
    for (auto version : { Vandrel2::getVersionString(), juce::String ("0.3"), juce::String ("7.9-beta") })
    {
        auto tree = StateFixture::makeTree ({ { C, "Proc", chain }, { P, "Mix", 80.0 }, { P, "DelTfS", 4.0 } });
        tree.setProperty (Vandrel2::StateIds::version, version, nullptr);
        // Has to be a deep copy: a plain one would share its data with the migrated tree and
        // always compare equal.
        const auto before = tree.createCopy();
        EXPECT_TRUE (migrated (tree).isEquivalentTo (before)) << version;
    }
}

TEST (StateMigration, EffectNumbersMoveUpFromTheOldFilterOn)
{
    // Under "Vandrel2" the chain is left alone; junk and the empty mark stay as they are.
    EXPECT_EQ (StateFixture::entryValue (migrated (oldTree ({ { C, "Proc", "[3, 5, 6, -1, -1, -1, -1]" } }, "Vandrel2")), C, "Proc").toString(),
               "[3, 5, 6, -1, -1, -1, -1]");
    // The 4 stays, 26 and 27 move up by one, and 5.5 loses its fraction and ends as 6. Text inside
    // the array is kept.
    EXPECT_EQ (StateFixture::entryValue (migrated (oldTree ({ { C, "Proc", "[4, 26, \"x\", -1, 27, 5.5]" } })), C, "Proc").toString(),
               "[4, 27, \"x\", -1, 28, 6]"); // an old 27 is past the catalogue and stays empty
    EXPECT_EQ (StateFixture::entryValue (migrated (oldTree ({ { C, "Proc", "not json" } })), C, "Proc").toString(), "not json");

    // Single-effect trees carry the id on the root.
    const std::pair<juce::var, juce::var> ids[] = { { 12, 13 }, { 4, 4 }, { "6", 7 }, { "abc", "abc" }, { "1e400", "1e400" }, { -3, -3 } };
    // Numeric text such as "6" moves like a number, while "abc", the overflowing "1e400" and
    // negative ids are kept. Comparing as text lets the result be a number or a string.
    for (const auto& [before, after] : ids)
    {
        auto tree = oldTree ({}, "Delay");
        tree.setProperty ("id", before, nullptr);
        EXPECT_EQ (migrated (tree).getProperty ("id").toString(), after.toString()) << before.toString();
    }
}

TEST (StateMigration, OldValuesAreConverted)
{
    struct Case { const char* id; juce::var before; double after; };
    // The pairs fit three kinds of conversion: a reciprocal (4 to 0.25), ten minus the value (3 to
    // 7, and "2.5" to 7.5 from text), and a shift up by one or two (0.5 to 1.5, 7 to 9).
    const Case cases[] = {
        { "DelTfS", 4.0, 0.25 }, { "DelTsC", 3.0, 7.0 }, { "PanRatsE", 0.0, 2.0 }, { "FlRatsC", 1.0, 2.0 },
        { "ReptRepLengthFreeE", 0.5, 2.0 }, { "ModFiltBnkFreqSyncS", "2.5", 7.5 }, { "ShLfoRsC", -1.0, 1.0 },
        { "RevLkBackTsE", 10.0, 0.0 }, { "PhaRatsS", 0.5, 1.5 }, { "TreRatsC", 7.0, 9.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ ((double) StateFixture::entryValue (migrated (oldTree ({ { P, c.id, c.before } })), P, c.id), c.after) << c.id;

    // Knobs that became plain parameters keep their static value under the bare id.
    const auto pump = migrated (oldTree ({ { P, "PuRateC", 0.3 }, { P, "PuRateS", 0.1 }, { P, "RevPreC", 5.0 } }));
    // The value comes from PuRateC, 0.3, and not from the 0.1 of PuRateS, which stays in the tree
    // under its own id.
    EXPECT_DOUBLE_EQ ((double) StateFixture::entryValue (pump, P, "PuRate"), 0.3);
    EXPECT_DOUBLE_EQ ((double) StateFixture::entryValue (pump, P, "RevPre"), 5.0);
    EXPECT_TRUE (StateFixture::holdsId (pump, "PuRateS"));
}

TEST (StateMigration, AReciprocalOfZeroNeverBecomesInfinite)
{
    // Without the parameters the entry goes, so the processor keeps what it has.
    const auto t = migrated (oldTree ({ { P, "DelTfS", 0.0 }, { P, "DelTfE", "abc" }, { P, "ModFiltBnkFreqFreeC", "inf" }, { P, "DelTfC", 2.0 } }));
    // None of the three dropped entries is a finite number other than zero. DelTfC beside them
    // still converts, 1 / 2 = 0.5, so a bad entry does not stop the rest.
    EXPECT_FALSE (StateFixture::holdsId (t, "DelTfS"));
    EXPECT_FALSE (StateFixture::holdsId (t, "DelTfE"));
    EXPECT_FALSE (StateFixture::holdsId (t, "ModFiltBnkFreqFreeC"));
    EXPECT_DOUBLE_EQ ((double) StateFixture::entryValue (t, P, "DelTfC"), 0.5);
}

TEST_F (StateFixture, AReciprocalOfZeroLeavesTheParameterAtItsDefault)
{
    // 80 is neither the default nor an expected result, so the 50 and 0.25 below must come from
    // the load.
    map.setValue ("DelTfS", 80.0f);
    map.setValue ("DelTfE", 80.0f);
    processor.loadState (oldTree ({ { P, "DelTfS", 0.0 }, { P, "DelTfE", 4.0 } }));

    // The stub's knob defaults to 50; 1 / 0 would have read as the range start, 0.
    EXPECT_FLOAT_EQ (map.getValue ("DelTfS"), 50.0f);
    EXPECT_FLOAT_EQ (map.getValue ("DelTfE"), 0.25f);
}

TEST (StateMigration, HiddenEntriesMoveAndFilterIdsAreRenamed)
{
    auto tree = oldTree ({ { P, "DelMixC", 1.0 }, { H, "Safety", 1.0 }, { H, "TriggerStart", 1.0 }, { H, "DelTfS", 2.0 },
                           { H, "GRand", 0.0 }, { P, "FiltEnbl", 0.0 }, { P, "FiltTyp", 2.0 }, { P, "FiltCutS", 300.0 },
                           { C, "FiltCutM", "true" }, { C, "FiltCutRS", "0.2" }, { C, "FiltMixRM", "false" } });
    tree = migrated (tree);

    EXPECT_EQ (idsOf (tree.getChildWithName (H)), juce::StringArray ({ "Safety", "GRand" }));
    // Renamed entries keep their place, and those moved out of the hidden section follow at the
    // end in their old order.
    EXPECT_EQ (idsOf (tree.getChildWithName (P)), juce::StringArray ({ "DelMixC", "F24Enbl", "F24Typ", "F24CutS", "TriggerStart", "DelTfS" }));
    EXPECT_DOUBLE_EQ ((double) StateFixture::entryValue (tree, P, "DelTfS"), 0.5); // moved first, converted after
    // FiltCutRS keeps its name though its neighbours change, so the renaming is not a blanket swap
    // of the "Filt" prefix.
    EXPECT_EQ (idsOf (tree.getChildWithName (C)), juce::StringArray ({ "F24CutM", "FiltCutRS", "F24MixRM" }));

    // A tree without a parameter section gets an empty one as its last child.
    auto noParams = oldTree ({});
    noParams.removeChild (noParams.getChildWithName (P), nullptr);
    noParams = migrated (noParams);
    // The type check carries the proof: getChildWithName gives an invalid tree for a missing
    // section, and that has no children either.
    EXPECT_EQ (noParams.getChild (noParams.getNumChildren() - 1).getType(), P);
    EXPECT_EQ (noParams.getChildWithName (P).getNumChildren(), 0);
}

TEST_F (StateFixture, AnOldStateLoadsIntoTheRunningProcessor)
{
    processor.loadState (oldTree ({ { C, "Proc", "[3, 5, -1, -1, -1, -1, -1]" }, { P, "DelTfC", 4.0 }, { H, "FiltCutS", 2000.0 },
                                    { C, "FiltCutM", "true" } }));

    // Old number 5 in the second slot must arrive as Filter24 under the present numbering.
    EXPECT_EQ (EffectChain::normaliseOrder (state.getValue ("Proc"))[1], (int) Filter24);
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 0.25f);
    EXPECT_FLOAT_EQ (map.getValue ("F24CutS"), 100.0f); // stub range ends at 100
    EXPECT_TRUE ((bool) state.getValue ("F24CutM"));
}

} // namespace state_migration_test
