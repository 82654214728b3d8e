/*
 * Checks the table that ties effect ids 0 to 27 to short codes, display names and enable
 * parameters, with 28 standing for no effect. The same bounds hold for the factory, which gives
 * null outside them.
 */
#include "Source/ProcessorId.h"
#include "Source/main/VProcessor.h"
#include <gtest/gtest.h>

TEST (Catalogue, CodesNamesAndLookups)
{
    EXPECT_EQ (getShortCode (3), "Del");
    EXPECT_EQ (getDisplayName (21), "Pitch+");
    EXPECT_EQ (getDisplayName (27), "Mod Filter");
    EXPECT_TRUE (getShortCode (28).isEmpty());
    EXPECT_TRUE (getDisplayName (-1).isEmpty());
    EXPECT_EQ (getEnableParameterId (0), "PanEnbl");
    EXPECT_EQ (getEnableParameterId (28), "Enbl");

    // The text may run on after the code: "DelTf" gives 3 because it begins with "Del". Matching
    // goes by spelling alone, so "RevLkBackTf" gives 14, the reverb, although the reverser shows
    // that parameter.
    struct Case { const char* text; int id; };
    const Case cases[] = { { "Del", 3 }, { "ShP", 12 }, { "DelTf", 3 }, { "RevLkBackTf", 14 },
                           { "RetroVMix", 28 }, { "", 28 }, { "MFiltBnkEnbl", 27 }, { "xyz", 28 } };
    for (const auto& c : cases)
        EXPECT_EQ (getProcessorIdFromShortCode (c.text), c.id) << c.text;
}

TEST (Catalogue, FactoryMakesEveryEffectAndNothingElse)
{
    for (int id = 0; id < NumProcessorIds; ++id)
        EXPECT_NE (createProcessor (id), nullptr) << id;
    EXPECT_EQ (createProcessor (28), nullptr);
    EXPECT_EQ (createProcessor (-1), nullptr);
}

TEST (Catalogue, PresetRelativePathIsFolderSlashFile)
{
    const auto sep = juce::File::getSeparatorString();
    EXPECT_EQ (getPresetRelativePath ("a" + sep + "presets" + sep + "Pack" + sep + "Nice.kelo"), "Pack/Nice.kelo");
    EXPECT_EQ (getPresetRelativePath ("Nice.kelo"), "Nice.kelo/Nice.kelo");
}
