// FIFOs, device links, folders and broken links where the library lists
// presets or reads tags, images, counters and archives: never listed as a
// preset, never read, and every call returns at once.
#include "LibraryFixture.h"
#include "PresetManager/FileTable.h"
#include "PresetManager/PackArchive.h"
#include "PresetManager/PackImage.h"
#include "PresetManager/PackOperations.h"
#include "support/SpecialFiles.h"

namespace library_special_files_test
{

using namespace PresetManager;
using special_files::Kind;

TEST_F (LibraryFixture, SpecialFilesAreNeitherListedNorTaggedAsPresets)
{
    // The one real preset is the control: the lists below must equal exactly this file, which
    // shows both that the odd entry is left out and that it does not hide its neighbour.
    const auto good = preset ("Pads", "Good.kelo");
    const auto pads = good.getParentDirectory();

    // Each round removes what it made, so the next kind meets the same folder.
    for (auto kind : special_files::allKinds())
    {
        const auto* name = special_files::describe (kind);
        const auto odd = pads.getChildFile ("Odd.kelo");
        special_files::make (kind, odd);

        EXPECT_EQ (listEntries (pads, false, true), juce::Array<juce::File> ({ good })) << name;
        EXPECT_EQ (listFilesWithExtension (pads, ".kelo"), juce::Array<juce::File> ({ good })) << name;
        // The table is filled from the pack folder by a wildcard, a separate route to the same
        // files that has to refuse the odd entry as well.
        FileTable table (library, "*.kelo");
        table.refreshFromPacks ({ pads });
        EXPECT_FALSE (table.rows.contains (odd)) << name;

        // The good preset's tag shows that tagging ran past the odd entry instead of stopping at
        // it. The tag stays for the later rounds.
        library.runStartupTagging();
        EXPECT_TRUE (tagFile (good).existsAsFile()) << name;
        EXPECT_FALSE (tagFile (odd).exists()) << name;
        special_files::remove (odd);

        // Beside the packs, nothing but a real folder is a pack.
        if (kind != Kind::folder)
        {
            special_files::make (kind, presets.getChildFile ("Odd"));
            EXPECT_EQ (library.listPacks(), juce::Array<juce::File> ({ pads })) << name;
            special_files::remove (presets.getChildFile ("Odd"));
        }
    }
}

TEST_F (LibraryFixture, SpecialFilesAsTagsCountersImagesOrArchivesAreRefused)
{
    const auto good = preset ("Pads", "Good.kelo");
    const auto pads = good.getParentDirectory();
    const auto stock = settings.getChildFile ("generic/stock 01.png");
    stock.getParentDirectory().createDirectory();
    ASSERT_TRUE (stock.replaceWithText ("a stock picture"));

    for (auto kind : special_files::allKinds())
    {
        const auto* name = special_files::describe (kind);

        // Puts the odd entry exactly where the preset's tag is looked up. It has to read like a
        // missing tag: empty text, and the colour that empty text gives.
        special_files::make (kind, tagFile (good));
        EXPECT_EQ (library.readTagText (good), juce::String()) << name;
        EXPECT_EQ (library.readTagColour (good), PresetLibrary::getTagColour ({})) << name;
        special_files::remove (tagFile (good));

        // The counter reads as 0: the first stock image goes to the pack.
        special_files::make (kind, library.getImageCounterFile());
        // Made anew and deleted in each round; a picture left from an earlier kind would satisfy
        // the check below even if nothing had been assigned.
        settings.getChildFile ("thumbnails").createDirectory();
        library.assignStockImage ("Pads");
        EXPECT_EQ (settings.getChildFile ("thumbnails/Pads.png").loadFileAsString(), "a stock picture") << name;
        special_files::remove (library.getImageCounterFile());
        settings.getChildFile ("thumbnails").deleteRecursively();

        const auto picture = incoming.getChildFile ("picture.png");
        special_files::make (kind, picture);
        // checkFile() answers with an error message, and an empty string means the file is
        // acceptable. The calls after it go through the other ways a picture gets in, each with
        // its own form of refusal: an empty size, a null image, an empty file or a failed result.
        EXPECT_NE (PackImage::checkFile (picture), juce::String()) << name;
        EXPECT_TRUE (PackImage::readDecodedSize (picture).isEmpty()) << name;
        EXPECT_TRUE (PackImage::load (picture).isNull()) << name;
        EXPECT_EQ (PackOperations::choosePackImage (picture).image, juce::File()) << name;
        EXPECT_TRUE (PackOperations::setCustomPackImage (library, pads, picture).failed()) << name;
        special_files::remove (picture);

        const auto archive = incoming.getChildFile ("Odd.zkelo");
        special_files::make (kind, archive);
        EXPECT_TRUE (PackArchive::importArchive (library, archive).result.failed()) << name;
        // A pack is named after its archive, so "Odd" is the folder that a wrongly accepted import
        // would leave.
        EXPECT_FALSE (presets.getChildFile ("Odd").exists()) << name;
        special_files::remove (archive);
    }
}

TEST_F (LibraryFixture, AnArchiveLargerThanItsLimitIsNotRead)
{
    juce::ZipFile::Builder builder;
    const juce::String text ("<Vandrel2 version=\"2.2\"/>");
    // The stream keeps its own copy of the text, and the builder owns the stream. Level 0 stores
    // the entry uncompressed.
    builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 0, "A.kelo", juce::Time::getCurrentTime());
    const auto archive = incoming.getChildFile ("Big.zkelo");
    {
        juce::FileOutputStream out (archive);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }

    PackArchive::Limits limits;
    // The limit is inclusive: one byte less than the archive's size refuses it, and exactly its
    // size lets the same archive through.
    limits.maxArchiveBytes = archive.getSize() - 1;
    const auto refused = PackArchive::importArchive (library, archive, limits);
    EXPECT_EQ (refused.result.getErrorMessage(), "\"Big.zkelo\" is too big");
    EXPECT_FALSE (presets.getChildFile ("Big").exists());

    limits.maxArchiveBytes = archive.getSize();
    EXPECT_EQ (PackArchive::importArchive (library, archive, limits).presetsInstalled, 1);
}

} // namespace library_special_files_test
