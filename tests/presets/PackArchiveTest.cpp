#include "LibraryFixture.h"
#include "PresetManager/PackArchive.h"
#include "PresetManager/PackImage.h"

namespace pack_archive_test
{

using namespace PresetManager;

namespace
{
const juce::String presetText { "<?xml version=\"1.0\"?><Vandrel2 version=\"2.2\"/>" };

/** A small PNG of our own making. */
juce::MemoryBlock pngBytes (int side = 8)
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

struct Entry
{
    juce::String name;
    juce::MemoryBlock data;
};

Entry text (const juce::String& name, const juce::String& content = presetText)
{
    return { name, juce::MemoryBlock (content.toRawUTF8(), content.getNumBytesAsUTF8()) };
}

/** Entries stored under exactly the given names, whatever they hold. */
juce::File makeArchive (const juce::File& file, const std::vector<Entry>& entries, const std::vector<std::pair<juce::File, juce::String>>& files = {})
{
    juce::ZipFile::Builder builder;
    for (const auto& e : entries)
        builder.addEntry (new juce::MemoryInputStream (e.data, true), 0, e.name, juce::Time::getCurrentTime());
    for (const auto& [f, name] : files)
        builder.addFile (f, 0, name);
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
    names.sort (false);
    return names;
}
} // namespace

TEST_F (LibraryFixture, ExportStoresBarePresetNamesAndThePackImageOnly)
{
    const auto leads = pack ("Lead Sounds");
    preset ("Lead Sounds", "A.kelo", presetText);
    preset ("Lead Sounds", "B.kelo", presetText);
    preset ("Lead Sounds", "notes.txt", "x");
    preset ("Lead Sounds", "Upper.KELO", presetText);
    preset ("Lead Sounds/sub", "Deep.kelo", presetText);
    const auto image = settings.getChildFile ("custom/Lead Sounds.png");
    image.getParentDirectory().createDirectory();
    image.replaceWithData (pngBytes().getData(), pngBytes().getSize());
    write (settings.getChildFile ("custom/Lead Sounds 2.png"), "other pack");

    const auto old = incoming.getChildFile ("Lead Sounds.zkelo");
    write (old, "an older archive");
    ASSERT_TRUE (PackArchive::exportPack (library, leads, incoming).wasOk());

    EXPECT_EQ (entryNames (old), juce::StringArray ({ "A.kelo", "B.kelo", "Lead Sounds.png" }));
    juce::MemoryBlock bytes;
    old.loadFileAsData (bytes);
    const juce::String needle ("Vandrel2 version");
    const auto* begin = static_cast<const char*> (bytes.getData());
    EXPECT_NE (std::search (begin, begin + bytes.getSize(), needle.toRawUTF8(), needle.toRawUTF8() + needle.length()),
               begin + bytes.getSize()); // stored, not compressed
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
    const auto keptTag = preset ("Leads 2", "Kept.kelo");
    library.writeTag (keptTag, "r");

    const auto archive = makeArchive (incoming.getChildFile ("Leads 2.zkelo"),
                                      { text ("Saw.kelo"), text ("Kept.kelo"), text ("Foreign.kelo", "<Other/>"),
                                        { "Leads.png", pngBytes() }, text ("readme.txt", "hello") });
    const auto before = snapshot();
    const auto result = PackArchive::importArchive (library, archive);
    ASSERT_TRUE (result.result.wasOk()) << result.result.getErrorMessage();
    EXPECT_EQ (result.presetsInstalled, 2);
    EXPECT_FALSE (result.imageInstalled);

    const auto target = presets.getChildFile ("Leads 2");
    EXPECT_EQ (result.pack, target);
    EXPECT_TRUE (target.getChildFile ("Saw.kelo").existsAsFile());
    EXPECT_FALSE (target.getChildFile ("Foreign.kelo").exists());
    EXPECT_FALSE (target.getChildFile ("readme.txt").exists());
    EXPECT_EQ (library.readTagText (target.getChildFile ("Saw.kelo")), "g");
    EXPECT_EQ (library.readTagText (keptTag), "r");
    EXPECT_EQ (settings.getChildFile ("tmp_op").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    for (const auto& path : changes (before, snapshot()))
        EXPECT_TRUE (path.startsWith ("presets/Vandrel 2/Leads 2/") || path.startsWith ("settings/Vandrel 2/custom_tags")
                     || path.startsWith ("settings/Vandrel 2/tmp_op")) << path;
}

TEST_F (LibraryFixture, ImportInstallsThePackImageOfEachAcceptedKind)
{
    juce::StringArray errors;
    juce::Array<juce::File> archives;
    for (const auto* name : { "Png", "Jpg", "Jpeg" })
    {
        const juce::String extension = juce::String (".") + juce::String (name).toLowerCase();
        archives.add (makeArchive (incoming.getChildFile (juce::String (name) + ".zkelo"),
                                   { text ("One.kelo"), { juce::String (name) + extension, pngBytes() } }));
    }
    // A crashed import's leftovers go first.
    write (settings.getChildFile ("tmp_op/Stale/old.kelo"), presetText);

    const auto packs = PackArchive::importArchives (library, archives, errors);
    EXPECT_EQ (errors, juce::StringArray());
    EXPECT_EQ (packs.size(), 3);
    for (const auto* name : { "Png.png", "Jpg.jpg", "Jpeg.jpeg" })
        EXPECT_TRUE (settings.getChildFile ("custom").getChildFile (name).existsAsFile()) << name;
    EXPECT_EQ (settings.getChildFile ("tmp_op").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (LibraryFixture, HostileArchivesAreRefusedAndTouchNothingOutsideTheirPack)
{
    pack ("Keep"); // an existing empty pack must survive a failed import into it
    const auto target = incoming.getChildFile ("target.kelo");
    write (target, "outside file");
    const auto link = incoming.getChildFile ("link");
    target.createSymbolicLink (link, true);

    struct Case
    {
        const char* archiveName;
        std::vector<Entry> entries;
        bool linkEntry = false;
        PackArchive::Limits limits {};
    };

    PackArchive::Limits small;
    small.maxEntryBytes = 1000;
    small.maxEntries = 10;

    std::vector<Entry> many;
    for (int i = 0; i < 11; ++i)
        many.push_back (text ("P" + juce::String (i) + ".kelo"));

    const std::vector<Case> cases = {
        { "Escape.zkelo", { text ("../escape.kelo"), text ("../../escape2.kelo"), text ("/tmp/abs.kelo"),
                            text ("sub/inner.kelo"), text ("..\\win.kelo"), text ("./dot.kelo"), text (".."), text ("") } },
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
        { "Keep.zkelo", { text ("NotOurs.kelo", "<Other/>") } },
    };

    for (const auto& c : cases)
    {
        const auto archive = incoming.getChildFile (c.archiveName);
        if (c.linkEntry)
            makeArchive (archive, {}, { { link, "link.kelo" }, { link, "Links.png" } });
        else
            makeArchive (archive, c.entries);

        const auto before = snapshot();
        const auto result = PackArchive::importArchive (library, archive, c.limits);
        EXPECT_TRUE (result.result.failed()) << c.archiveName;
        EXPECT_TRUE (result.result.getErrorMessage().isNotEmpty()) << c.archiveName;

        // The scratch folder itself may appear, empty.
        for (const auto& path : changes (before, snapshot()))
            if (path != "settings/Vandrel 2/tmp_op")
                ADD_FAILURE() << c.archiveName << " changed " << path;
    }

    EXPECT_TRUE (presets.getChildFile ("Keep").isDirectory());
    EXPECT_EQ (target.loadFileAsString(), "outside file");
}

TEST_F (LibraryFixture, CorruptArchivesAreRefused)
{
    juce::Random random (42);
    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    const auto garbage = incoming.getChildFile ("Garbage.zkelo");
    garbage.replaceWithData (noise.getData(), noise.getSize());

    const auto whole = makeArchive (incoming.getChildFile ("whole.zip"), { text ("A.kelo"), text ("B.kelo") });
    juce::MemoryBlock bytes;
    whole.loadFileAsData (bytes);
    const auto truncated = incoming.getChildFile ("Truncated.zkelo");
    truncated.replaceWithData (bytes.getData(), bytes.getSize() - 30);

    // A directory that claims an entry far beyond the end of the file.
    juce::MemoryBlock lying (bytes);
    for (size_t i = 0; i + 4 <= lying.getSize(); ++i)
        if (std::memcmp (static_cast<char*> (lying.getData()) + i, "PK\x01\x02", 4) == 0)
            std::memset (static_cast<char*> (lying.getData()) + i + 42, 0x7F, 4); // local header offset
    const auto offsets = incoming.getChildFile ("Offsets.zkelo");
    offsets.replaceWithData (lying.getData(), lying.getSize());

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
    const auto archive = makeArchive (incoming.getChildFile ("Mixed.zkelo"),
                                      { text ("../escape.kelo"), text ("Good.kelo"), text ("sub/inner.kelo"), text ("/abs.kelo") });
    const auto before = snapshot();
    const auto result = PackArchive::importArchive (library, archive);
    ASSERT_TRUE (result.result.wasOk());
    EXPECT_EQ (result.presetsInstalled, 1);
    EXPECT_EQ (presets.getChildFile ("Mixed").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    for (const auto& path : changes (before, snapshot()))
        EXPECT_TRUE (path.startsWith ("presets/Vandrel 2/Mixed") || path.startsWith ("settings/Vandrel 2/custom_tags")
                     || path.startsWith ("settings/Vandrel 2/tmp_op")) << path;
}

TEST (PackArchiveNoLibrary, WithoutADataFolderNothingIsImportedOrExported)
{
    const PresetLibrary none { {}, {} };
    juce::StringArray errors;
    EXPECT_TRUE (PackArchive::importArchives (none, { juce::File::getCurrentWorkingDirectory().getChildFile ("x.zkelo") }, errors).isEmpty());
    EXPECT_TRUE (PackArchive::importArchive (none, juce::File ("/tmp/x.zkelo")).result.failed());
    EXPECT_TRUE (PackArchive::exportPack (none, juce::File ("/tmp"), juce::File ("/tmp")).failed());
}

} // namespace pack_archive_test
