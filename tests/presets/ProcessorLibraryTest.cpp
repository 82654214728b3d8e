/*
 * Checks the files of a first run and how stored preset and pack paths are resolved: a path
 * leading out of the library gives an empty file or an empty pack list.
 */
#include "processor/StateFixture.h"
#include "kelo/TextBytes.h"
#include "kelo/XmlText.h"

TEST_F (StateFixture, FirstRunWritesAnInitPresetThatLoadsBack)
{
    processor.createFirstRunContent();
    const auto init = Vandrel2::getInitPresetFile();
    const auto xml = kelo::parseXmlText (kelo::readTextFile (init, 1 << 24));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName (Vandrel2::stateType));
    EXPECT_TRUE (Vandrel2::getSettingsFolder().getChildFile ("thumbnails/_DEFAULT.png").existsAsFile());
    Vandrel2::getSettingsFolder().deleteRecursively();
}

TEST_F (StateFixture, StoredPresetsResolveAgainAndNeverOutsideTheLibrary)
{
    const auto loose = Vandrel2::getPresetsFolder().getChildFile ("Loose.kelo");
    processor.setCurrentPreset (loose.getFullPathName());
    EXPECT_EQ (processor.getCurrentPresetFile(), loose); // stored as "<root name>/Loose.kelo"

    for (const auto* stored : { "../../outside.kelo", "/etc/passwd", "subeffect/Delay/x.kelo" })
    {
        // Set directly in the state, past setCurrentPreset, so the check has to happen on reading.
        state.setValue ("Preset", stored);
        EXPECT_EQ (processor.getCurrentPresetFile(), juce::File()) << stored;
    }

    const auto outside = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // This folder exists, so the empty list comes from where it lies and not from its absence.
    state.setValue ("Packs", outside.getFullPathName());
    EXPECT_TRUE (processor.getSelectedPacks().isEmpty());
}
