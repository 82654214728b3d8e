// FIFOs, device links, folders and broken links where the processor reads its
// settings, its start-up preset, its start-up marker or a chosen preset: each
// is refused at once, and the instance goes on as if nothing were there.
#include "StateFixture.h"
#include "support/SpecialFiles.h"

namespace special_files_test
{

using special_files::Kind;

namespace
{
juce::File settingsFile()       { return Vandrel2::getSettingsFolder().getChildFile (Vandrel2::settingsFile); }
juce::File startUpMarker()      { return Vandrel2::getSettingsFolder().getChildFile (Vandrel2::wrongRecName); }
} // namespace

TEST_F (StateFixture, ANewInstanceIgnoresSpecialFilesAsItsSettingsOrStartUpPreset)
{
    const auto defaults = stateText();
    const juce::File places[] = { settingsFile(), processor.getStartupPresetFile() };

    for (const auto& place : places)
        for (auto kind : special_files::allKinds())
        {
            special_files::make (kind, place);
            Vandrel fresh { stateStubFactory };
            EXPECT_EQ (fresh.saveState().createXml()->toString(), defaults) << special_files::describe (kind) << " as " << place.getFileName();
            EXPECT_EQ (fresh.getSavedSettings().width, SavedSettings().width) << special_files::describe (kind);
            special_files::remove (place);
        }
}

TEST_F (StateFixture, SpecialFilesAsPresetsOrStartUpMarkerChangeNothing)
{
    state.setValue ("Preset", "Mine/Current.kelo");
    const auto before = stateText();
    const auto at = Vandrel2::getPresetsFolder().getChildFile ("Pack/Odd.kelo");

    for (auto kind : special_files::allKinds())
    {
        const auto* name = special_files::describe (kind);
        special_files::make (kind, at);
        processor.loadPresetFile (at);
        EXPECT_EQ (stateText(), before) << name;
        processor.loadPresetWithFade (at);
        EXPECT_EQ (stateText(), before) << name;
        EXPECT_EQ (processor.getCurrentPresetRecord(), juce::File()) << name;
        EXPECT_EQ (processor.getPresetFadeGain(), 1.0f) << name;

        special_files::make (kind, startUpMarker());
        processor.setWrongRecCheckPending (true);
        processor.checkWrongRecState();
        EXPECT_EQ (stateText(), before) << name;
        special_files::remove (startUpMarker());
    }
}

} // namespace special_files_test
