/*
 * Checks the settings file in both directions: the text a processor writes, and what a new
 * processor makes of a file it finds. A processor takes its settings when it is constructed, so
 * the reading tests first put text on disk and then build a fresh instance beside the fixture's
 * own. They share one path on disk, and each write replaces the whole file. Two plain tests cover
 * the text conversions without a processor or a file.
 */
#include "StateFixture.h"
#include "Source/SettingsFile.h"

namespace settings_file_test
{

namespace
{
juce::File settingsFile() { return Vandrel2::getSettingsFolder().getChildFile ("defaultSettings.kelo"); }

// Returns void because ASSERT_TRUE needs that. A failed write ends only this helper; the calling
// test runs on with whatever file is there.
void writeSettings (const juce::String& text)
{
    settingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (settingsFile().replaceWithText (text));
}

// The id and value go in unescaped, so they must not hold quotes or other XML markup.
juce::String entry (const char* id, const char* value)
{
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

// Parses onto the built-in values without constructing a processor, so a test can look at the file
// alone.
SavedSettings readFile()
{
    SavedSettings s;
    SettingsFile::parse (settingsFile().loadFileAsString(), s);
    return s;
}
} // namespace

TEST_F (StateFixture, MakeDefaultWritesTheSettingsTextAndCreatesTheFolder)
{
    // The test has to start without the folder, or it could not show that saving creates it.
    ASSERT_FALSE (Vandrel2::getSettingsFolder().exists());

    state.setValue ("Dark", true);
    // At the design's aspect of 1586 by 1020 this width would give a height of 765. The 763 set
    // below is close enough to be written unchanged.
    state.setValue ("Width", 1189.5);
    state.setValue ("Height", 763.0);
    state.setValue ("tooltipsOnOff", false);
    map.setValue ("AlwOn", 1.0f);

    // The value decides, not the mere change of the key: false writes nothing, and 1 writes before
    // setValue returns.
    state.setValue ("MakeDefault", false);
    EXPECT_FALSE (settingsFile().exists());
    state.setValue ("MakeDefault", 1);

    // The comparison is exact, so CRLF line ends, indentation and entry order all count. The order
    // is fixed and does not follow the calls above, and settings this test never touched are
    // written too. Sizes keep a decimal, while switches are 1 or 0.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
        "<Vandrel2>\r\n"
        "  <PARAM id=\"Dark\" value=\"1\"/>\r\n"
        "  <PARAM id=\"Width\" value=\"1189.5\"/>\r\n"
        "  <PARAM id=\"Height\" value=\"763.0\"/>\r\n"
        "  <PARAM id=\"Safety\" value=\"1\"/>\r\n"
        "  <PARAM id=\"isSmoothingOn\" value=\"0\"/>\r\n"
        "  <PARAM id=\"AlwOn\" value=\"1\"/>\r\n"
        "  <PARAM id=\"MidiCCOnOff\" value=\"0\"/>\r\n"
        "  <PARAM id=\"tooltipsOnOff\" value=\"0\"/>\r\n"
        "</Vandrel2>\r\n";
    EXPECT_EQ (settingsFile().loadFileAsString(), expected);
}

TEST_F (StateFixture, ANewInstanceTakesTheWrittenSettingsAsItsDefaults)
{
    state.setValue ("Dark", true);
    state.setValue ("Safety", false);
    state.setValue ("MidiCCOnOff", true);
    state.setValue ("isSmoothingOn", true);
    map.setValue ("AlwOn", 1.0f);
    // Without a written file the new instance would only show built-in values, so the test stops
    // here on failure.
    ASSERT_TRUE (processor.saveSettings());

    Vandrel next { stateStubFactory };
    auto& s = next.getCustomState();
    EXPECT_TRUE ((bool) s.getValue ("Dark"));
    EXPECT_FALSE ((bool) s.getValue ("Safety"));
    EXPECT_TRUE ((bool) s.getValue ("MidiCCOnOff"));
    EXPECT_FLOAT_EQ (next.getParameterMap().getValue ("AlwOn"), 1.0f);
    // The file sets the host parameter's default as well as its current value, so a reset to
    // default keeps the saved choice.
    EXPECT_FLOAT_EQ (next.getParameterMap().getParameter ("AlwOn")->getDefaultValue(), 1.0f);
    // The INIT reset switches smoothing off whatever the file says.
    EXPECT_FALSE ((bool) s.getValue ("isSmoothingOn"));
    // The value read from the file stays in the saved settings even though the live state is off.
    EXPECT_TRUE (next.getSavedSettings().smoothingOn);
}

TEST (SettingsFile, SwitchTexts)
{
    // Words count in any letter case and with spaces around them. Otherwise the leading whole
    // number decides: "0.5" stops at the point and is 0, while "1abc" is 1. Long numbers must not
    // wrap: 4294967296 is 2 to the power 32, which cut to 32 bits would be 0 and read as off.
    const std::pair<const char*, bool> cases[] = {
        { "1", true }, { "0", false }, { "2", true }, { "-3", true }, { "007", true }, { "000", false }, { "0.5", false },
        { "true", true }, { "YES", true }, { "  yes ", true }, { "TrUe", true }, { "no", false }, { "false", false },
        { "", false }, { "abc", false }, { "99999999999999999999999", true }, { "4294967296", true }, { "1abc", true },
    };
    for (const auto& [text, on] : cases)
        EXPECT_EQ (SettingsFile::readSwitch (text), on) << text;
}

TEST_F (StateFixture, SettingsFilesAreReadLeniently)
{
    struct Case { const char* name; juce::String text; std::function<void (const SavedSettings&)> check; };
    const SavedSettings builtIn;
    // Neither the root's name nor a child's tag matters, only the id of a direct child; hence the
    // X element still switches Safety off. In the second case 772 fits the width 1200 but not the
    // later 1300, so the height becomes 1300 * 1020 / 1586, rounded to 836.
    const Case cases[] = {
        { "another root name", "<Other>" + entry ("Dark", "1") + "</Other>", [] (auto& s) { EXPECT_TRUE (s.dark); } },
        { "later entry wins", "<Vandrel2>" + entry ("Width", "1200") + entry ("Height", "772") + entry ("Width", "1300") + "</Vandrel2>",
          [] (auto& s) { EXPECT_FLOAT_EQ (s.width, 1300.0f); EXPECT_FLOAT_EQ (s.height, std::round (1300.0f * 1020.0f / 1586.0f)); } },
        { "unknown ids and children without id", "<Vandrel2>" + entry ("Bogus", "1") + "<PARAM value=\"1\"/><X id=\"Safety\" value=\"0\"/></Vandrel2>",
          [] (auto& s) { EXPECT_FALSE (s.safety); EXPECT_FALSE (s.dark); } },
        { "deeper levels ignored", "<Vandrel2><Group>" + entry ("Dark", "1") + "</Group></Vandrel2>", [] (auto& s) { EXPECT_FALSE (s.dark); } },
        { "ids compare with case", "<Vandrel2>" + entry ("dark", "1") + entry ("SAFETY", "0") + "</Vandrel2>",
          [] (auto& s) { EXPECT_FALSE (s.dark); EXPECT_TRUE (s.safety); } },
        { "not XML", "Dark=1", [builtIn] (auto& s) { EXPECT_EQ (s.dark, builtIn.dark); EXPECT_FLOAT_EQ (s.width, builtIn.width); } },
        { "every switch", "<V>" + entry ("isSmoothingOn", "yes") + entry ("AlwOn", "2") + entry ("MidiCCOnOff", "TRUE") + entry ("tooltipsOnOff", "0") + "</V>",
          [] (auto& s) { EXPECT_TRUE (s.smoothingOn); EXPECT_TRUE (s.alwaysOn); EXPECT_TRUE (s.midiCCOn); EXPECT_FALSE (s.tooltipsOn); } },
    };

    for (const auto& c : cases)
    {
        writeSettings (c.text);
        // Constructed after the write, since the fixture's processor already existed before this
        // file.
        Vandrel p { stateStubFactory };
        SCOPED_TRACE (c.name);
        c.check (p.getSavedSettings());
    }
}

TEST_F (StateFixture, StoredWindowSizesAreBroughtIntoASaneRangeAtTheEditorsAspect)
{
    struct Case { const char* width; const char* height; float w, h; };
    // The design size is 1586 by 1020, which gives the limits 793 by 510 and 3172 by 2040. Finite
    // positive sizes are clamped to these, but text, infinities and 1e39, which is too large for a
    // float, fall back to the built-in size.
    const Case cases[] = {
        { "1062.0", "683.0", 1062.0f, 683.0f },     // kept as stored
        { "100000", "64000", 3172.0f, 2040.0f },    // twice the design at most
        { "10", "7", 793.0f, 510.0f },              // half the design at least
        { "-500", "-300", 1062.0f, 683.0f },        // not a size: the built-in one
        { "abc", "nan", 1062.0f, 683.0f },
        { "inf", "1e39", 1062.0f, 683.0f },
        { "1586", "300", 1586.0f, 1020.0f },        // off the aspect: the height follows the width
    };

    for (const auto& c : cases)
    {
        writeSettings ("<Vandrel2>" + entry ("Width", c.width) + entry ("Height", c.height) + "</Vandrel2>");
        Vandrel p { stateStubFactory };
        EXPECT_FLOAT_EQ ((float) (double) p.getCustomState().getValue ("Width"), c.w) << c.width;
        EXPECT_FLOAT_EQ ((float) (double) p.getCustomState().getValue ("Height"), c.h) << c.width;
    }

    // A restored state may carry any size; the file never gets it.
    state.setValue ("Width", 1.0e30);
    // The width 1e30 still fits a float, so it is clamped to 3172 instead of being dropped. The
    // height is no number at all and follows the width to 2040.
    state.setValue ("Height", "tall");
    ASSERT_TRUE (processor.saveSettings());
    EXPECT_FLOAT_EQ (readFile().width, 3172.0f);
    EXPECT_FLOAT_EQ (readFile().height, 2040.0f);
}

TEST_F (StateFixture, OversizedOrMissingSettingsFilesLeaveTheBuiltInDefaults)
{
    const SavedSettings builtIn;
    {
        // No file has been written yet, so this instance covers the missing one.
        Vandrel p { stateStubFactory };
        EXPECT_FALSE (p.getSavedSettings().dark);
        EXPECT_FLOAT_EQ (p.getSavedSettings().width, builtIn.width);
        EXPECT_TRUE (p.getSavedSettings().safety);
        EXPECT_TRUE (p.getSavedSettings().tooltipsOn);
    }

    // The padding is 16 characters repeated 10000 times, about 160000 in all. The XML stays well
    // formed with Dark at the front, so only the size can be the reason it is ignored.
    writeSettings ("<Vandrel2>" + entry ("Dark", "1") + juce::String::repeatedString ("<!-- padding -->", 10000) + "</Vandrel2>");
    Vandrel big { stateStubFactory };
    EXPECT_FALSE (big.getSavedSettings().dark);

    settingsFile().deleteFile();
    // Creating a child makes the settings path itself a folder, and one that is not empty. The
    // file has to be deleted first to free the name.
    settingsFile().getChildFile ("keep").create();
    Vandrel folder { stateStubFactory };
    EXPECT_FALSE (folder.getSavedSettings().dark);
    EXPECT_FALSE (processor.saveSettings()); // a folder in the file's place cannot be replaced
}

TEST (SettingsFile, SizesAreWrittenExactly)
{
    EXPECT_EQ (SettingsFile::formatSize (1062.0f), "1062.0");
    EXPECT_EQ (SettingsFile::formatSize (1189.5f), "1189.5");
    // The float nearest to 1000.1 is about 1000.099976. The text "1000.1" would give back the same
    // float but a different double, so the second check demands enough digits for the float's
    // exact value.
    const auto text = SettingsFile::formatSize (1000.1f);
    EXPECT_EQ ((float) text.getDoubleValue(), 1000.1f) << text;
    EXPECT_EQ (text.getDoubleValue(), (double) 1000.1f) << text;
}

} // namespace settings_file_test
