// The data folder on Windows comes from the shell (CSIDL_COMMON_APPDATA) as
// UTF-16; a user whose folder has a non-ASCII name must find presets and
// settings there. Changing where the shell puts that folder is a machine-wide
// setting, so the tests that do it run under Wine only, in its throwaway prefix.
#include "Source/Parameters.h"
#include "kelo/Platform.h"
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

namespace
{
bool runningUnderWine()
{
    const auto ntdll = GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
}

/** The folder as an independent shell call reports it. */
juce::String knownProgramDataFolder()
{
    PWSTR path = nullptr;
    juce::String result;
    if (SUCCEEDED (SHGetKnownFolderPath (FOLDERID_ProgramData, 0, nullptr, &path)))
        result = juce::String (path);
    CoTaskMemFree (path);
    return result;
}

/** Points the shell's common application-data folder elsewhere for the scope
    and restores the setting after. Wine reads the folder from this registry
    value on each call (it has no SHSetFolderPathW). */
class ScopedCommonAppDataFolder
{
public:
    explicit ScopedCommonAppDataFolder (const juce::File& folder)
    {
        folder.createDirectory();
        wchar_t old[MAX_PATH * 2] = {};
        DWORD size = sizeof (old);
        hadValue = RegGetValueW (HKEY_LOCAL_MACHINE, keyPath, valueName, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                                 nullptr, old, &size) == ERROR_SUCCESS;
        previous = juce::String (old);
        ok = write (folder.getFullPathName());
    }

    ~ScopedCommonAppDataFolder()
    {
        if (hadValue)
            write (previous);
        else
            RegDeleteKeyValueW (HKEY_LOCAL_MACHINE, keyPath, valueName);
    }

    bool ok = false;

private:
    static bool write (const juce::String& path)
    {
        const auto* text = path.toWideCharPointer();
        const auto bytes = (DWORD) ((wcslen (text) + 1) * sizeof (wchar_t)); // UTF-16 units, not characters
        return RegSetKeyValueW (HKEY_LOCAL_MACHINE, keyPath, valueName, REG_EXPAND_SZ, text, bytes) == ERROR_SUCCESS;
    }

    static constexpr const wchar_t* keyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    static constexpr const wchar_t* valueName = L"Common AppData";
    bool hadValue = false;
    juce::String previous;
};

// The override is for tests of the shared code; these tests check the system's answer.
class DataFolder : public ::testing::Test
{
protected:
    void SetUp() override { kelo::platform::setCommonApplicationDataFolderOverride ({}); }
};

TEST_F (DataFolder, IsTheShellsCommonApplicationDataFolder)
{
    const auto folder = kelo::platform::getCommonApplicationDataFolder();
    ASSERT_TRUE (folder.isDirectory()) << folder.getFullPathName();
    EXPECT_TRUE (folder == juce::File (knownProgramDataFolder())) << folder.getFullPathName();
    EXPECT_TRUE (Vandrel2::getSettingsFolder().isAChildOf (folder));
    EXPECT_TRUE (Vandrel2::getPresetsFolder().isAChildOf (folder));
}

TEST_F (DataFolder, NonAsciiFolderNamesReachTheFiles)
{
    if (! runningUnderWine())
        GTEST_SKIP() << "changes a machine-wide folder setting: runs under Wine only";

    // Latin with diacritics, Cyrillic, CJK and a character outside the BMP (a UTF-16 surrogate pair).
    const auto name = juce::String (juce::CharPointer_UTF8 ("Daten \xc3\xa4\xc3\xb6\xc3\xbc \xd0\x94\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd0\xb5 "
                                                            "\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf \xf0\x9f\x8e\xb5"));
    const auto root = juce::File (knownProgramDataFolder()).getSiblingFile (name);
    {
        const ScopedCommonAppDataFolder redirected (root);
        ASSERT_TRUE (redirected.ok);

        const auto folder = kelo::platform::getCommonApplicationDataFolder();
        EXPECT_EQ (folder.getFullPathName(), root.getFullPathName());

        const auto settings = Vandrel2::getSettingsFolder().getChildFile (Vandrel2::settingsFile);
        ASSERT_TRUE (settings.getParentDirectory().createDirectory());
        ASSERT_TRUE (settings.replaceWithText ("{}"));
        EXPECT_EQ (settings.loadFileAsString(), "{}");

        juce::Array<juce::File> found;
        root.findChildFiles (found, juce::File::findFiles, true, "*.kelo");
        ASSERT_EQ (found.size(), 1);
        EXPECT_EQ (found[0], settings);
    }
    EXPECT_TRUE (root.deleteRecursively());
    EXPECT_TRUE (juce::File (knownProgramDataFolder()) != root);
}
} // namespace
