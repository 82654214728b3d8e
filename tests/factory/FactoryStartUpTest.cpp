// A new user's first instance: on an empty data folder the factory packs, their
// images and tags appear, and the processor opens on the start-up preset.
#include "PresetManager/FactoryInstall.h"
#include "PresetManager/PresetLibrary.h"
#include "Source/Parameters.h"
#include "Source/PluginProcessor.h"
#include "kelo/Platform.h"
#include <gtest/gtest.h>

namespace
{
/** A data folder of its own, empty, for the length of a test. */
struct FreshDataFolder : ::testing::Test
{
    // Initialised before the constructor body sets the override, so it holds the folder that was
    // in force until then.
    juce::File previous = kelo::platform::getCommonApplicationDataFolder();
    juce::File root = juce::File::createTempFile ("fresh-data");

    FreshDataFolder()  { root.createDirectory(); kelo::platform::setCommonApplicationDataFolderOverride (root); }
    // The old folder is put back before root is deleted, so no later lookup lands in a folder that
    // is gone.
    ~FreshDataFolder() override { kelo::platform::setCommonApplicationDataFolderOverride (previous); root.deleteRecursively(); }
};
} // namespace

TEST_F (FreshDataFolder, TheFirstInstanceInstallsThePacksAndOpensOnTheStartUpPreset)
{
    Vandrel processor;
    const auto startUp = processor.getStartupPresetFile();
    ASSERT_TRUE (startUp.existsAsFile());
    EXPECT_EQ (startUp.getParentDirectory().getFileName(), "1 - Essentials");
    EXPECT_TRUE (processor.getCurrentPresetFile() == startUp);
    // A first slot of -1 means an empty chain, so this shows that the preset's effects arrived,
    // not only its file name.
    EXPECT_NE ((int) processor.getCustomState().getValue (ParamIds::Proc)[0], -1);

    const auto library = PresetManager::PresetLibrary::fromPlatform();
    const auto packs = library.listPacks();
    ASSERT_FALSE (packs.isEmpty());
    EXPECT_EQ (packs[0].getFileName(), "1 - Essentials");
    for (const auto& pack : packs)
    {
        const auto image = library.findPackImage (pack.getFileName());
        EXPECT_EQ (image.getFileName(), pack.getFileName() + ".png");
        // The name check above passes for a file of any content; decoding it shows that it really
        // is an image.
        EXPECT_TRUE (juce::ImageFileFormat::loadFrom (image).isValid()) << image.getFullPathName();
        for (const auto& preset : PresetManager::listFilesWithExtension (pack, ".kelo"))
            EXPECT_TRUE (library.getTagLetters().contains (library.readTagText (preset))) << preset.getFullPathName();
    }
    EXPECT_TRUE (PresetManager::FactoryInstall::getRecordFile (library).existsAsFile());
}

TEST_F (FreshDataFolder, AStartUpPresetTheUserDeletedStaysDeletedAndTheInstanceOpensOnInit)
{
    {
        // The inner block ends the first instance before the second is built, so the second finds
        // a data folder that has been set up once and lacks just this preset.
        Vandrel first;
        ASSERT_TRUE (first.getStartupPresetFile().deleteFile());
    }
    Vandrel second;
    // Looked up after the second construction: a file here would mean that starting up had put it
    // back.
    EXPECT_FALSE (second.getStartupPresetFile().exists());
    EXPECT_EQ ((int) second.getCustomState().getValue (ParamIds::Proc)[0], -1);
}
