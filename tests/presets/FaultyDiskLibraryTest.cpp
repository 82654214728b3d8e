// The preset library's writes on a disk that fails (the file-system shim,
// preloaded by ctest's FaultyDisk run): tags, markers, the stock image and its
// counter, pack pictures, imports, exports, renames and the install. After each
// failure everything on disk is as it was, no temporary file is left, the
// failure is reported, and the shim really failed calls.
#include "LibraryFixture.h"
#include "PresetManager/FactoryInstall.h"
#include "PresetManager/FactoryLibrary.h"
#include "PresetManager/PackArchive.h"
#include "PresetManager/PackOperations.h"
#include "kelo/ProductFiles.h"
#include "support/FileShimControl.h"

namespace faulty_disk_library_test
{

using namespace PresetManager;

namespace
{
/** A full disk, a failing one, a rename that fails alone and the two at once. */
const char* const rulesTable[] = {
    "write=ENOSPC", "write=EIO", "fsync=EIO", "open=EIO", "open=EACCES", "rename=EIO", "rename=EIO,write=ENOSPC",
};

// Encodes a square of one colour in memory, so preparing a picture writes nothing to disk.
// Different colours and sides let a test tell the new picture from the old one.
juce::MemoryBlock pngBytes (juce::Colour colour, int side = 64)
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

struct FaultyDiskLibrary : LibraryFixture
{
    void SetUp() override
    {
        // Without the shim no call would fail and each underFaults expectation would break, so the
        // cases are skipped instead.
        if (fileshim::find() == nullptr)
            GTEST_SKIP() << "needs the file shim preloaded (ctest runs these cases so)";
    }

    // Returns void because a fatal ASSERT requires it. Called outside the faults, so a failure
    // here means the test could not be set up.
    static void writeBytes (const juce::File& f, const juce::MemoryBlock& b)
    {
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithData (b.getData(), b.getSize()));
    }

    /** Runs the operation with the rules on the whole library; true when the shim failed a call. */
    template <typename Operation>
    bool underFaults (const char* rules, Operation&& operation)
    {
        // The faults last as long as this object, hence only for the operation. Snapshots and
        // checks made by the caller run on a working disk.
        const fileshim::ScopedFaults faults (root, rules);
        EXPECT_TRUE (faults.isConfigured()) << rules;
        operation();
        // Callers expect true: if no call had failed, an unchanged disk would prove nothing.
        return faults.failed() > 0;
    }

    /** Nothing changed on disk (beyond the entries named), and no temporary file anywhere. */
    void expectUnchanged (const std::map<juce::String, juce::String>& before, const juce::String& where,
                          const juce::StringArray& mayAppear = {})
    {
        auto changed = changes (before, snapshot());
        // Excuses the named entries alone. A file left inside an excused folder has an entry of
        // its own and still counts as a change.
        for (const auto& entry : mayAppear)
            changed.removeString (entry);
        EXPECT_TRUE (changed.isEmpty()) << where << ": " << changed.joinIntoString (", ");
        // Asked separately, so a temporary file is caught even if it was already in the earlier
        // snapshot.
        EXPECT_TRUE (fileshim::temporariesBelow (root).isEmpty()) << where;
    }
};
} // namespace

TEST_F (FaultyDiskLibrary, TagsMarkersAndTheStockImageKeepWhatTheyHeld)
{
    const auto lead = preset ("Mine", "Lead.kelo");
    // Left untagged, so that tagIfUntagged has something to write.
    const auto pad = preset ("Mine", "Pad.kelo");
    ASSERT_TRUE (library.writeTag (lead, "y"));
    writeBytes (settings.getChildFile ("generic/stock 01.png"), pngBytes (juce::Colours::red));
    writeBytes (settings.getChildFile ("thumbnails/Mine.png"), pngBytes (juce::Colours::blue));
    write (library.getImageCounterFile(), "0");
    // Made beforehand, so the folder itself cannot show up as a change when writing a marker
    // fails.
    library.getMarkersFolder().createDirectory();

    for (const auto* rules : rulesTable)
    {
        const auto before = snapshot();
        // Starts as true, so the false expected below can only come from writeTag.
        bool tagWritten = true;
        EXPECT_TRUE (underFaults (rules, [&]
        {
            tagWritten = library.writeTag (lead, "r");
            // The results of these three calls are not looked at here; the snapshot alone judges
            // them.
            library.tagIfUntagged (pad);
            library.updateMpeMarker (pad, true);
            library.assignStockImage ("Mine");
        })) << rules;
        EXPECT_FALSE (tagWritten) << rules;
        expectUnchanged (before, rules);
        EXPECT_EQ (library.readTagText (lead), "y") << rules;
    }

    // The same disk working again: every write lands.
    EXPECT_TRUE (library.writeTag (lead, "r"));
    library.assignStockImage ("Mine");
    // With a single stock picture the counter reads 0 again after the assignment.
    EXPECT_EQ (library.readSideFile (library.getImageCounterFile()), "0");
    EXPECT_EQ (settings.getChildFile ("thumbnails/Mine.png").getSize(), (juce::int64) pngBytes (juce::Colours::red).getSize());
}

TEST_F (FaultyDiskLibrary, APackKeepsItsPictureWhenTheNewOneCannotBeWritten)
{
    const auto keys = pack ("Keys");
    // The old picture is a .jpg and the new one a .png, so a success changes the file name. The
    // old file must therefore stay until the new one is in place, and then go.
    const auto old = settings.getChildFile ("custom/Keys.jpg");
    writeBytes (old, pngBytes (juce::Colours::green)); // bytes of a PNG under the old name: only the name counts here
    const auto chosen = incoming.getChildFile ("new picture.png");
    writeBytes (chosen, pngBytes (juce::Colours::yellow, 300));

    for (const auto* rules : rulesTable)
    {
        const auto before = snapshot();
        juce::Result result = juce::Result::ok();
        EXPECT_TRUE (underFaults (rules, [&] { result = PackOperations::setCustomPackImage (library, keys, chosen); })) << rules;
        // Whatever the disk reports, the user gets the same general message.
        EXPECT_EQ (result.getErrorMessage(), PackOperations::somethingWentWrong) << rules;
        expectUnchanged (before, rules);
    }

    ASSERT_TRUE (PackOperations::setCustomPackImage (library, keys, chosen).wasOk());
    EXPECT_FALSE (old.exists());
    EXPECT_EQ (settings.getChildFile ("custom/Keys.png").getSize(), chosen.getSize());
}

TEST_F (FaultyDiskLibrary, AFailedImportOrExportLeavesTheLibraryAndTheOldArchiveAsTheyWere)
{
    // A pack of the archive's name with its own Saw.kelo is already there, so the import has to
    // find another name and leave this preset alone.
    preset ("Leads", "Saw.kelo", "<Vandrel2 mine=\"1\"/>");
    const auto exported = pack ("Export Me");
    preset ("Export Me", "A.kelo", "<Vandrel2 a=\"" + juce::String::repeatedString ("1", 40000) + "\"/>");
    const auto oldArchive = incoming.getChildFile ("Export Me.zkelo");
    // Stands exactly where the export will write, so a failed export must not have truncated or
    // removed it.
    write (oldArchive, "an older archive");

    juce::ZipFile::Builder builder;
    for (const auto* name : { "Saw.kelo", "Square.kelo" })
    {
        const juce::String text ("<Vandrel2 version=\"2.2\" name=\"" + juce::String (name) + "\"/>");
        // The last argument makes the stream copy the text. The builder reads its streams only in
        // writeToStream, when this loop's string is long gone.
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 0, name, juce::Time());
    }
    const auto image = pngBytes (juce::Colours::orange);
    builder.addEntry (new juce::MemoryInputStream (image, true), 0, "Leads.png", juce::Time());
    const auto archive = incoming.getChildFile ("Leads.zkelo");
    {
        // The inner scope closes the stream, so the archive is complete on disk before anything
        // reads it.
        juce::FileOutputStream out (archive);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }

    // "@3": the three unpacked files go in, then the first move into the pack fails.
    juce::StringArray importRules (rulesTable, (int) std::size (rulesTable));
    // There is no limit on the number of failures, so renames keep failing and the export that
    // follows fails as well.
    importRules.add ("rename=EIO@3");
    // One call later, the first move into the new pack has succeeded and the second fails, so the
    // import must undo a move already made.
    importRules.add ("rename=EIO@4");
    // The import's working folder may stay behind, but only the empty folder: entries inside it
    // are not excused.
    const auto scratch = settings.getChildFile ("tmp_op").getRelativePathFrom (root);
    for (const auto& rules : importRules)
    {
        const auto before = snapshot();
        PackArchive::ImportResult imported;
        juce::Result exportResult = juce::Result::ok();
        EXPECT_TRUE (underFaults (rules.toRawUTF8(), [&]
        {
            imported = PackArchive::importArchive (library, archive);
            exportResult = PackArchive::exportPack (library, exported, incoming);
        })) << rules;
        EXPECT_TRUE (imported.result.failed()) << rules;
        EXPECT_TRUE (imported.result.getErrorMessage().startsWith ("\"Leads.zkelo\" ")) << rules;
        EXPECT_TRUE (exportResult.failed()) << rules;
        expectUnchanged (before, rules, { scratch });
        EXPECT_EQ (oldArchive.loadFileAsString(), "an older archive") << rules;
    }

    const auto imported = PackArchive::importArchive (library, archive);
    ASSERT_TRUE (imported.result.wasOk()) << imported.result.getErrorMessage();
    // "Leads" was taken, so the pack gets the next free name.
    EXPECT_EQ (imported.pack.getFileName(), "Leads 2");
    EXPECT_EQ (imported.presetsInstalled, 2);
    EXPECT_TRUE (imported.imageInstalled);
    EXPECT_TRUE (PackArchive::exportPack (library, exported, incoming).wasOk());
    // The preset holds a run of 40000 equal characters, which compression would shrink to very
    // little. Passing this size shows that it was stored uncompressed.
    EXPECT_GT (oldArchive.getSize(), (juce::int64) 40000);
}

TEST_F (FaultyDiskLibrary, ARenameThatFailsMovesNothingAndOneAcrossVolumesCopiesWhole)
{
    const auto bass = pack ("Bass");
    // About 30000 characters, so that a copy which stops part way would differ clearly from the
    // source.
    const auto sub = preset ("Bass", "Sub.kelo", "<Vandrel2 " + juce::String::repeatedString ("a=\"1\" ", 5000) + "/>");
    // The tag and the picture below are filed under the pack's name, so a rename has to carry them
    // along with the folder.
    ASSERT_TRUE (library.writeTag (sub, "o"));
    writeBytes (settings.getChildFile ("custom/Bass.png"), pngBytes (juce::Colours::purple));

    // EXDEV is what a rename reports when source and target are on different volumes, and it leads
    // to copying instead. "#1" limits that failure to one rename. The first two rules fail the
    // move outright, while the last two let the copy begin and then fail its write or its flush.
    for (const auto* rules : { "rename=EIO", "rename=ENOSPC", "rename=EXDEV#1,write=ENOSPC", "rename=EXDEV#1,fsync=EIO" })
    {
        const auto before = snapshot();
        PackOperations::Outcome outcome;
        EXPECT_TRUE (underFaults (rules, [&] { outcome = PackOperations::renamePack (library, bass, "Low End"); })) << rules;
        EXPECT_TRUE (outcome.result.failed()) << rules;
        expectUnchanged (before, rules);
    }

    // A pack on a volume of its own: copied, checked, and only then the old one goes.
    const auto subText = sub.loadFileAsString();
    PackOperations::Outcome outcome;
    EXPECT_TRUE (underFaults ("rename=EXDEV#1", [&] { outcome = PackOperations::renamePack (library, bass, "Low End"); }));
    ASSERT_TRUE (outcome.result.wasOk()) << outcome.result.getErrorMessage();
    const auto moved = presets.getChildFile ("Low End/Sub.kelo");
    EXPECT_EQ (moved.loadFileAsString(), subText);
    EXPECT_FALSE (bass.exists());
    // The tag is found through the preset's new path, so its file was renamed along with the pack.
    EXPECT_EQ (library.readTagText (moved), "o");
    EXPECT_TRUE (settings.getChildFile ("custom/Low End.png").existsAsFile());
    EXPECT_TRUE (fileshim::temporariesBelow (root).isEmpty());
}

TEST_F (FaultyDiskLibrary, AFailedInstallRecordsOnlyWholeFilesAndTheNextStartCompletesIt)
{
    std::vector<FactoryLibrary::Entry> entries;
    // Twelve files of more than 30000 characters each, enough for a failure to strike with some
    // files in and others still to come.
    for (int i = 0; i < 12; ++i)
    {
        const auto text = "<Vandrel2 n=\"" + juce::String (i) + "\" pad=\"" + juce::String::repeatedString ("x", 30000) + "\"/>";
        entries.push_back ({ "presets/1 - Essentials/P" + juce::String (i) + ".kelo", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) });
    }
    const auto archiveFile = incoming.getChildFile ("factory.zip");
    ASSERT_TRUE (FactoryLibrary::writeArchive (entries, archiveFile));
    juce::MemoryBlock archive;
    ASSERT_TRUE (archiveFile.loadFileAsData (archive));

    // Maps each recorded path to its hash. A missing or unreadable record gives an empty map,
    // which the caller has to rule out where it matters.
    const auto recordHashes = [&]
    {
        std::map<juce::String, juce::String> hashes;
        const auto json = juce::JSON::parse (FactoryInstall::getRecordFile (library).loadFileAsString());
        if (const auto* files = json["files"].getArray())
            for (const auto& f : *files)
                hashes[f["path"].toString()] = f["hash"].toString();
        return hashes;
    };
    const auto expectRecordedFilesWhole = [&] (const juce::String& where)
    {
        // Recomputes each hash from the bytes on disk. A missing file yields no bytes and so fails
        // the comparison too. An empty record passes without any check.
        for (const auto& [path, hash] : recordHashes())
        {
            juce::MemoryBlock bytes;
            presets.getChildFile (path.fromFirstOccurrenceOf ("/", false, false)).loadFileAsData (bytes);
            EXPECT_EQ (FactoryLibrary::hashOf (bytes.getData(), bytes.getSize()), hash) << where << " " << path;
        }
    };

    // A disk that fills part way through (and has room again for the record), one
    // whose renames fail for a while, one that fails every rename and write.
    int written = -1;
    // "@5#3" lets five writes through and then fails three; "@2#4" does the same for renames with
    // two and four. The rounds share one library, so each install starts from what the one before
    // left.
    for (const auto* rules : { "write=ENOSPC@5#3", "rename=EIO@2#4", "rename=EIO,write=ENOSPC" })
    {
        EXPECT_TRUE (underFaults (rules, [&] { written = FactoryInstall::install (library, archive.getData(), archive.getSize(), "2.2"); })) << rules;
        EXPECT_LT (written, (int) entries.size()) << rules;
        // What exists is whole, and the record names no file that is not.
        for (const auto& f : presets.getChildFile ("1 - Essentials").findChildFiles (juce::File::findFiles, false))
        {
            // Finds the archive entry for each file on disk. This looks from the disk's side, so
            // it also covers a file that landed but was never recorded.
            const auto entry = std::find_if (entries.begin(), entries.end(), [&] (const auto& e) { return e.path.endsWith ("/" + f.getFileName()); });
            ASSERT_NE (entry, entries.end()) << rules << " " << f.getFileName();
            juce::MemoryBlock bytes;
            f.loadFileAsData (bytes);
            EXPECT_TRUE (bytes == entry->data) << rules << " " << f.getFileName();
        }
        expectRecordedFilesWhole (rules);
        EXPECT_TRUE (fileshim::temporariesBelow (root).isEmpty()) << rules;
    }
    // Shows that the checks of recorded files had something to check.
    EXPECT_FALSE (recordHashes().empty());

    // The next start writes what is missing and completes the record.
    FactoryInstall::install (library, archive.getData(), archive.getSize(), "2.2");
    // All twelve entries now have a row, whichever round wrote the file.
    EXPECT_EQ (recordHashes().size(), entries.size());
    expectRecordedFilesWhole ("next start");
    // Zero writes mean that the record and the files agree, so further starts leave the library
    // alone.
    EXPECT_EQ (FactoryInstall::install (library, archive.getData(), archive.getSize(), "2.2"), 0);
}

} // namespace faulty_disk_library_test
