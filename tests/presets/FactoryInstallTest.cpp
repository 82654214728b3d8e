/*
 * Checks that installing a factory archive into a preset library adds and updates files without
 * touching what the user changed, deleted or owns. Two small archives, first and second, are built
 * in memory and passed through the fixture's install, after which the tests read back files and
 * the JSON record that remembers what was installed. Comparing a snapshot of the folders before
 * and after shows side effects that checks of single files would miss. The later tests plant
 * half-written temporary files by hand, then check that the clean-up takes those and spares
 * similar names, recent files, folders and links.
 */
#include "LibraryFixture.h"
#include "PresetManager/FactoryInstall.h"
#include "PresetManager/FactoryLibrary.h"
#include "PresetManager/FirstRunContent.h"
#include "PresetManager/InstallLeftovers.h"
#include "PresetManager/WriteLeftovers.h"
#include "Source/Parameters.h"
#include "support/Eventually.h"
#include "support/SpecialFiles.h"

using namespace PresetManager;

namespace
{
/** A library of a given version: archive entries by path, made into the archive on demand. */
struct Version
{
    // Passed to the install as its version, and expected back in the record row of each file that
    // version wrote.
    juce::String number;
    std::map<juce::String, juce::String> files;

    // Builds the archive afresh on each call. The archive writer works on a file, so the bytes
    // take a detour through a temporary one that is deleted before returning. The check is an
    // EXPECT because a fatal ASSERT needs a function that returns void.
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

// Covers presets as well as the tag and picture files under settings, so both target folders are
// exercised. A fresh install of it writes four files.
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
    // Returns the number of files written by this call: 4 for first in an empty library, 0 when it
    // is repeated, 2 for second after first.
    int install (const Version& v)
    {
        // Named so that the block outlives the call, which gets only a raw pointer and a size.
        const auto bytes = v.archive();
        return FactoryInstall::install (library, bytes.getData(), bytes.getSize(), v.number);
    }

    // Maps an archive path to its place on disk by cutting the top folder: "presets/1 -
    // Essentials/Warm.kelo" becomes "1 - Essentials/Warm.kelo" below presets. A path with any
    // other start lands below settings.
    juce::File at (const juce::String& path) const
    {
        const auto rest = path.fromFirstOccurrenceOf ("/", false, false);
        return (path.startsWith ("presets/") ? presets : settings).getChildFile (rest);
    }

    // A missing file reads as an empty string, so comparing with real content also proves that the
    // file exists.
    juce::String text (const juce::String& path) const { return at (path).loadFileAsString(); }
};
} // namespace

TEST_F (FactoryInstallFixture, AFreshFolderGetsEveryFileAndARecord)
{
    EXPECT_EQ (install (first), 4);
    for (const auto& [path, content] : first.files)
        EXPECT_EQ (text (path), content) << path;

    const auto record = juce::JSON::parse (FactoryInstall::getRecordFile (library).loadFileAsString());
    // Fatal, because the next lines dereference the array.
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
    // One edit and one deletion on each side of the library, so presets and settings files are
    // held to the same rule.
    write (at ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 mine=\"1\"/>");
    write (at ("settings/custom_tags/1 - Essentials Warm.kelo"), "r");
    ASSERT_TRUE (at ("presets/2 - Motion/Drift.kelo").deleteFile());
    ASSERT_TRUE (at ("settings/thumbnails/1 - Essentials.png").deleteFile());

    // Both the same version again and a new one whose Warm differs.
    for (const auto* v : { &first, &second })
    {
        // The second round runs on the record the first one left. Drift and the picture are in
        // both archives but gone from disk, and must count as deleted by the user, not as missing.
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

    // The two are Glide, which is new, and Warm, whose content changed. Drift was deleted, and the
    // tag and the picture are the same in both versions.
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
    // The row outlives its file and keeps the version that last wrote it. That is what tells a
    // deleted file from one that was never installed.
    EXPECT_EQ (versions["presets/2 - Motion/Drift.kelo"], "2.2");
}

TEST_F (FactoryInstallFixture, AUsersOwnFileOfAFactoryNameIsNeverReplaced)
{
    // Written before any install, so no record row vouches for it. Finding a file at a factory
    // path must not be enough to claim it as a factory file.
    write (at ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 mine=\"1\"/>");
    install (first);
    install (second);
    EXPECT_EQ (text ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 mine=\"1\"/>");
    EXPECT_EQ (text ("presets/2 - Motion/Drift.kelo"), "<Vandrel2 b=\"1\"/>");
}

TEST_F (FactoryInstallFixture, AFileCutShortOnItsWayInIsInstalledAgain)
{
    // What an earlier version's write in place left on a full disk: an empty
    // file, or the start of one. Not recorded yet, or recorded as installed.
    const auto warm = at ("presets/1 - Essentials/Warm.kelo");
    ASSERT_TRUE (warm.getParentDirectory().createDirectory());
    // An empty file with no record yet. It carries nothing of the user's, so the install may fill
    // it.
    ASSERT_TRUE (warm.create());
    install (first);
    EXPECT_EQ (text ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 a=\"1\"/>");

    // These are the first 12 of the 17 characters of Drift's content, and the record already lists
    // Drift as installed. The file differs from what was recorded, yet being a plain beginning of
    // the factory content marks it as cut short, not edited.
    write (at ("presets/2 - Motion/Drift.kelo"), "<Vandrel2 b=");
    // Shares only "<Vandrel2 " with the factory content and then departs from it, so it is not the
    // start of a factory file.
    write (warm, "<Vandrel2 mine=\"1\"/>");
    install (second);
    EXPECT_EQ (text ("presets/2 - Motion/Drift.kelo"), "<Vandrel2 b=\"1\"/>");
    // The user's own edit is no copy cut short: it stays.
    EXPECT_EQ (text ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 mine=\"1\"/>");
}

TEST_F (FactoryInstallFixture, ADamagedRecordKeepsExistingFilesAndInstallsMissingOnes)
{
    // Runs from no content through wrong types at each level to a row with a path but no hash or
    // version. The last two strain the reader itself: arrays nested 100000 deep, and a text 10
    // characters over the size limit for a record.
    const juce::StringArray damaged { "", "not json", "[1, 2, 3]", "{\"files\": 7}", "{\"files\": [1, \"x\", {\"path\": 3}]}",
                                      "{\"archive\": null, \"files\": [{\"path\": \"presets/1 - Essentials/Warm.kelo\"}]}",
                                      juce::String::repeatedString ("[", 100000), juce::String::repeatedString ("x", (int) FactoryInstall::maxRecordBytes + 10) };
    for (const auto& content : damaged)
    {
        // Every round starts from an empty library, so a file installed in the round before cannot
        // make this one pass.
        presets.deleteRecursively();
        settings.deleteRecursively();
        write (at ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 mine=\"1\"/>");
        write (FactoryInstall::getRecordFile (library), content);

        // With no usable record, a missing file cannot be known as deleted, so it is installed,
        // while an existing one may be the user's and stays.
        install (first);
        // The message shows 40 characters at most, since two of the contents are huge.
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
        // Puts something other than a regular file where the record belongs. The install must
        // neither hang on it nor give up the presets because of it.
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
        // lstat looks at the entry itself and does not follow a link. The same inode and mode
        // afterwards mean that the entry was neither replaced nor changed in type or permissions.
        ASSERT_EQ (::lstat (target.getFullPathName().toRawUTF8(), &before), 0);
        install (first);
        ASSERT_EQ (::lstat (target.getFullPathName().toRawUTF8(), &after), 0) << special_files::describe (kind);
        EXPECT_EQ (before.st_ino, after.st_ino) << special_files::describe (kind);
        EXPECT_EQ (before.st_mode, after.st_mode) << special_files::describe (kind);
        // One blocked target must not stop the other files of the same archive.
        EXPECT_EQ (text ("presets/1 - Essentials/Warm.kelo"), "<Vandrel2 a=\"1\"/>") << special_files::describe (kind);
        special_files::remove (target);
    }
}

TEST_F (FactoryInstallFixture, EntriesThatWouldLeaveTheirFolderAreSkipped)
{
    // Five entries to skip: a parent step, a "." step, an unknown top folder, a parent step with
    // backslashes, and a folder with no file name. The sixth is ordinary and shows that the rest
    // of the archive still installs.
    const Version hostile { "2.2", {
        { "presets/../outside.kelo", "x" }, { "settings/./x", "x" }, { "elsewhere/x.kelo", "x" },
        { "presets/a\\..\\..\\b.kelo", "x" }, { "presets/", "x" }, { "presets/1 - Essentials/Fine.kelo", "ok" } } };

    const auto before = snapshot();
    EXPECT_EQ (install (hostile), 1);
    auto changed = changes (before, snapshot());
    // Takes out the three expected entries: the record, the new pack folder and its one file.
    // Whatever is left was written where it should not be.
    changed.removeString ("settings/Vandrel 2/" + Vandrel2::factoryRecordFile);
    changed.removeString ("presets/Vandrel 2/1 - Essentials");
    changed.removeString ("presets/Vandrel 2/1 - Essentials/Fine.kelo");
    EXPECT_TRUE (changed.isEmpty()) << changed.joinIntoString (", ");
}

TEST_F (FactoryInstallFixture, NoLibraryOrNoArchiveWritesNothing)
{
    const auto bytes = first.archive();
    const auto before = snapshot();
    // A library without folders, then no data at all. One snapshot comparison covers both calls.
    EXPECT_EQ (FactoryInstall::install (PresetLibrary ({}, {}), bytes.getData(), bytes.getSize(), "2.2"), 0);
    EXPECT_EQ (FactoryInstall::install (library, nullptr, 0, "2.2"), 0);
    EXPECT_TRUE (changes (before, snapshot()).isEmpty());

    // An archive that is none installs nothing; at most the record notes it.
    EXPECT_EQ (FactoryInstall::install (library, "junk", 4, "2.2"), 0);
    auto changed = changes (before, snapshot());
    // Removing a string that is not in the list does nothing, so this holds whether or not the
    // record was written.
    changed.removeString ("settings/Vandrel 2/" + Vandrel2::factoryRecordFile);
    EXPECT_TRUE (changed.isEmpty()) << changed.joinIntoString (", ");
}

//==============================================================================
namespace factory_install_test
{
namespace
{
/** What a write of the target killed half way leaves: a file under JUCE's own
    temporary name for it, last written that many seconds ago. */
juce::File leaveTemporaryOf (const juce::File& target, int ageSeconds)
{
    // Only the name is wanted. The TemporaryFile object is gone at the end of this statement, and
    // since its destructor deletes its file, the file must be created afterwards.
    const auto temporary = juce::TemporaryFile (target, juce::TemporaryFile::useHiddenFile).getFile();
    temporary.getParentDirectory().createDirectory();
    EXPECT_TRUE (temporary.replaceWithText ("half a file"));
    // Has to follow the write, which would set the time back to now.
    EXPECT_TRUE (temporary.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (ageSeconds)));
    return temporary;
}

juce::File aged (const juce::File& file, int ageSeconds)
{
    file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (ageSeconds));
    return file;
}
} // namespace

TEST (InstallLeftovers, TheTemporaryNamesOfATargetsWritesAndNoOthers)
{
    const juce::File target ("/library/1 - Essentials/Warm Pad.kelo");
    // The name has a random part, so one try would prove little.
    for (int i = 0; i < 200; ++i)
    {
        const auto name = juce::TemporaryFile (target, juce::TemporaryFile::useHiddenFile).getFile().getFileName();
        EXPECT_TRUE (InstallLeftovers::isTemporaryNameOf (name, target)) << name;
    }
    // The number JUCE adds when a file of the random name is there already.
    for (const auto* name : { ".Warm Pad_temp1a2b2.kelo", ".Warm Pad_temp9_2.kelo", ".Warm Pad_tempdeadbeef12.kelo" })
        EXPECT_TRUE (InstallLeftovers::isTemporaryNameOf (name, target)) << name;

    // Each of these departs from the pattern in one respect, such as a missing dot, no hex digits,
    // capitals, another extension, a "_" with no number behind it, or another target's name.
    for (const auto* name : { "Warm Pad.kelo", ".Warm Pad.kelo", "Warm Pad_temp1a2b.kelo", ".Warm Pad_temp.kelo", ".Warm Pad_tempxyz.kelo",
                              ".Warm Pad_temp1A2B.kelo", ".Warm Pad_temp1a2b.png", ".Warm Pad_temp1a2b.kelo.bak", ".Warm Pad_temp1a_.kelo",
                              ".Warm Pad_temp1a_2x.kelo", ".Warm Pad_temp 1a.kelo", ".Warm_temp1a.kelo", "..Warm Pad_temp1a.kelo",
                              ".warm pad_temp1a.kelo", ".Warm Pad_temp1a2b.KELO" })
        EXPECT_FALSE (InstallLeftovers::isTemporaryNameOf (name, target)) << name;

    // JUCE's random part is one int: never more than eight hex digits before the
    // number, and the number comes after "_" only when the hex ends in a digit.
    for (const auto* name : { ".Warm Pad_temp123456789.kelo", ".Warm Pad_temp123456789abc.kelo", ".Warm Pad_temp0123456789abcdef.kelo",
                              ".Warm Pad_tempdeadbeef_2.kelo", ".Warm Pad_temp12345678_02.kelo" })
    {
        // For example, 123456789 has nine digits: eight of hex would end in the digit 8, so a
        // number would need "_" before it. In deadbeef_2 the hex ends in a letter, so no "_"
        // belongs there, and 02 has a leading zero that a counter does not write.
        EXPECT_FALSE (InstallLeftovers::isTemporaryNameOf (name, target)) << name;
        // The looser check knows only the extension and not the target, but must refuse the same
        // impossible random parts.
        EXPECT_FALSE (InstallLeftovers::isTemporaryNameFor (name, ".kelo")) << name;
    }

    // Target names may hold spaces and dashes or begin with "_", which must not be confused with
    // the "_temp" part.
    const juce::File tag ("/settings/custom_tags/1 - Essentials Warm Pad.kelo"), image ("/settings/thumbnails/_DEFAULT.png");
    EXPECT_TRUE (InstallLeftovers::isTemporaryNameOf (".1 - Essentials Warm Pad_temp3f.kelo", tag));
    EXPECT_TRUE (InstallLeftovers::isTemporaryNameOf ("._DEFAULT_tempc0ffee.png", image));
}

TEST_F (FactoryInstallFixture, AKilledInstallsLeftoversGoAtTheNextStartAndNothingElse)
{
    const auto bytes = first.archive();
    ASSERT_EQ (install (first), 4);

    // A leftover of every kind of write the install makes, each older than a minute.
    juce::Array<juce::File> targets { FactoryInstall::getRecordFile (library) };
    for (const auto& [path, content] : first.files)
        targets.add (at (path));
    // Together with the record and the four archive files, these are the targets whose temporaries
    // may be removed.
    targets.addArray (FirstRunContent::getFilesWritten (library));
    juce::StringArray leftovers;
    // Two for each target, so the clean-up cannot stop at the first match. The paths are relative
    // to root to compare with what changes() returns.
    for (const auto& t : targets)
        for (int i = 0; i < 2; ++i)
            leftovers.add (leaveTemporaryOf (t, 120).getRelativePathFrom (root));

    // Nothing else goes: a write of the last seconds, other names, the user's own
    // files of the pattern elsewhere, a folder and a link of a leftover's name.
    const auto essentials = presets.getChildFile ("1 - Essentials");
    const auto warm = at ("presets/1 - Essentials/Warm.kelo");
    leaveTemporaryOf (warm, 10);
    // Old enough to be removed, so only the names protect them: no hex digits, no leading dot, no
    // target called Mine, and no Warm with the extension png.
    for (const auto* name : { ".Warm_tempZZ.kelo", "Warm_temp1a.kelo", ".Mine_temp1a.kelo", ".Warm_temp1a.png" })
    {
        write (essentials.getChildFile (name), "not ours");
        aged (essentials.getChildFile (name), 120);
    }
    write (presets.getChildFile ("Mine/.Warm_temp1a.kelo"), "the user's");
    aged (presets.getChildFile ("Mine/.Warm_temp1a.kelo"), 120);
    ASSERT_TRUE (essentials.getChildFile (".Warm_temp2b.kelo").createDirectory());
    write (incoming.getChildFile ("linked.kelo"), "linked");
    ASSERT_TRUE (incoming.getChildFile ("linked.kelo").createSymbolicLink (essentials.getChildFile (".Warm_temp3c.kelo"), true));
    // Ages the file behind the link, so a check that followed the link would see an old regular
    // file and wrongly take it.
    aged (incoming.getChildFile ("linked.kelo"), 120);

    const auto before = snapshot();
    EXPECT_EQ (FactoryInstall::removeLeftovers (library, bytes.getData(), bytes.getSize()), leftovers.size());
    auto removed = changes (before, snapshot());
    removed.sort (false);
    leftovers.sort (false);
    // Equality works both ways: no leftover was missed and nothing else disappeared. Both lists
    // are sorted first because their orders differ.
    EXPECT_EQ (removed, leftovers);

    // The next start finds nothing more to remove.
    EXPECT_EQ (FactoryInstall::removeLeftovers (library, bytes.getData(), bytes.getSize()), 0);
}

TEST_F (FactoryInstallFixture, TheFirstInstallOfAProcessRemovesTheLeftoversOnAThreadOfTheirOwn)
{
    // The unit tests' module carries no library: the first-run files and the record remain.
    const auto init = leaveTemporaryOf (library.getInitPreset(), 120);
    const auto record = leaveTemporaryOf (FactoryInstall::getRecordFile (library), 120);
    // As young as the temporaries of an install running beside the removal: they stay.
    const auto fresh = leaveTemporaryOf (library.getInitPreset(), 5);
    // The removal happens once in a process, so this must be the process's first such call for the
    // checks below to hold.
    FactoryInstall::installCarried (library);
    // The removal runs on another thread, so looking at the files before it ends would be a race.
    EXPECT_TRUE (testwait::eventually ([&] { return ! WriteLeftovers::isRemovingInBackground(); }));
    EXPECT_FALSE (init.exists());
    EXPECT_FALSE (record.exists());
    EXPECT_TRUE (fresh.existsAsFile());

    // Leftovers come from processes that died: later starts in this one do not list the folders again.
    const auto later = leaveTemporaryOf (library.getInitPreset(), 120);
    FactoryInstall::installCarried (library);
    EXPECT_TRUE (testwait::eventually ([&] { return ! WriteLeftovers::isRemovingInBackground(); }));
    // Old enough to go, so its survival shows that the second call started no removal.
    EXPECT_TRUE (later.exists());
}

} // namespace factory_install_test
