#include "LibraryFixture.h"
#include "PresetManager/FactoryInstall.h"
#include "PresetManager/FactoryLibrary.h"
#include "Source/Parameters.h"
#include "support/SpecialFiles.h"

using namespace PresetManager;

namespace
{
/** A library of a given version: archive entries by path, made into the archive on demand. */
struct Version
{
    juce::String number;
    std::map<juce::String, juce::String> files;

    juce::MemoryBlock archive() const
    {
        std::vector<FactoryLibrary::Entry> entries;
        for (const auto& [path, text] : files)
            entries.push_back ({ path, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) });
        const auto file = juce::File::createTempFile (".zip");
        EXPECT_TRUE (FactoryLibrary::writeArchive (entries, file));
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        file.deleteFile();
        return bytes;
    }
};

const Version first { "2.2", {
    { "presets/1 - Essentials/Warm.kelo", "<Vandrel2 a=\"1\"/>" },
    { "presets/2 - Motion/Drift.kelo", "<Vandrel2 b=\"1\"/>" },
    { "settings/custom_tags/1 - Essentials Warm.kelo", "y" },
    { "settings/thumbnails/1 - Essentials.png", "picture" } } };

/** The next version: Warm has new content, Glide is new. */
const Version second { "2.3", {
    { "presets/1 - Essentials/Warm.kelo", "<Vandrel2 a=\"2\"/>" },
    { "presets/2 - Motion/Drift.kelo", "<Vandrel2 b=\"1\"/>" },
    { "presets/2 - Motion/Glide.kelo", "<Vandrel2 c=\"1\"/>" },
    { "settings/custom_tags/1 - Essentials Warm.kelo", "y" },
    { "settings/thumbnails/1 - Essentials.png", "picture" } } };

struct FactoryInstallFixture : LibraryFixture
{
    int install (const Version& v)
    {
        const auto bytes = v.archive();
        return FactoryInstall::install (library, bytes.getData(), bytes.getSize(), v.number);
    }

    juce::File at (const juce::String& path) const
    {
        const auto rest = path.fromFirstOccurrenceOf ("/", false, false);
        return (path.startsWith ("presets/") ? presets : settings).getChildFile (rest);
    }

    juce::String text (const juce::String& path) const { return at (path).loadFileAsString(); }
};
} // namespace

TEST_F (FactoryInstallFixture, AFreshFolderGetsEveryFileAndARecord)
{
    EXPECT_EQ (install (first), 4);
    for (const auto& [path, content] : first.files)
        EXPECT_EQ (text (path), content) << path;

    const auto record = juce::JSON::parse (FactoryInstall::getRecordFile (library).loadFileAsString());
    ASSERT_NE (record["files"].getArray(), nullptr);
    EXPECT_EQ (record["files"].getArray()->size(), 4);
    EXPECT_EQ ((*record["files"].getArray())[0]["version"].toString(), "2.2");

    // Installed once, the same archive touches nothing again.
    const auto before = snapshot();
    EXPECT_EQ (install (first), 0);
    EXPECT_TRUE (changes (before, snapshot()).isEmpty());
}

TEST_F (FactoryInstallFixture, WhatTheUserChangedOrDeletedStaysSo)
{
    install (first);
    write (at ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 mine=\"1\"/>");
    write (at ("settings/custom_tags/1 - Essentials Warm.kelo"), "r");
    ASSERT_TRUE (at ("presets/2 - Motion/Drift.kelo").deleteFile());
    ASSERT_TRUE (at ("settings/thumbnails/1 - Essentials.png").deleteFile());

    // Both the same version again and a new one whose Warm differs.
    for (const auto* v : { &first, &second })
    {
        install (*v);
        EXPECT_EQ (text ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 mine=\"1\"/>") << v->number;
        EXPECT_EQ (text ("settings/custom_tags/1 - Essentials Warm.kelo"), "r") << v->number;
        EXPECT_FALSE (at ("presets/2 - Motion/Drift.kelo").exists()) << v->number;
        EXPECT_FALSE (at ("settings/thumbnails/1 - Essentials.png").exists()) << v->number;
    }
}

TEST_F (FactoryInstallFixture, ANewVersionAddsItsNewFilesAndUpdatesOnlyUntouchedOnes)
{
    install (first);
    ASSERT_TRUE (at ("presets/2 - Motion/Drift.kelo").deleteFile());

    EXPECT_EQ (install (second), 2);
    EXPECT_EQ (text ("presets/2 - Motion/Glide.kelo"), "<Vandrel2 c=\"1\"/>");
    // Warm still held what 2.2 installed, so it takes 2.3's content.
    EXPECT_EQ (text ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 a=\"2\"/>");
    EXPECT_FALSE (at ("presets/2 - Motion/Drift.kelo").exists());

    const auto record = juce::JSON::parse (FactoryInstall::getRecordFile (library).loadFileAsString());
    std::map<juce::String, juce::String> versions;
    for (const auto& f : *record["files"].getArray())
        versions[f["path"].toString()] = f["version"].toString();
    EXPECT_EQ (versions["presets/2 - Motion/Glide.kelo"], "2.3");
    EXPECT_EQ (versions["presets/1 - Essentials/Warm.kelo"], "2.3");
    EXPECT_EQ (versions["presets/2 - Motion/Drift.kelo"], "2.2");
}

TEST_F (FactoryInstallFixture, AUsersOwnFileOfAFactoryNameIsNeverReplaced)
{
    write (at ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 mine=\"1\"/>");
    install (first);
    install (second);
    EXPECT_EQ (text ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 mine=\"1\"/>");
    EXPECT_EQ (text ("presets/2 - Motion/Drift.kelo"), "<Vandrel2 b=\"1\"/>");
}

TEST_F (FactoryInstallFixture, ADamagedRecordKeepsExistingFilesAndInstallsMissingOnes)
{
    const juce::StringArray damaged { "", "not json", "[1, 2, 3]", "{\"files\": 7}", "{\"files\": [1, \"x\", {\"path\": 3}]}",
                                      "{\"archive\": null, \"files\": [{\"path\": \"presets/1 - Essentials/Warm.kelo\"}]}",
                                      juce::String::repeatedString ("[", 100000), juce::String::repeatedString ("x", (int) FactoryInstall::maxRecordBytes + 10) };
    for (const auto& content : damaged)
    {
        presets.deleteRecursively();
        settings.deleteRecursively();
        write (at ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 mine=\"1\"/>");
        write (FactoryInstall::getRecordFile (library), content);

        install (first);
        EXPECT_EQ (text ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 mine=\"1\"/>") << content.substring (0, 40);
        EXPECT_EQ (text ("presets/2 - Motion/Drift.kelo"), "<Vandrel2 b=\"1\"/>") << content.substring (0, 40);
    }
}

TEST_F (FactoryInstallFixture, ARecordThatIsNoFileNeitherBlocksNorBreaksTheInstall)
{
    for (auto kind : special_files::allKinds())
    {
        presets.deleteRecursively();
        settings.deleteRecursively();
        const auto record = FactoryInstall::getRecordFile (library);
        special_files::make (kind, record);

        install (first);
        EXPECT_EQ (text ("presets/2 - Motion/Drift.kelo"), "<Vandrel2 b=\"1\"/>") << special_files::describe (kind);
        special_files::remove (record);
    }
}

TEST_F (FactoryInstallFixture, SomethingAtAFilesPlaceIsLeftAlone)
{
    for (auto kind : special_files::allKinds())
    {
        presets.deleteRecursively();
        settings.deleteRecursively();
        const auto target = at ("presets/2 - Motion/Drift.kelo");
        special_files::make (kind, target);

        struct stat before {}, after {};
        ASSERT_EQ (::lstat (target.getFullPathName().toRawUTF8(), &before), 0);
        install (first);
        ASSERT_EQ (::lstat (target.getFullPathName().toRawUTF8(), &after), 0) << special_files::describe (kind);
        EXPECT_EQ (before.st_ino, after.st_ino) << special_files::describe (kind);
        EXPECT_EQ (before.st_mode, after.st_mode) << special_files::describe (kind);
        EXPECT_EQ (text ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 a=\"1\"/>") << special_files::describe (kind);
        special_files::remove (target);
    }
}

TEST_F (FactoryInstallFixture, EntriesThatWouldLeaveTheirFolderAreSkipped)
{
    const Version hostile { "2.2", {
        { "presets/../outside.kelo", "x" }, { "settings/./x", "x" }, { "elsewhere/x.kelo", "x" },
        { "presets/a\\..\\..\\b.kelo", "x" }, { "presets/", "x" }, { "presets/1 - Essentials/Fine.kelo", "ok" } } };

    const auto before = snapshot();
    EXPECT_EQ (install (hostile), 1);
    auto changed = changes (before, snapshot());
    changed.removeString ("settings/Vandrel 2/" + Vandrel2::factoryRecordFile);
    changed.removeString ("presets/Vandrel 2/1 - Essentials");
    changed.removeString ("presets/Vandrel 2/1 - Essentials/Fine.kelo");
    EXPECT_TRUE (changed.isEmpty()) << changed.joinIntoString (", ");
}

TEST_F (FactoryInstallFixture, NoLibraryOrNoArchiveWritesNothing)
{
    const auto bytes = first.archive();
    const auto before = snapshot();
    EXPECT_EQ (FactoryInstall::install (PresetLibrary ({}, {}), bytes.getData(), bytes.getSize(), "2.2"), 0);
    EXPECT_EQ (FactoryInstall::install (library, nullptr, 0, "2.2"), 0);
    EXPECT_TRUE (changes (before, snapshot()).isEmpty());

    // An archive that is none installs nothing; at most the record notes it.
    EXPECT_EQ (FactoryInstall::install (library, "junk", 4, "2.2"), 0);
    auto changed = changes (before, snapshot());
    changed.removeString ("settings/Vandrel 2/" + Vandrel2::factoryRecordFile);
    EXPECT_TRUE (changed.isEmpty()) << changed.joinIntoString (", ");
}
