// Users' disks through the real modules: a FIFO or a link to /dev/zero where
// the plug-in reads its settings file or its start-up preset. A host's scan and
// a new instance must neither wait for a writer nor read without end; the
// instance comes up whole.
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"

#if JUCE_LINUX

#include "support/SpecialFiles.h"

namespace special_files_host_test
{

using namespace host_test;
using special_files::Kind;

namespace
{
/** Where the modules read at instantiation, below $XDG_DATA_HOME (the host test's scratch "data" folder). */
struct Place
{
    const char* name;
    const char* relativePath;
};

const Place places[] = {
    { "settings file", "KELO Audio/settings/Vandrel 2/defaultSettings.kelo" },
    { "start-up preset", "KELO Audio/presets/Vandrel 2/1 - Essentials/A Fold Before It Starts.kelo" },
};

const Kind kinds[] = { Kind::fifo, Kind::deviceLink };

juce::File at (const Place& place) { return scratchFolder().getChildFile ("data").getChildFile (place.relativePath); }

/** A whole state of this module: the instance came up and reads as one. */
::testing::AssertionResult isWholeState (const juce::MemoryBlock& blob, bool isVst3)
{
    juce::String text;
    if (auto read = readStateBlob (blob, isVst3, text); ! read)
        return read;
    return isPluginState (text, expectedVersion (isVst3));
}

class Vst3SpecialFiles : public Vst3Module {};
class Vst2SpecialFiles : public Vst2Module {};

TEST_F (Vst3SpecialFiles, AFifoOrDeviceLinkAtInstantiationIsIgnoredInTheScanAndTheInstance)
{
    for (const auto& place : places)
        for (auto kind : kinds)
        {
            SCOPED_TRACE (juce::String (special_files::describe (kind)) + " as the " + place.name);
            special_files::make (kind, at (place));

            scan();
            const auto instance = createInstance();
            ASSERT_NE (instance, nullptr);
            EXPECT_TRUE (isWholeState (componentState (*instance), true));

            instance->prepareToPlay (44100.0, 512);
            const auto input = makeInput (2, 2, 1024, 44100.0);
            EXPECT_TRUE (allFinite (process (*instance, input, { 512, 512 })));
            instance->releaseResources();
            special_files::remove (at (place));
        }
}

TEST_F (Vst2SpecialFiles, AFifoOrDeviceLinkAtInstantiationIsIgnoredByANewEffect)
{
    for (const auto& place : places)
        for (auto kind : kinds)
        {
            SCOPED_TRACE (juce::String (special_files::describe (kind)) + " as the " + place.name);
            special_files::make (kind, at (place));

            const auto effect = createEffect();
            ASSERT_NE (effect, nullptr);
            EXPECT_TRUE (isWholeState (effect->getChunk(), false));

            effect->prepare (44100.0, 512);
            const auto input = makeInput (2, 2, 1024, 44100.0);
            EXPECT_TRUE (allFinite (effect->process (input, { 512, 512 })));
            special_files::remove (at (place));
        }
}
} // namespace

} // namespace special_files_host_test

#endif
