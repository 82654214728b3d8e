/*
 * Checks what a saved state contains and what a restore accepts. Transient values must stay out of
 * the saved tree and survive a restore that carries other values for them, while ordinary values
 * must reach another instance unchanged. Trees go in through restoreBlob, as a host does it, or
 * straight into loadState, and results are read from the custom state, the parameter map or a new
 * save. Malformed trees are followed by audio blocks, as a bad value may only show in processing.
 */
#include "StateFixture.h"
#include "Source/StateLists.h"

namespace state_content_test
{

using namespace StateIdsShort;

TEST_F (StateFixture, SavedStateHoldsNoneOfTheTransientIdsEvenWhenSet)
{
    // Set first, because an id that was never given a value could be absent from the tree without
    // having been filtered out.
    state.setValue ("RLock", true);
    state.setValue ("Help", true);
    state.setValue ("RState", 1);
    state.setValue ("TriggerButton", true);
    map.setValue ("Byp", 1.0f);
    map.setValue ("Gate2", 1.0f);

    const auto tree = processor.saveState();
    for (const auto& id : StateLists::unsavedIds())
        EXPECT_FALSE (holdsId (tree, id)) << id;

    // Everything else is still there, in three sections.
    EXPECT_EQ (tree.getNumChildren(), 3);
    EXPECT_TRUE (holdsId (tree, "DelTfS"));
    EXPECT_TRUE (holdsId (tree, "Safety"));
    // Pins the size of the list: with an empty list the loop above would pass without checking
    // anything.
    EXPECT_EQ (StateLists::unsavedIds().size(), 16);
}

TEST_F (StateFixture, RestoreIntoAFreshInstanceReproducesTheState)
{
    map.setValue ("DelTfC", 12.5f);
    map.setValue ("Mix", 40.0f);
    state.setValue ("DelTfM", true);
    state.setValue ("Proc", juce::JSON::parse ("[3, 14, -1, -1, -1, -1, -1]"));
    state.setValue ("ROn", 4);
    state.setValue ("Width", 1200.0);

    Vandrel other { stateStubFactory };
    restoreBlob (other, blobOfTree (processor.saveState()));
    // Compares XML text, so a value that comes back from the blob as a string still matches the
    // number or bool it was saved from.
    EXPECT_EQ (other.saveState().createXml()->toString(), processor.saveState().createXml()->toString());
}

TEST_F (StateFixture, RestoreLeavesTheTransientValuesOfThisInstance)
{
    state.setValue ("RLock", true);
    const auto randomisations = processor.getRandomisationCount();

    // A tree written elsewhere that does hold them, and a request to write the settings file.
    restoreBlob (processor, blobOfTree (makeTree ({ { C, "RLock", "false" }, { C, "MakeDefault", "true" }, { C, "Byp", "true" },
                                            { P, "Byp", 1.0 }, { H, "TriggerStart", 1.0 }, { P, "GRand", 1.0 },
                                            { P, "DelTfC", 20.0 } })));

    EXPECT_TRUE ((bool) state.getValue ("RLock"));
    EXPECT_FLOAT_EQ (map.getValue ("Byp"), 0.0f);
    EXPECT_FLOAT_EQ (map.getValue ("TriggerStart"), 0.0f);
    EXPECT_FALSE (Vandrel2::getSettingsFolder().getChildFile ("defaultSettings.kelo").exists());
    EXPECT_EQ (processor.getRandomisationCount(), randomisations);
    // Shows that the tree was really applied; a restore that ignored it altogether would pass the
    // checks above.
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 20.0f);
}

TEST (StateIds, RemoveIdsTakesEveryEntryOfAnIdFromEverySection)
{
    auto tree = StateFixture::makeTree ({ { P, "Safety", 0.0 }, { P, "Mix", 1.0 }, { P, "Safety", 0.0 },
                                          { H, "Safety", 0.0 }, { C, "Safety", "false" }, { C, "Dark", "true" } });
    // Duplicates matter here: the parameter section holds "Safety" on both sides of "Mix", so a
    // removal that stopped at the first match would leave two entries instead of one. "Absent"
    // matches nothing and must do no harm.
    Vandrel::removeIds (tree, { "Safety", "Absent" });

    EXPECT_FALSE (StateFixture::holdsId (tree, "Safety"));
    EXPECT_EQ (tree.getChildWithName (P).getNumChildren(), 1);
    EXPECT_EQ (tree.getChildWithName (C).getNumChildren(), 1);
}

TEST_F (StateFixture, HostileValuesInARestoredStateAreRefusedOrMadeSafe)
{
    struct Case { const char* name; juce::ValueTree tree; };
    const Case cases[] = {
        { "chain not an array", makeTree ({ { C, "Proc", "\"3, 4\"" } }) },
        { "chain of junk", makeTree ({ { C, "Proc", "[1e300, \"x\", 5.5, -7, 27, 27, 99, 3, 4]" } }) },
        { "chain not JSON", makeTree ({ { C, "Proc", "[3, 4" } }) },
        { "mode out of range", makeTree ({ { C, "ROn", "1e400" } }) },
        { "negative length", makeTree ({ { C, "RLen", "-1" } }) },
        { "size of text", makeTree ({ { C, "Width", "\"huge\"" }, { C, "Height", "null" } }) },
        { "values not numbers", makeTree ({ { P, "DelTfC", "nan" }, { P, "DelTfS", "inf" }, { P, "DelTfE", "" }, { P, "Mix", "1e39" } }) },
        { "old chain of junk", [] { auto t = makeTree ({ { C, "Proc", "[1e300, \"x\", -1e300, 4.5, 26, 27, 1000000]" } }, "Vandrel 2");
                                     // Without a version the tree counts as an old one, so the
                                     // junk passes through the chain renumbering too.
                                     t.removeProperty (Vandrel2::StateIds::version, nullptr); return t; }() },
        { "old single-effect id", [] { auto t = makeTree ({ { P, "DelTfS", "x" } }); t.setProperty ("id", "99999999999999999999", nullptr);
                                        t.setProperty (Vandrel2::StateIds::version, "0.1", nullptr); return t; }() },
        { "no sections at all", juce::ValueTree (Vandrel2::stateType) },
        { "sections of entries without ids", [] { auto t = makeTree ({}); t.getChild (0).appendChild (juce::ValueTree ("PARAM"), nullptr);
                                                   // Children 0 and 2 are the parameter and custom
                                                   // sections, in the order makeTree adds them.
                                                   t.getChild (2).appendChild (juce::ValueTree ("X"), nullptr); return t; }() },
    };

    for (const auto& c : cases)
    {
        Vandrel p { stateStubFactory };
        p.setPlayConfigDetails (2, 2, 48000.0, 256);
        p.prepareToPlay (48000.0, 256);
        // The path of every restore and preset load, also for trees a blob could not carry.
        p.loadState (c.tree);

        // The chain only ever holds valid, distinct effects.
        const auto order = EffectChain::normaliseOrder (p.getCustomState().getValue ("Proc"));
        std::set<int> seen;
        for (auto id : order)
        {
            // The test for -1 comes first, so empty slots may repeat and never enter the set; a
            // second copy of a real effect makes insert report false.
            EXPECT_TRUE (id == -1 || (id >= 0 && id < NumProcessorIds)) << c.name;
            EXPECT_TRUE (id == -1 || seen.insert (id).second) << c.name;
        }

        // Every parameter stays a finite value in its range, and audio stays finite.
        for (const auto& [id, parameter] : p.getParameterMap().entries())
        {
            // This is the normalised value, so 0 to 1 covers the full range whatever the
            // parameter's own units.
            const auto v = parameter->getValue();
            EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << c.name << " " << id;
        }
        EXPECT_GT (p.getSequencerSettings().length, 0.0) << c.name;

        juce::AudioBuffer<float> buffer (4, 256);
        juce::MidiBuffer midi;
        for (int i = 0; i < 8; ++i)
        {
            // processBlock writes its output into the same buffer, so the input is filled in again
            // for each block.
            for (int ch = 0; ch < 4; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 256);
            p.processBlock (buffer, midi);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << c.name;

        // And what it saves afterwards can be read back.
        EXPECT_NE (juce::parseXML (p.saveState().createXml()->toString()), nullptr) << c.name;
    }
}

} // namespace state_content_test
