/*
 * Checks what a written preset contains and what loading one may change. Most tests take a tree
 * from a second processor, or build one by hand, write it as a preset file, load it into a
 * processor and compare parameters, state entries and the recorded preset. Whole presets pass
 * through loadPresetFile or loadPresetWithFade, while a single effect's preset goes from
 * createModuleState to loadModuleState as a tree, without a file. The last tests write a marker
 * file and see whether the start-up check acts on it. Values are usually set to something
 * distinctive before a load, so that an entry left alone can be told from one applied.
 */
#include "StateFixture.h"
#include "Source/StateLists.h"

namespace preset_application_test
{

using namespace StateIdsShort;

namespace
{
/** A preset as the processor writes it, from a fresh instance with a few changes. */
juce::ValueTree presetWith (std::function<void (Vandrel&)> change)
{
    // A separate instance that lives for this call only, so preparing a preset leaves the
    // processor under test as it was.
    Vandrel source { stateStubFactory };
    // An empty function is accepted and gives the preset of an untouched instance.
    if (change)
        change (source);
    return source.createPresetState();
}

// Changes the caller's tree in place, to imitate a preset that never held the entry.
void withoutEntry (juce::ValueTree& tree, const juce::String& id) { Vandrel::removeIds (tree, { id }); }
} // namespace

TEST_F (StateFixture, PresetStateLeavesOutEveryExcludedId)
{
    const auto tree = processor.createPresetState();
    for (const auto& id : StateLists::presetExcludedIds())
        EXPECT_FALSE (holdsId (tree, id)) << id;
    for (const auto& id : StateLists::unsavedIds())
        EXPECT_FALSE (holdsId (tree, id)) << id;
    // Guards the loops above: a tree with no entries at all would pass them, so two ordinary
    // entries, one a parameter and one a state value, have to be there.
    EXPECT_TRUE (holdsId (tree, "Mix"));
    EXPECT_TRUE (holdsId (tree, "ROn"));

    // The loops run over the lists themselves and so would not notice an id dropped from a list.
    // The fixed sizes do: whoever changes a list has to change its number here as well.
    EXPECT_EQ (StateLists::presetExcludedIds().size(), 37);
    EXPECT_EQ (StateLists::modeSettingIds().size(), 42);
    EXPECT_EQ (StateLists::modeSettingIdsExceptLfo().size(), 33);
    EXPECT_EQ (StateLists::modeLockIds().size(), 44);
}

TEST_F (StateFixture, ThePresetAppliesItsSoundAndRecordsItsPath)
{
    const auto file = writePreset ("Pack/Bright.kelo", presetWith ([] (Vandrel& p)
    {
        p.getParameterMap().setValue ("DelTfC", 12.0f);
        p.getParameterMap().setValue ("Mix", 30.0f);
        p.getCustomState().setValue ("DelTfM", true);
        // This flag and the zero for ShPEnbl below go into the source to show that they do not
        // arrive: after the load the flag is still false and ShPEnbl is 1.
        p.getCustomState().setValue ("DelTfRM", true);
        p.getCustomState().setValue ("Proc", juce::JSON::parse ("[3, 21, -1, -1, -1, -1, -1]"));
        p.getParameterMap().setValue ("ShPEnbl", 0.0f);
    }));

    // Set on the receiving side only. The preset comes from an instance that never set it, so a
    // load that reset or copied these flags would clear it.
    state.setValue ("DelMixRM", true);
    processor.loadPresetFile (file);

    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 12.0f);
    EXPECT_FLOAT_EQ (map.getValue ("Mix"), 30.0f);
    EXPECT_TRUE ((bool) state.getValue ("DelTfM"));
    // The recorded path is relative to the presets folder, with the subfolder kept.
    EXPECT_EQ (state.getValue ("Preset").toString(), "Pack/Bright.kelo");
    // The stored order is read through normaliseOrder, which gives slots that can be indexed. Slot
    // 1 held 21 in the preset, the id of ShifterPlus.
    EXPECT_EQ (EffectChain::normaliseOrder (state.getValue ("Proc"))[1], (int) ShifterPlus);

    // Motion-randomise flags stay the user's; Pitch+ is switched on; the file is not made current.
    EXPECT_TRUE ((bool) state.getValue ("DelMixRM"));
    EXPECT_FALSE ((bool) state.getValue ("DelTfRM"));
    EXPECT_FLOAT_EQ (map.getValue ("ShPEnbl"), 1.0f);
    EXPECT_EQ (processor.getCurrentPresetRecord(), juce::File());
}

TEST_F (StateFixture, TheCurrentPresetFileIsNotAppliedAgain)
{
    const auto tree = presetWith ([] (Vandrel& p) { p.getParameterMap().setValue ("DelTfC", 12.0f); });
    const auto file = writePreset ("Pack/A.kelo", tree);
    // Same content under another path, so a difference between the two loads below can only come
    // from which file is current.
    const auto twin = writePreset ("Pack/B.kelo", tree);

    // Only records the file as current and applies none of its values, which is why DelTfC can
    // still be at its default of 50 afterwards.
    processor.setCurrentPreset (file.getFullPathName());
    processor.loadPresetFile (file);
    // Had the file been applied, this would be 12.
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 50.0f);

    processor.loadPresetFile (twin);
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 12.0f);
}

TEST_F (StateFixture, MissingMixModeAndSmoothingAreFilledIn)
{
    // Each case alters one condition: Pitch+ in the chain decides how smoothing is filled in, and
    // the mode lock decides whether the mode is touched.
    struct Case { const char* name; bool withChainOf21; bool modeLock; };
    for (const auto& c : { Case { "plain", false, false }, Case { "with Pitch+", true, false }, Case { "mode locked", false, true } })
    {
        Vandrel p { stateStubFactory };
        auto tree = presetWith ([&c] (Vandrel& s)
        {
            if (c.withChainOf21)
                s.getCustomState().setValue ("Proc", juce::JSON::parse ("[21, -1, -1, -1, -1, -1, -1]"));
        });
        // All three entries go, so whatever the load leaves in them was filled in or kept, not
        // read from the file.
        for (auto id : { "Mix", "ROn", "isSmoothingOn" })
            withoutEntry (tree, id);

        // Starting values differ from the ones filled in: Mix goes from 20 to 100, DryWetMacro
        // from true to false, and ROn from 3 to 0 unless the mode is locked.
        p.getParameterMap().setValue ("Mix", 20.0f);
        p.getCustomState().setValue ("DryWetMacro", true);
        p.getCustomState().setValue ("ROn", 3);
        p.getCustomState().setValue ("ModeLock", c.modeLock);
        p.loadPresetFile (writePreset (juce::String ("Pack/") + c.name + ".kelo", tree));

        EXPECT_FLOAT_EQ (p.getParameterMap().getValue ("Mix"), 100.0f) << c.name;
        EXPECT_FALSE ((bool) p.getCustomState().getValue ("DryWetMacro")) << c.name;
        EXPECT_EQ ((int) p.getCustomState().getValue ("ROn"), c.modeLock ? 3 : 0) << c.name;
        // Smoothing comes on only for the preset whose chain holds effect 21; the other two cases
        // end with it off.
        EXPECT_EQ ((bool) p.getCustomState().getValue ("isSmoothingOn"), c.withChainOf21) << c.name;
    }
}

TEST_F (StateFixture, APresetSetsItsModeButOnlyAnLfoPresetItsModeSettings)
{
    // The presets differ in their mode alone. Each carries LFO settings, a sequencer range, an
    // amount and a length, so what gets through depends on the mode and not on what the file
    // holds.
    auto makePreset = [] (int mode)
    {
        return presetWith ([mode] (Vandrel& s)
        {
            s.getCustomState().setValue ("ROn", mode);
            s.getParameterMap().setValue ("Amount", 90.0f);
            s.getParameterMap().setValue ("LFOModeWave", 2.0f);
            s.getParameterMap().setValue ("SeqRangeS", 40.0f);
            s.getCustomState().setValue ("LFOModeAmountU", 0.5);
            s.getCustomState().setValue ("RLen", 8.0);
        });
    };

    map.setValue ("Amount", 10.0f);
    // Read from the instance instead of written as a number, so the check below does not depend on
    // what the default length is.
    const auto lengthBefore = (double) state.getValue ("RLen");
    processor.loadPresetFile (writePreset ("Pack/Lfo.kelo", makePreset (4)));
    EXPECT_EQ ((int) state.getValue ("ROn"), 4);
    EXPECT_FLOAT_EQ (map.getValue ("LFOModeWave"), 2.0f);
    EXPECT_DOUBLE_EQ ((double) state.getValue ("LFOModeAmountU"), 0.5);
    // The preset says 90, but the amount stays at the user's 10 even for an LFO preset; the
    // sequencer range and the length are held back in the same way.
    EXPECT_FLOAT_EQ (map.getValue ("Amount"), 10.0f);
    EXPECT_FLOAT_EQ (map.getValue ("SeqRangeS"), 0.0f);
    EXPECT_DOUBLE_EQ ((double) state.getValue ("RLen"), lengthBefore);

    // A fresh instance, because the first one already has the LFO settings. Here the wave must
    // still be at 0, though the file says 2.
    Vandrel p { stateStubFactory };
    p.loadPresetFile (writePreset ("Pack/Follower.kelo", makePreset (2)));
    EXPECT_EQ ((int) p.getCustomState().getValue ("ROn"), 2);
    EXPECT_FLOAT_EQ (p.getParameterMap().getValue ("LFOModeWave"), 0.0f);
    EXPECT_FLOAT_EQ (p.getParameterMap().getValue ("Amount"), 0.0f);

    // With the mode locked nothing of the mode changes.
    Vandrel locked { stateStubFactory };
    locked.getCustomState().setValue ("ModeLock", true);
    locked.getCustomState().setValue ("ROn", 1);
    locked.loadPresetFile (writePreset ("Pack/Lfo2.kelo", makePreset (4)));
    EXPECT_EQ ((int) locked.getCustomState().getValue ("ROn"), 1);
    EXPECT_FLOAT_EQ (locked.getParameterMap().getValue ("LFOModeWave"), 0.0f);
}

TEST_F (StateFixture, AnOldLayoutPresetLoadsWithoutItsMode)
{
    const auto file = writePresetText ("Old/Classic.kelo",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Vandrel version=\"1.0\">\n"
        "  <PARAMS><PARAM id=\"DelTfC\" value=\"33\"/><PARAM id=\"Amount\" value=\"70\"/></PARAMS>\n"
        "  <CPARAMS><PARAM id=\"ROn\" value=\"2\"/><PARAM id=\"DelTfM\" value=\"true\"/></CPARAMS>\n"
        "</Vandrel>\n");

    // Neither the file's 2 nor the 0 expected at the end, so the last check shows that the mode
    // was reset, not kept and not read from the file.
    state.setValue ("ROn", 5);
    processor.loadPresetFile (file);
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 33.0f);
    EXPECT_TRUE ((bool) state.getValue ("DelTfM"));
    EXPECT_FLOAT_EQ (map.getValue ("Amount"), 0.0f);
    EXPECT_EQ ((int) state.getValue ("ROn"), 0);
}

TEST_F (StateFixture, AForeignPresetCannotSetWhatPresetsLeaveOut)
{
    // Entries no preset of ours holds, some of them twice.
    const auto file = writePreset ("Foreign/Trap.kelo", makeTree ({
        { C, "Safety", "false" }, { C, "Safety", "false" }, { H, "AlwOn", 1.0 }, { P, "GRand", 1.0 }, { P, "Byp", 1.0 },
        { C, "Byp", "true" }, { P, "Gain", -60.0 }, { C, "Width", "5000.0" }, { C, "Dark", "true" }, { C, "MidiCCs", "\"1:DelTfC\"" },
        { C, "PLock0", "true" }, { C, "Packs", "\"/tmp\"" }, { C, "MakeDefault", "true" }, { C, "isPitchPlusOn", "true" },
        { C, "RLock", "true" }, { H, "TriggerStart", 1.0 }, { P, "DelTfC", 21.0 } }));

    // Taken before the load, since the file holds GRand at 1 and applying that must not count as a
    // request to randomise.
    const auto randomisations = processor.getRandomisationCount();
    processor.loadPresetFile (file);

    // The file lists this id twice, so a filter that dropped just the first entry would let the
    // second one turn it off.
    EXPECT_TRUE ((bool) state.getValue ("Safety"));
    EXPECT_FLOAT_EQ (map.getValue ("AlwOn"), 0.0f);
    EXPECT_FLOAT_EQ (map.getValue ("Byp"), 0.0f);
    EXPECT_FLOAT_EQ (map.getValue ("Gain"), 0.0f);
    EXPECT_FLOAT_EQ (map.getValue ("TriggerStart"), 0.0f);
    // 1062 is the width of a fresh instance; the 5000 in the file is not taken.
    EXPECT_DOUBLE_EQ ((double) state.getValue ("Width"), 1062.0);
    EXPECT_FALSE ((bool) state.getValue ("Dark"));
    EXPECT_FALSE ((bool) state.getValue ("PLock0"));
    EXPECT_FALSE ((bool) state.getValue ("RLock"));
    EXPECT_EQ (state.getValue ("MidiCCs").toString(), "");
    EXPECT_EQ (state.getValue ("Packs").toString(), "");
    EXPECT_EQ (processor.getRandomisationCount(), randomisations);
    // The load must not write settings to disk either, so the folder is still absent afterwards.
    EXPECT_FALSE (Vandrel2::getSettingsFolder().exists());
    // The one ordinary entry in the file has to arrive. Without this check, a load that refused
    // the whole file would pass all the others.
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 21.0f);
}

TEST_F (StateFixture, APresetThatCannotBeReadOrAppliesNothingChangesNothingAndCanBeRetried)
{
    // A directory that carries a preset's extension: it exists, yet has no content to read as a
    // file.
    const auto folder = Vandrel2::getPresetsFolder().getChildFile ("Bad/Folder.kelo");
    folder.createDirectory();

    // Far beyond any preset: a text of ~9 MB that would be valid XML.
    const auto huge = Vandrel2::getPresetsFolder().getChildFile ("Bad/Huge.kelo");
    {
        // The block closes the stream before the file is loaded, so its whole length is on disk by
        // then.
        juce::FileOutputStream out (huge);
        // The value comes first, so a reader that took only the start of the file would change
        // DelTfC and be noticed.
        out << "<Vandrel2><PARAMSv2><PARAM id=\"DelTfC\" value=\"7\"/></PARAMSv2>";
        const juce::String filler (juce::String::repeatedString ("<!-- filler -->", 1000));
        // The filler is 15 characters, so 1000 repeats written 600 times come to 9,000,000 bytes.
        for (int i = 0; i < 600; ++i)
            out << filler;
        out << "</Vandrel2>";
    }

    const auto binary = Vandrel2::getPresetsFolder().getChildFile ("Bad/Binary.kelo");
    const unsigned char bytes[] = { 0x01, 0xff, 0xfe, 0x00, '<', 0x80 };
    binary.replaceWithData (bytes, sizeof (bytes));

    // The order matters in one place: the truncated file is picked out again below as cases[2], so
    // new entries belong after it.
    const juce::File cases[] = {
        writePresetText ("Bad/Empty.kelo", ""),
        writePresetText ("Bad/Text.kelo", "just words, <not xml"),
        writePresetText ("Bad/Truncated.kelo", "<Vandrel2 version=\"2.2\"><PARAMSv2><PARAM id=\"DelTfC\" value=\"7\"/>"),
        // XML that names nothing of ours, or only what presets never set.
        writePresetText ("Bad/Bare.kelo", "<Vandrel2 version=\"2.2\"/>"),
        writePresetText ("Bad/Foreign.kelo", "<html><body><PARAM id=\"DelTfC\" value=\"7\"/></body></html>"),
        writePresetText ("Bad/Unknown.kelo", "<Vandrel2><PARAMSv2><PARAM id=\"NoSuchKnob\" value=\"7\"/></PARAMSv2></Vandrel2>"),
        writePreset ("Bad/OnlyExcluded.kelo", makeTree ({ { C, "Safety", "false" }, { P, "Gain", -60.0 }, { C, "Width", "5000.0" } })),
        binary, folder, huge, Vandrel2::getPresetsFolder().getChildFile ("Bad/Missing.kelo"),
    };

    const auto current = writePreset ("Mine/Current.kelo", presetWith ([] (Vandrel& p) { p.getParameterMap().setValue ("DelTfC", 20.0f); }));
    // A good preset is loaded first, so that there is a current record and a changed state for the
    // failing loads to disturb.
    ASSERT_TRUE (processor.loadPresetWithFade (current));
    const auto before = stateText();

    for (const auto& file : cases)
    {
        // Both ways of loading are tried on each file, and the whole state is compared as text
        // after each, so a partly applied file shows too.
        EXPECT_FALSE (processor.loadPresetFile (file)) << file.getFileName();
        EXPECT_EQ (stateText(), before) << file.getFileName();

        EXPECT_FALSE (processor.loadPresetWithFade (file)) << file.getFileName();
        EXPECT_EQ (stateText(), before) << file.getFileName();
        EXPECT_EQ (processor.getCurrentPresetRecord(), current) << file.getFileName();
        // A load that fails must not leave a fade begun: the gain is still exactly 1.
        EXPECT_EQ (processor.getPresetFadeGain(), 1.0f) << file.getFileName();
    }
    EXPECT_FALSE (processor.loadPresetWithFade (juce::File()));
    EXPECT_EQ (processor.getCurrentPresetRecord(), current);

    // Mended, the same file loads and becomes current.
    const auto truncated = cases[2];
    // Written over the same path that was refused above, so a failed attempt must not have marked
    // the file as loaded.
    writePreset ("Bad/Truncated.kelo", presetWith ([] (Vandrel& p) { p.getParameterMap().setValue ("DelTfC", 7.0f); }));
    EXPECT_TRUE (processor.loadPresetWithFade (truncated));
    // The value is there as soon as the call returns; no block is processed in between.
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 7.0f);
    EXPECT_EQ (processor.getCurrentPresetRecord(), truncated);
    EXPECT_EQ (state.getValue ("Preset").toString(), "Bad/Truncated.kelo");

    // The current preset counts as loaded, and is not applied again.
    map.setValue ("DelTfC", 9.0f);
    // True means the file counts as loaded, not that it was applied: DelTfC keeps the 9 set by
    // hand instead of returning to 7.
    EXPECT_TRUE (processor.loadPresetFile (truncated));
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 9.0f);
}

//==============================================================================
TEST_F (StateFixture, EffectPresetTreesHoldOnlyTheEffectsOwnEntries)
{
    // The absent ids are mostly close neighbours of the present ones. RevTm begins like the ids of
    // Reverb but belongs to Reverser, and ShPitchPlusC begins like ShPitchC, so choosing entries
    // by prefix alone would mix effects up.
    struct Case { int id; const char* root; juce::StringArray present, absent; };
    const Case cases[] = {
        { Reverb, "Reverb", { "RevMixS", "RevPre", "RevEnbl", "RevMixM", "RevMixU" }, { "RevTm", "RevLkBackTfS", "RevMixR", "RevMixRM", "RevMixRS", "RevMixRE", "RevPreR" } },
        { Shifter, "Pitch", { "ShPitchC", "ShSemi", "ShEnbl" }, { "ShPitchPlusC", "ShPEnbl", "ShSemiPlus" } },
        { ShifterPlus, "PitchPlus", { "ShPitchPlusC", "ShSemiPlus", "ShPitchPlusM" }, { "ShPitchC", "ShEnbl" } },
        { Reverser, "Reverser", { "RevTm", "RevLkBackTfE", "VerMixC" }, { "RevMixC", "RevEnbl" } },
        { RetroVerb, "RetroReverb", { "RetroVMixC" }, { "RveEnbl" } },
        { Delay, "Delay", { "DelEnbl", "DelTm", "DelTfC", "DelTfM" }, { "DelTfR" } },
        { Wide, "Spread", { "WidAmtC", "WidEnbl" }, { "Width" } },
        { Filter24, "Filter24", { "F24CutC", "F24Typ" }, {} },
    };

    for (const auto& c : cases)
    {
        const auto tree = processor.createModuleState (c.id);
        EXPECT_EQ (tree.getType().toString(), c.root);
        EXPECT_EQ ((int) tree.getProperty ("id"), c.id);
        EXPECT_EQ (tree.getProperty ("version").toString(), Vandrel2::getVersionString());
        // One child for the parameters and one for the state values.
        EXPECT_EQ (tree.getNumChildren(), 2);
        for (const auto& id : c.present)
            EXPECT_TRUE (holdsId (tree, id)) << c.root << " " << id;
        for (const auto& id : c.absent)
            EXPECT_FALSE (holdsId (tree, id)) << c.root << " " << id;

        // The key joins the section's name and the id, so an id may stand once in each section but
        // not twice in the same one; insert reports a repeat through second.
        std::set<juce::String> seen;
        for (const auto& section : tree)
            for (const auto& entry : section)
                EXPECT_TRUE (seen.insert (section.getType().toString() + entry.getProperty ("id").toString()).second) << c.root;
    }

    // The shared processor key "ShSemi" is not the pitch effect's.
    EXPECT_FALSE (processor.createModuleState (Shifter).getChildWithName (C).getChildWithProperty ("id", "ShSemi").isValid());
    // An id that is no effect gives an invalid tree, which callers can test for.
    EXPECT_FALSE (processor.createModuleState (NumProcessorIds).isValid());
}

TEST_F (StateFixture, AnEffectPresetChangesOnlyItsOwnEffect)
{
    auto tree = processor.createModuleState (Wide);
    tree.getChildWithName (P).getChildWithProperty ("id", "WidAmtC").setProperty ("value", 75.0, nullptr);

    // Entries a hostile or damaged file might add.
    auto add = [&tree] (const juce::Identifier& section, const char* id, const juce::var& v)
    {
        // Appends without looking for an entry with the same id, so the tree can end up holding an
        // id twice.
        juce::ValueTree e ("PARAM");
        e.setProperty ("id", id, nullptr);
        e.setProperty ("value", v, nullptr);
        tree.getChildWithName (section).appendChild (e, nullptr);
    };
    // This entry and the next three belong to the whole processor or to another effect; none of
    // them may take effect when the Wide preset is loaded.
    add (C, "Width", "3000.0");
    add (C, "Proc", "[1, 2, 3, -1, -1, -1, -1]");
    add (P, "GRand", 1.0);
    add (P, "DelEnbl", 0.0);
    add (P, "WidAmtS", "nan");
    Vandrel::removeIds (tree, { "WidAmtM", "WidAmtS" });
    // Added after the effect's own entry was removed, so this unreadable text is the only value
    // the tree has for the id. The load has to skip it and leave the true set below.
    add (C, "WidAmtM", "{ broken");
    add (C, "WidAmtR", "false");

    map.setValue ("WidAmtS", 20.0f);
    state.setValue ("WidAmtM", true);
    const auto randomisations = processor.getRandomisationCount();
    processor.loadModuleState (Wide, tree);

    EXPECT_FLOAT_EQ (map.getValue ("WidAmtC"), 75.0f);
    EXPECT_FLOAT_EQ (map.getValue ("WidAmtS"), 20.0f);
    EXPECT_TRUE ((bool) state.getValue ("WidAmtM"));
    // The tree says false, but a randomise flag is the user's and stays on.
    EXPECT_TRUE ((bool) state.getValue ("WidAmtR"));
    EXPECT_DOUBLE_EQ ((double) state.getValue ("Width"), 1062.0);
    // An empty first slot shows that the chain in the tree was not taken over.
    EXPECT_EQ (EffectChain::normaliseOrder (state.getValue ("Proc"))[0], -1);
    EXPECT_FLOAT_EQ (map.getValue ("DelEnbl"), 1.0f);
    EXPECT_EQ (processor.getRandomisationCount(), randomisations);

    // A tree of another effect changes nothing.
    map.setValue ("WidAmtC", 10.0f);
    // The tree still names Wide as its effect, so a load meant for Delay is refused as a whole,
    // its entries for Wide included.
    processor.loadModuleState (Delay, tree);
    EXPECT_FLOAT_EQ (map.getValue ("WidAmtC"), 10.0f);
}

TEST_F (StateFixture, AnOldEffectPresetFindsItsEffect)
{
    // "0.1": the 24 dB filter was effect 5 with the code "Filt".
    auto tree = makeTree ({ { P, "FiltCutC", 42.0 }, { C, "FiltCutM", "true" } }, "Filter24");
    tree.removeProperty ("version", nullptr);
    tree.setProperty ("id", 5, nullptr);

    // The load asks for Filter24 while the tree carries the old number 5 and ids starting with
    // Filt. Both have to be translated: FiltCutC arrives as F24CutC.
    processor.loadModuleState (Filter24, tree);
    EXPECT_FLOAT_EQ (map.getValue ("F24CutC"), 42.0f);
    EXPECT_TRUE ((bool) state.getValue ("F24CutM"));
}

TEST_F (StateFixture, TheDeferredStartUpCheckActsOnlyWhenArmedAndOnAnExactMatch)
{
    const auto marker = Vandrel2::getSettingsFolder().getChildFile (Vandrel2::wrongRecName);
    marker.getParentDirectory().createDirectory();
    const auto chain = juce::JSON::parse ("[3, -1, -1, -1, -1, -1, -1]");
    const auto chainIsEmpty = [this] { return EffectChain::normaliseOrder (state.getValue ("Proc"))[0] == -1; };

    struct Case { bool armed; bool matching; bool resets; };
    // Armed and matching are each tried alone before both together, so either condition by itself
    // is shown not to reset anything.
    for (const auto& c : { Case { false, true, false }, Case { true, false, false }, Case { true, true, true } })
    {
        processor.setCurrentPreset (Vandrel2::getInitPresetFile().getFullPathName());
        state.setValue ("Proc", chain);
        processor.getParameterMap().setValue ("Mix", c.matching ? 30.0f : 40.0f);
        // The marker is a snapshot of the preset state, so the chain and Mix must be set before it
        // is written. Mix is 30 or 40 here and 30 right after, which makes that one value the
        // whole difference between a match and a mismatch.
        ASSERT_TRUE (marker.replaceWithText (processor.createPresetState().createXml()->toString()));
        processor.getParameterMap().setValue ("Mix", 30.0f);

        processor.setWrongRecCheckPending (c.armed);
        processor.checkWrongRecState();

        // No start-up preset in the test's library: a match resets to INIT.
        EXPECT_EQ (chainIsEmpty(), c.resets) << c.armed << c.matching;
        EXPECT_EQ (processor.getCurrentPresetRecord().getFileName() == "init.kelo", c.resets);

        // Disarmed by every check that ran: a second call changes nothing.
        state.setValue ("Proc", chain);
        // The chain is put back first, so a second reset would show as an empty chain.
        processor.checkWrongRecState();
        EXPECT_FALSE (chainIsEmpty());
    }
    marker.deleteFile();
}

TEST_F (StateFixture, AnUnreadableStartUpMarkerNeverMatches)
{
    const auto marker = Vandrel2::getSettingsFolder().getChildFile (Vandrel2::wrongRecName);
    marker.getParentDirectory().createDirectory();
    // Asserted, because without the file the test would only show that a missing marker does
    // nothing.
    ASSERT_TRUE (marker.replaceWithText ("<not closed"));
    state.setValue ("Proc", juce::JSON::parse ("[3, -1, -1, -1, -1, -1, -1]"));
    // Armed, so that the unreadable text alone is what keeps the check from resetting the chain.
    processor.setWrongRecCheckPending (true);
    processor.checkWrongRecState();
    EXPECT_EQ (EffectChain::normaliseOrder (state.getValue ("Proc"))[0], 3);
    marker.deleteFile();
}

} // namespace preset_application_test
