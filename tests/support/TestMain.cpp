// Test entry point: JUCE's message manager exists for the whole run, the
// data folders point into a temporary folder so no test touches the user's,
// and the preset library draws with the editor's art, as it does in the editor.
#include "kelo/Platform.h"
#include "Source/ui/EditorResources.h"
#include <gtest/gtest.h>

namespace
{
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        dataRoot = juce::File::createTempFile ("vandrel-tests");
        dataRoot.createDirectory();
        kelo::platform::setCommonApplicationDataFolderOverride (dataRoot);
        // Tests of one preset widget build it without an editor, which would give the art.
        PresetManager::setPresetArt (EditorResources::getPresetLibraryArt());
    }

    void TearDown() override
    {
        kelo::platform::setCommonApplicationDataFolderOverride ({});
        dataRoot.deleteRecursively();
        juce_.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
    juce::File dataRoot;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
