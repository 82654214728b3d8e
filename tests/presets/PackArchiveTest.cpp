/*
 * Checks how packs leave and enter the library as zip archives: which files an export stores,
 * which entries an import accepts, and what name the new pack gets. The import tests build an
 * archive with makeArchive(), usually take a snapshot, import, and compare the tree afterwards, so
 * that a change outside the new pack shows up as a path. Archives are written after the fixture's
 * folders are set up but before the snapshot, or they would count as changes themselves. Refused
 * archives must leave the tree as it was, apart from an empty scratch folder in the settings.
 */
#include "LibraryFixture.h"
#include "PresetManager/PackArchive.h"
#include "PresetManager/PackImage.h"

namespace pack_archive_test
{

using namespace PresetManager;

namespace
{
// The smallest content used here for a preset that import accepts; entries holding "<Other/>"
// stand for files of another program and are refused.
const juce::String presetText { "<?xml version=\"1.0\"?><Vandrel2 version=\"2.2\"/>" };

/** A small PNG of our own making. */
juce::MemoryBlock pngBytes (int side = 8)
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// The name goes into the archive as it stands, so a test can store paths such as "../escape.kelo"
// that an ordinary export would not produce.
struct Entry
{
    juce::String name;
    juce::MemoryBlock data;
};

Entry text (const juce::String& name, const juce::String& content = presetText)
{
    // The size leaves out the string's terminating zero, so an installed file can be compared with
    // the text exactly.
    return { name, juce::MemoryBlock (content.toRawUTF8(), content.getNumBytesAsUTF8()) };
}

/** Entries stored under exactly the given names, whatever they hold. */
juce::File makeArchive (const juce::File& file, const std::vector<Entry>& entries, const std::vector<std::pair<juce::File, juce::String>>& files = {})
{
    // Entries come first and files after them, which fixes the order in the archive. A symbolic
    // link passed in files is stored as a link entry whose data is the target's path, something
    // that an Entry cannot express.
    juce::ZipFile::Builder builder;
    for (const auto& e : entries)
        builder.addEntry (new juce::MemoryInputStream (e.data, true), 0, e.name, juce::Time::getCurrentTime());
    for (const auto& [f, name] : files)
        builder.addFile (f, 0, name);
    // FileOutputStream appends to an existing file, so an older archive has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    builder.writeToStream (out, nullptr);
    return file;
}

juce::StringArray entryNames (const juce::File& archive)
{
    juce::ZipFile zip (archive);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add (zip.getEntry (i)->filename);
    // Sorted so that a comparison does not depend on the order of the entries.
    names.sort (false);
    return names;
}
} // namespace

TEST_F (LibraryFixture, ExportStoresBarePresetNamesAndThePackImageOnly)
{
    const auto leads = pack ("Lead Sounds");
    preset ("Lead Sounds", "A.kelo", presetText);
    preset ("Lead Sounds", "B.kelo", presetText);
    // This file, the one with the upper-case extension and the one in the subfolder must all stay
    // out of the archive.
    preset ("Lead Sounds", "notes.txt", "x");
    preset ("Lead Sounds", "Upper.KELO", presetText);
    preset ("Lead Sounds/sub", "Deep.kelo", presetText);
    const auto image = settings.getChildFile ("custom/Lead Sounds.png");
    image.getParentDirectory().createDirectory();
    // Written as raw bytes, because write() takes text and PNG data is not text.
    image.replaceWithData (pngBytes().getData(), pngBytes().getSize());
    // Begins with the exported pack's name but belongs to another pack, so matching images by
    // prefix would wrongly pick it up.
    write (settings.getChildFile ("custom/Lead Sounds 2.png"), "other pack");

    const auto old = incoming.getChildFile ("Lead Sounds.zkelo");
    // The export has to replace this file under the same name, neither refusing nor adding to it.
    write (old, "an older archive");
    ASSERT_TRUE (PackArchive::exportPack (library, leads, incoming).wasOk());

    EXPECT_EQ (entryNames (old), juce::StringArray ({ "A.kelo", "B.kelo", "Lead Sounds.png" }));
    juce::MemoryBlock bytes;
    old.loadFileAsData (bytes);
    // Found as plain text in the archive's bytes only if the presets are stored without
    // compression.
    const juce::String needle ("Vandrel2 version");
    const auto* begin = static_cast<const char*> (bytes.getData());
    EXPECT_NE (std::search (begin, begin + bytes.getSize(), needle.toRawUTF8(), needle.toRawUTF8() + needle.length()),
               begin + bytes.getSize()); // stored, not compressed
    // Counted once without hidden files and once with them, so that a hidden leftover would show
    // in the second count.
    EXPECT_EQ (incoming.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ (incoming.getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary file left

    // Only the library's own packs, and only into an existing folder.
    EXPECT_TRUE (PackArchive::exportPack (library, incoming, incoming).failed());
    EXPECT_TRUE (PackArchive::exportPack (library, leads, incoming.getChildFile ("missing")).failed());
}

TEST_F (LibraryFixture, ARenamedArchiveBecomesItsOwnPackAndLeavesTheOldOneAlone)
{
    pack ("Leads");
    preset ("Leads", "Saw.kelo");
    write (settings.getChildFile ("custom/Leads.png"), "the old pack's image");
    // The tag a preset of that name kept from a pack deleted outside the browser.
    const auto keptTag = presets.getChildFile ("Leads 2/Kept.kelo");
    write (tagFile (keptTag), "r");

    // The archive was renamed from "Leads" to "Leads 2". Of its five entries two are installed:
    // Foreign.kelo has the wrong content, Leads.png bears the name of another pack, and readme.txt
    // is neither a preset nor the pack's image.
    const auto archive = makeArchive (incoming.getChildFile ("Leads 2.zkelo"),
                                      { text ("Saw.kelo"), text ("Kept.kelo"), text ("Foreign.kelo", "<Other/>"),
                                        { "Leads.png", pngBytes() }, text ("readme.txt", "hello") });
    const auto before = snapshot();
    const auto result = PackArchive::importArchive (library, archive);
    ASSERT_TRUE (result.result.wasOk()) << result.result.getErrorMessage();
    EXPECT_EQ (result.presetsInstalled, 2);
    EXPECT_FALSE (result.imageInstalled);

    const auto target = presets.getChildFile ("Leads 2");
    EXPECT_EQ (result.pack.getFullPathName(), target.getFullPathName());
    EXPECT_EQ (result.note, "");
    EXPECT_TRUE (target.getChildFile ("Saw.kelo").existsAsFile());
    EXPECT_FALSE (target.getChildFile ("Foreign.kelo").exists());
    EXPECT_FALSE (target.getChildFile ("readme.txt").exists());
    // A newly imported preset is tagged "g", but a tag that already exists for that pack and name
    // is kept, so Kept.kelo stays "r".
    EXPECT_EQ (library.readTagText (target.getChildFile ("Saw.kelo")), "g");
    EXPECT_EQ (library.readTagText (keptTag), "r");
    EXPECT_EQ (settings.getChildFile ("tmp_op").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // The old pack and its image are outside these three places, so a change to either would fail
    // here.
    for (const auto& path : changes (before, snapshot()))
        EXPECT_TRUE (path.startsWith ("presets/Vandrel 2/Leads 2") || path.startsWith ("settings/Vandrel 2/custom_tags")
                     || path.startsWith ("settings/Vandrel 2/tmp_op")) << path;
}

TEST_F (LibraryFixture, AnArchiveOverATakenNameBecomesANewPackAndTouchesNoUserFile)
{
    // The user's own pack of the archive's name: its preset, image and tag must stay as they are.
    const auto usersSaw = preset ("Leads", "Saw.kelo", "<Vandrel2 mine=\"1\"/>");
    write (settings.getChildFile ("custom/Leads.png"), "the user's image");
    library.writeTag (usersSaw, "r");
    // Together with the user's pack this takes the first two candidates: "Leads" exists, "Leads 2"
    // clashes with "leads 2" when case is ignored, and so the import ends at "Leads 3".
    pack ("leads 2"); // taken too, whatever its case

    // The archive's own copy of Saw.kelo differs from the user's.
    const auto archive = makeArchive (incoming.getChildFile ("Leads.zkelo"),
                                      { text ("Saw.kelo"), text ("Pluck.kelo"), { "Leads.png", pngBytes() } });
    const auto before = snapshot();
    const auto result = PackArchive::importArchive (library, archive);
    ASSERT_TRUE (result.result.wasOk()) << result.result.getErrorMessage();

    const auto fresh = presets.getChildFile ("Leads 3");
    EXPECT_EQ (result.pack.getFullPathName(), fresh.getFullPathName());
    EXPECT_EQ (result.presetsInstalled, 2);
    EXPECT_TRUE (result.imageInstalled);
    EXPECT_EQ (result.note, "\"Leads.zkelo\" was imported as the new pack \"Leads 3\"");
    // The archive's text, not the user's, which shows that the new pack got its own copy of
    // Saw.kelo.
    EXPECT_EQ (fresh.getChildFile ("Saw.kelo").loadFileAsString(), presetText);
    EXPECT_TRUE (fresh.getChildFile ("Pluck.kelo").existsAsFile());
    // The entry was called "Leads.png"; the installed image takes the new pack's name, since an
    // image is tied to its pack by name.
    EXPECT_TRUE (settings.getChildFile ("custom/Leads 3.png").existsAsFile());
    EXPECT_EQ (library.readTagText (fresh.getChildFile ("Saw.kelo")), "g");

    // Nothing that was there before changed or went; everything new belongs to the new pack.
    const auto after = snapshot();
    // A vanished path is compared as "gone", so the failure message says what happened to it. A
    // folder is recorded just as "folder", so files added inside do not make it count as changed.
    for (const auto& [path, what] : before)
        EXPECT_EQ (after.count (path) == 1 ? after.at (path) : juce::String ("gone"), what) << path;
    // A tag's file name begins with the pack's name and a space. The scratch folder is matched
    // exactly, so a file left inside it would fail.
    for (const auto& path : changes (before, after))
        EXPECT_TRUE (path.startsWith ("presets/Vandrel 2/Leads 3") || path == "settings/Vandrel 2/custom/Leads 3.png"
                     || path.startsWith ("settings/Vandrel 2/custom_tags/Leads 3 ") || path == "settings/Vandrel 2/tmp_op") << path;
}

TEST_F (LibraryFixture, AnImportedPackTakesANameNoPackFactoryPackOrPackImageBears)
{
    const auto factory = library.getFactoryPacks();
    // Only the first factory pack is put on disk. The fifth stays uninstalled, to show that
    // factory names are reserved even when no such folder exists.
    preset (factory[0].getFileName(), "Init.kelo"); // an installed factory pack
    write (presets.getChildFile ("Loose"), "a file, not a folder");
    write (incoming.getChildFile ("elsewhere/keep.kelo"), "outside");
    // Makes "Linked" in the presets folder a link to the folder outside. An import that took this
    // name would write through it.
    incoming.getChildFile ("elsewhere").createSymbolicLink (presets.getChildFile ("Linked"), true);
    write (settings.getChildFile ("custom/Orphan.jpg"), "the image of a pack deleted long ago");
    write (settings.getChildFile ("thumbnails/Stock.png"), "a stock thumbnail");
    // 100 characters, so adding " 2" would make 102. Two characters are dropped first: 98 + 2 =
    // 100.
    const auto longName = juce::String::repeatedString ("L", 100);
    pack (longName);

    struct Case
    {
        juce::String archiveName, packName;
    };
    // Each row gives the archive's name and the pack expected from it. Upper and lower case are
    // mixed on purpose: "LOOSE" meets the file "Loose", and "orphan" the leftover image
    // "Orphan.jpg". The archive's own spelling is kept in the result.
    const std::vector<Case> cases = {
        { "Fresh", "Fresh" },                                                       // free: its own name, no note
        { factory[0].getFileName(), factory[0].getFileName() + " 2" },             // an installed factory pack
        { factory[4].getFileName().toLowerCase(), factory[4].getFileName().toLowerCase() + " 2" }, // a factory name, not installed
        { "LOOSE", "LOOSE 2" },
        { "Linked", "Linked 2" },
        { "orphan", "orphan 2" },
        { "Stock", "Stock 2" },
        { longName, longName.dropLastCharacters (2) + " 2" },                      // kept within the name limit
    };

    for (const auto& c : cases)
    {
        const auto archive = makeArchive (incoming.getChildFile (c.archiveName + ".zkelo"), { text ("One.kelo") });
        const auto before = snapshot();
        const auto result = PackArchive::importArchive (library, archive);
        ASSERT_TRUE (result.result.wasOk()) << c.archiveName << ": " << result.result.getErrorMessage();
        EXPECT_EQ (result.pack.getFullPathName(), presets.getChildFile (c.packName).getFullPathName()) << c.archiveName;
        EXPECT_TRUE (result.pack.getChildFile ("One.kelo").existsAsFile()) << c.archiveName;
        // A note appears exactly when the pack had to take another name than its archive.
        EXPECT_EQ (result.note.isEmpty(), c.archiveName == c.packName) << c.archiveName;

        const auto after = snapshot();
        // Looks only at entries that were there before; new ones are expected. The packs of
        // earlier rounds are among them, so one import must not disturb another.
        for (const auto& [path, what] : before)
            if (path != "settings/Vandrel 2/custom_tags" && (after.count (path) == 0 || after.at (path) != what))
                ADD_FAILURE() << c.archiveName << " changed " << path;
    }
    // Still just keep.kelo: nothing was written through the link.
    EXPECT_EQ (incoming.getChildFile ("elsewhere").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (LibraryFixture, ImportInstallsThePackImageOfEachAcceptedKind)
{
    juce::StringArray errors;
    juce::Array<juce::File> archives;
    for (const auto* name : { "Png", "Jpg", "Jpeg" })
    {
        const juce::String extension = juce::String (".") + juce::String (name).toLowerCase();
        // All three archives hold PNG data, whatever the image's extension says. The image keeps
        // that extension when installed, so "Jpg.jpg" arrives as "Jpg.jpg".
        archives.add (makeArchive (incoming.getChildFile (juce::String (name) + ".zkelo"),
                                   { text ("One.kelo"), { juce::String (name) + extension, pngBytes() } }));
    }
    // A crashed import's leftovers go first.
    write (settings.getChildFile ("tmp_op/Stale/old.kelo"), presetText);

    juce::StringArray notes;
    // Imports the whole batch in one call; errors and notes are filled through the references, and
    // both must stay empty.
    const auto packs = PackArchive::importArchives (library, archives, errors, notes);
    EXPECT_EQ (errors, juce::StringArray());
    EXPECT_EQ (notes, juce::StringArray());
    EXPECT_EQ (packs.size(), 3);
    for (const auto* name : { "Png.png", "Jpg.jpg", "Jpeg.jpeg" })
        EXPECT_TRUE (settings.getChildFile ("custom").getChildFile (name).existsAsFile()) << name;
    // Empty although a stale file was put there, so the import cleared the leftovers as well as
    // its own scratch files.
    EXPECT_EQ (settings.getChildFile ("tmp_op").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (LibraryFixture, HostileArchivesAreRefusedAndTouchNothingOutsideTheirPack)
{
    pack ("Keep"); // an existing empty pack must survive a failed import into it
    const auto target = incoming.getChildFile ("target.kelo");
    write (target, "outside file");
    const auto link = incoming.getChildFile ("link");
    // The link points to a file outside the library, whose content is checked at the end. It is
    // stored in an archive both as a preset and as the pack's image.
    target.createSymbolicLink (link, true);

    struct Case
    {
        const char* archiveName;
        // A row uses either these entries or, with linkEntry set, two link entries instead.
        std::vector<Entry> entries;
        bool linkEntry = false;
        PackArchive::Limits limits {};
    };

    // Tight limits that the rows below exceed: Big.kelo holds over 2000 bytes against 1000, and
    // the "Many" archive has 11 entries against 10.
    PackArchive::Limits small;
    small.maxEntryBytes = 1000;
    small.maxEntries = 10;

    std::vector<Entry> many;
    for (int i = 0; i < 11; ++i)
        many.push_back (text ("P" + juce::String (i) + ".kelo"));

    // The rows fall into groups. First come entry names with paths, drives or nothing in them,
    // link entries, and sizes over the limits. Then come archive names that make no usable pack
    // name: without the last extension, "...zkelo" gives ".." and "..zkelo" gives ".". The last
    // two hold a proper image but no acceptable preset, once for a name that is taken and once for
    // a free one; an image alone must not create a pack.
    const std::vector<Case> cases = {
        { "Escape.zkelo", { text ("../escape.kelo"), text ("../../escape2.kelo"), text ("/tmp/abs.kelo"),
                            text ("sub/inner.kelo"), text ("..\\win.kelo"), text ("./dot.kelo"), text (".."), text (""),
                            text ("C:drive.kelo"), text ("C:\\drive2.kelo"), text ("//server/share.kelo") } },
        { "Links.zkelo", {}, true },
        { "Huge.zkelo", { text ("Big.kelo", presetText + juce::String::repeatedString ("x", 2000)) }, false, small },
        { "Many.zkelo", many, false, small },
        { "...zkelo", { text ("A.kelo") } },
        { "..zkelo", { text ("A.kelo") } },
        { "00 INIT.kelo.zkelo", { text ("A.kelo") } },
        { "subeffect.zkelo", { text ("A.kelo") } },
        { "SUBEFFECT.zkelo", { text ("A.kelo") } },
        { "tmp_op.zkelo", { text ("A.kelo") } },
        { "wavetables.kelo.zkelo", { text ("A.kelo") } },
        { "nul.zkelo", { text ("A.kelo") } },
        { " Spaced.zkelo", { text ("A.kelo") } },
        { "Keep.zkelo", { text ("NotOurs.kelo", "<Other/>"), { "Keep.png", pngBytes() } } },
        { "Fresh.zkelo", { text ("NotOurs.kelo", "<Other/>"), { "Fresh.png", pngBytes() } } },
    };

    for (const auto& c : cases)
    {
        const auto archive = incoming.getChildFile (c.archiveName);
        // The same link goes in under a preset's name and under the image name that would match
        // the pack, so both ways of installing a file are tried.
        if (c.linkEntry)
            makeArchive (archive, {}, { { link, "link.kelo" }, { link, "Links.png" } });
        else
            makeArchive (archive, c.entries);

        const auto before = snapshot();
        const auto result = PackArchive::importArchive (library, archive, c.limits);
        EXPECT_TRUE (result.result.failed()) << c.archiveName;
        // A refusal has to come with a text that can be shown to the user.
        EXPECT_TRUE (result.result.getErrorMessage().isNotEmpty()) << c.archiveName;

        // The scratch folder itself may appear, empty.
        for (const auto& path : changes (before, snapshot()))
            if (path != "settings/Vandrel 2/tmp_op")
                ADD_FAILURE() << c.archiveName << " changed " << path;
    }

    EXPECT_TRUE (presets.getChildFile ("Keep").isDirectory());
    // Writing through an extracted link would have replaced this text.
    EXPECT_EQ (target.loadFileAsString(), "outside file");
}

TEST_F (LibraryFixture, CorruptArchivesAreRefused)
{
    // A fixed seed gives the same noise in every run, so a failure can be repeated.
    juce::Random random (42);
    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    const auto garbage = incoming.getChildFile ("Garbage.zkelo");
    garbage.replaceWithData (noise.getData(), noise.getSize());

    const auto whole = makeArchive (incoming.getChildFile ("whole.zip"), { text ("A.kelo"), text ("B.kelo") });
    juce::MemoryBlock bytes;
    whole.loadFileAsData (bytes);
    const auto truncated = incoming.getChildFile ("Truncated.zkelo");
    // The record that ends a zip file is 22 bytes long without a comment. Cutting 30 removes it
    // and the last 8 bytes of the directory before it.
    truncated.replaceWithData (bytes.getData(), bytes.getSize() - 30);

    // A directory that claims an entry far beyond the end of the file.
    juce::MemoryBlock lying (bytes);
    // Finds the header of each directory entry by its signature and overwrites the four bytes at
    // offset 42. Filled with 0x7F they read as 2139062143, about 2 GB into a file of a few hundred
    // bytes. The entry's names and sizes stay intact, so only the position is wrong.
    for (size_t i = 0; i + 4 <= lying.getSize(); ++i)
        if (std::memcmp (static_cast<char*> (lying.getData()) + i, "PK\x01\x02", 4) == 0)
            std::memset (static_cast<char*> (lying.getData()) + i + 42, 0x7F, 4); // local header offset
    const auto offsets = incoming.getChildFile ("Offsets.zkelo");
    offsets.replaceWithData (lying.getData(), lying.getSize());

    // The last archive is not created, so a missing file is held to the same rule as a damaged
    // one: a failed result and an unchanged tree.
    for (const auto& archive : { garbage, truncated, offsets, incoming.getChildFile ("Missing.zkelo") })
    {
        const auto before = snapshot();
        const auto result = PackArchive::importArchive (library, archive);
        EXPECT_TRUE (result.result.failed()) << archive.getFileName();
        auto changed = changes (before, snapshot());
        changed.removeString ("settings/Vandrel 2/tmp_op"); // the scratch folder itself, empty
        EXPECT_EQ (changed.joinIntoString (", "), "") << archive.getFileName();
    }
}

TEST_F (LibraryFixture, AMixedArchiveInstallsOnlyItsSafeEntries)
{
    // A link entry whose target text would pass the product word check, and a
    // second "Good.kelo" in another case, which would replace the first where
    // names ignore case.
    const auto outside = incoming.getChildFile ("Vandrel outside.kelo");
    // Its name matters: a link entry holds the target's path as data, so "Vandrel" appears in what
    // would be checked as the preset's content.
    write (outside, presetText);
    const auto link = incoming.getChildFile ("Linked.kelo");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));
    // Six entries, of which one may be installed. Three have a path in their name, Linked.kelo is
    // a link, and GOOD.kelo repeats Good.kelo in another case. Good.kelo is stored before its
    // double, which decides which of the two is kept.
    const auto archive = makeArchive (incoming.getChildFile ("Mixed.zkelo"),
                                      { text ("../escape.kelo"), text ("Good.kelo"), text ("sub/inner.kelo"), text ("/abs.kelo"),
                                        text ("GOOD.kelo", presetText + "<!-- second -->") },
                                      { { link, "Linked.kelo" } });
    const auto before = snapshot();
    const auto result = PackArchive::importArchive (library, archive);
    ASSERT_TRUE (result.result.wasOk());
    EXPECT_EQ (result.presetsInstalled, 1);
    // Lists folders and links as well as files, so an installed link or a "sub" folder would raise
    // the count above 1.
    const auto installed = presets.getChildFile ("Mixed").findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
    ASSERT_EQ (installed.size(), 1);
    EXPECT_EQ (installed[0].getFileName(), "Good.kelo");
    EXPECT_FALSE (installed[0].isSymbolicLink());
    // The double carries an extra "second" comment, so equal text shows that the first entry was
    // kept.
    EXPECT_EQ (installed[0].loadFileAsString(), presetText);

    for (const auto& path : changes (before, snapshot()))
        EXPECT_TRUE (path.startsWith ("presets/Vandrel 2/Mixed") || path.startsWith ("settings/Vandrel 2/custom_tags")
                     || path.startsWith ("settings/Vandrel 2/tmp_op")) << path;
}

// Needs no fixture, since this library has neither a presets nor a settings folder. Import and
// export then have to report failure through their results, and the batch import gives back no
// packs.
TEST (PackArchiveNoLibrary, WithoutADataFolderNothingIsImportedOrExported)
{
    const PresetLibrary none { {}, {} };
    juce::StringArray errors, notes;
    EXPECT_TRUE (PackArchive::importArchives (none, { juce::File::getCurrentWorkingDirectory().getChildFile ("x.zkelo") }, errors, notes).isEmpty());
    EXPECT_TRUE (PackArchive::importArchive (none, juce::File ("/tmp/x.zkelo")).result.failed());
    EXPECT_TRUE (PackArchive::exportPack (none, juce::File ("/tmp"), juce::File ("/tmp")).failed());
}

} // namespace pack_archive_test
