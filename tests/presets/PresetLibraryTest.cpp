/*
 * Checks the library's rules for what lies on disk: which folders count as packs, how tags and MPE
 * markers are stored, which image a pack shows, which stored paths may be opened, and what a first
 * run creates. Most tests build a small tree in LibraryFixture's presets and settings folders,
 * call the library and compare the result with a table of cases. Tags and markers are small text
 * files in the settings folders, found by a key made from folder and file name, so the tests read
 * and write them directly. The image checks use hand-made headers, as size and dimensions are
 * judged without decoding the picture.
 */
#include "LibraryFixture.h"
#include "PresetManager/FirstRunContent.h"
#include "PresetManager/PackImage.h"

namespace preset_library_test
{

using namespace PresetManager;

TEST_F (LibraryFixture, TagLettersColoursAndKeys)
{
    // The stored text must be exactly one known letter. A capital, a trailing line break, an
    // unknown letter or an empty file all fall back to the grey of "g".
    const std::pair<const char*, juce::uint32> colours[] = {
        { "g", 0xFF404040 }, { "w", 0xFFFFFFFF }, { "y", 0xFFDFE648 }, { "o", 0xFFF2822E }, { "r", 0xFFEB3535 },
        { "W", 0xFF404040 }, { "w\n", 0xFF404040 }, { "e", 0xFF404040 }, { "", 0xFF404040 },
    };
    EXPECT_EQ (PresetLibrary::getTagLetters(), juce::StringArray ({ "g", "w", "y", "o", "r" }));

    const auto keys = preset ("Pads", "Warm Keys.kelo");
    EXPECT_EQ (PresetLibrary::getTagKey (keys), "Pads Warm Keys.kelo");
    // The key is the parent folder's name, a space and the file name. A preset at the library's
    // root therefore gets the name of the root folder in front.
    EXPECT_EQ (PresetLibrary::getTagKey (presets.getChildFile ("00 INIT.kelo")), "Vandrel 2 00 INIT.kelo");

    for (const auto& [letter, argb] : colours)
    {
        write (tagFile (keys), letter);
        EXPECT_EQ (library.readTagColour (keys).getARGB(), argb) << letter;
    }

    // A tag is written only for a known letter and an existing preset; otherwise nothing is stored
    // and false comes back.
    EXPECT_FALSE (library.writeTag (keys, "e"));
    EXPECT_FALSE (library.writeTag (presets.getChildFile ("Pads/Missing.kelo"), "r"));
    EXPECT_TRUE (library.writeTag (keys, "o"));
    EXPECT_EQ (tagFile (keys).loadFileAsString(), "o");
    EXPECT_EQ (library.readTagColour (presets.getChildFile ("Pads")).getARGB(), 0xFF404040u); // a folder
}

TEST_F (LibraryFixture, PackListPutsFactoryPacksFirstAndLeavesReservedFoldersOut)
{
    // Needs a file system that tells case apart, since some names differ only in case. Factory
    // packs are recognised in any case and come first; the others follow sorted without regard to
    // case. The reserved wavetables.kelo is left out while Wavetables.kelo stays, and the hidden
    // folder is dropped.
    for (const auto* name : { "Zed", "alpha", "V1 Presets", "2 - MOTION", "subeffect", "wavetables.kelo", "Wavetables.kelo", "Beta", ".hidden" })
        pack (name);
    write (presets.getChildFile ("loose.kelo"), "x");
    pack ("Subeffect"); // only the first "subeffect" by path goes; "Subeffect" sorts first
    const auto outside = incoming.getChildFile ("Outside");
    outside.createDirectory();
    // The link is created at presets/Linked and points outside the library. Listing it as a pack
    // would let pack operations reach foreign files.
    outside.createSymbolicLink (presets.getChildFile ("Linked"), true);

    juce::StringArray names;
    for (const auto& f : library.listPacks())
        names.add (f.getFileName());
    EXPECT_EQ (names.joinIntoString ("|"), "2 - MOTION|V1 Presets|alpha|Beta|subeffect|Wavetables.kelo|Zed");

    EXPECT_TRUE (library.isListedPack (presets.getChildFile ("Zed")));
    EXPECT_FALSE (library.isListedPack (presets.getChildFile ("Linked")));
    EXPECT_FALSE (library.isListedPack (presets.getChildFile ("wavetables.kelo")));
}

// The extension decides before the folder does. Pads has a custom .png and a .jpg thumbnail, and
// the .jpg wins because it is looked for in both folders first; Keys has a .jpg in both, and there
// the custom folder wins.
TEST_F (LibraryFixture, ImageLookupTriesEveryFolderForAnExtensionBeforeTheNext)
{
    const auto custom = settings.getChildFile ("custom"), thumbs = settings.getChildFile ("thumbnails");
    write (custom.getChildFile ("Pads.png"), "c");
    write (thumbs.getChildFile ("Pads.jpg"), "t");
    write (custom.getChildFile ("Keys.jpg"), "c");
    write (thumbs.getChildFile ("Keys.jpg"), "t");
    write (thumbs.getChildFile ("Bells.bmp"), "t");

    // With no match the path of _DEFAULT.png comes back, whether or not that file exists; none is
    // made here. A name with a path in it, such as ../custom/Pads, must not reach a file in
    // another folder.
    const std::pair<const char*, juce::File> cases[] = {
        { "Pads", thumbs.getChildFile ("Pads.jpg") }, { "Keys", custom.getChildFile ("Keys.jpg") },
        { "Bells", thumbs.getChildFile ("Bells.bmp") }, { "None", thumbs.getChildFile ("_DEFAULT.png") },
        { "../custom/Pads", thumbs.getChildFile ("_DEFAULT.png") },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ (library.findPackImage (name), expected) << name;

    EXPECT_EQ (getBaseName (presets.getChildFile ("Vol.2 Leads")), "Vol"); // the pack header's image name
}

TEST_F (LibraryFixture, StockImagesAreHandedOutInTurnAndAnEmptyFolderDividesNothing)
{
    const auto stock = settings.getChildFile ("generic"), thumbs = settings.getChildFile ("thumbnails");
    thumbs.createDirectory();
    stock.createDirectory();
    const auto counter = settings.getChildFile ("img.kelo");

    // An empty stock folder copies nothing and leaves the counter at its start.
    library.assignStockImage ("First");
    // With no images there is nothing to take the counter's remainder by, so this case must be
    // handled before any division.
    EXPECT_EQ (counter.loadFileAsString(), "0");
    EXPECT_EQ (thumbs.getNumberOfChildFiles (juce::File::findFiles), 0);

    write (stock.getChildFile ("a.jpg"), "a");
    write (stock.getChildFile ("b.png"), "b");
    write (stock.getChildFile ("c.PNG"), "c");
    write (stock.getChildFile ("d.png"), "d");

    // The counter is an index into the sorted stock folder: 0 is a.jpg, 1 is b.png, 2 is c.PNG, 3
    // is d.png. Only a lower-case .png is copied, but the counter moves on regardless. After index
    // 3, or any index past the end such as 7, it returns to 0. Text without leading digits counts
    // as 0, and "1junk" as 1.
    struct Case { const char* counterText; const char* copied; const char* next; };
    const Case cases[] = { { "0", "", "1" }, { "1", "b", "2" }, { "2", "", "3" }, { "3", "d", "0" },
                           { "7", "", "0" }, { "x", "", "1" }, { "1junk", "b", "2" }, { "99999999999", "", "0" } }; // read as 999999999: no overflow
    for (const auto& c : cases)
    {
        write (counter, c.counterText);
        // Removes the previous case's copy. A missing file reads as empty text, which is how the
        // table says that nothing was copied.
        thumbs.getChildFile ("P.png").deleteFile();
        library.assignStockImage ("P");
        EXPECT_EQ (thumbs.getChildFile ("P.png").loadFileAsString(), c.copied) << c.counterText;
        EXPECT_EQ (counter.loadFileAsString(), c.next) << c.counterText;
    }
}

TEST_F (LibraryFixture, StartUpTaggingTagsEveryPresetOnceAndFollowsNoLinks)
{
    const auto a = preset ("Pads", "A.kelo");
    const auto b = preset ("Pads", "B.kelo");
    const auto nested = preset ("subeffect/Delay", "Echo.kelo");
    const auto upper = preset ("Pads", "C.KELO");
    library.writeTag (b, "y");
    // Following this link would lead back into the presets folder without end.
    presets.createSymbolicLink (presets.getChildFile ("Pads/loop"), true); // a cycle
    const auto outside = incoming.getChildFile ("Far/Away.kelo");
    write (outside, "x");
    incoming.getChildFile ("Far").createSymbolicLink (presets.getChildFile ("Far"), true);

    // Untagged presets get "g", at any depth and in reserved folders too, while B.kelo keeps its
    // "y". C.KELO is passed over because the extension is compared with its case. Had the link to
    // Far been followed, a tag named "Far Away.kelo" would appear.
    library.runStartupTagging();

    EXPECT_EQ (library.readTagText (a), "g");
    EXPECT_EQ (library.readTagText (b), "y");
    EXPECT_EQ (library.readTagText (nested), "g");
    EXPECT_FALSE (tagFile (upper).exists());
    EXPECT_FALSE (settings.getChildFile ("custom_tags/Far Away.kelo").exists());
    EXPECT_EQ (settings.getChildFile ("migr.kelo").loadFileAsString(), "0");
    EXPECT_EQ (settings.getChildFile ("mpe.kelo").loadFileAsString(), "0");
}

TEST_F (LibraryFixture, StoredPresetsResolveOnlyInsideTheLibrary)
{
    const auto saw = preset ("Leads", "Saw.kelo");
    const auto init = preset ("", "00 INIT.kelo");
    const auto loose = preset ("", "Loose.kelo");

    // A stored path may be relative to the library or absolute, and the preset need not exist:
    // Gone/Lost.kelo still resolves. The root folder's own name may stand in front of a root
    // preset. An empty File means refused: climbing out with "..", a path elsewhere, a reserved
    // folder, more than one folder deep, or another extension.
    const std::pair<juce::String, juce::File> cases[] = {
        { "Leads/Saw.kelo", saw }, { "Gone/Lost.kelo", presets.getChildFile ("Gone/Lost.kelo") },
        { "00 INIT.kelo", init }, { "Vandrel 2/00 INIT.kelo", init }, { "Vandrel 2/Loose.kelo", loose },
        { init.getFullPathName(), init }, { saw.getFullPathName(), saw },
        { "", {} }, { "../x.kelo", {} }, { "Leads/../../x.kelo", {} }, { "/etc/passwd", {} },
        { incoming.getChildFile ("x.kelo").getFullPathName(), {} }, { "subeffect/Delay.kelo", {} },
        { "a/b/c.kelo", {} }, { "Leads/notes.txt", {} }, { presets.getFullPathName() + "/../x.kelo", {} },
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ (library.resolveStoredPreset (stored), expected) << stored;

    // Of these only Leads is a listed pack; a foreign folder, a reserved one and the root itself
    // are dropped from the selection.
    const juce::Array<juce::File> selection { saw.getParentDirectory(), incoming, presets.getChildFile ("subeffect"), presets };
    EXPECT_EQ (library.keepListedPacks (selection), juce::Array<juce::File> { saw.getParentDirectory() });
}

// A marker is a file under the same key as the preset's tag, but in custom_mpe. Its existence is
// the answer, so a false has to delete it.
TEST_F (LibraryFixture, MpeMarkersFollowTheProcessorsAnswer)
{
    const auto p = preset ("Pads", "A.kelo");
    const auto marker = settings.getChildFile ("custom_mpe/Pads A.kelo");
    library.updateMpeMarker (p, true);
    EXPECT_EQ (marker.loadFileAsString(), "mpe");
    EXPECT_TRUE (library.hasMpeMarker (p));
    library.updateMpeMarker (p, false);
    EXPECT_FALSE (marker.exists());
}

TEST_F (LibraryFixture, ImagesAreCheckedByFileSizeAndHeaderDimensions)
{
    // Builds the first 24 bytes of a PNG: signature, chunk length 13, IHDR, then width and height
    // in big-endian order. The length 16 is given explicitly because the text contains zero bytes,
    // which would end a C string.
    auto png = [] (int w, int h)
    {
        juce::MemoryOutputStream out;
        out.write ("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        out.writeIntBigEndian (w);
        out.writeIntBigEndian (h);
        return out.getMemoryBlock();
    };
    // Pads the header with zeros up to the wanted size, which must not be smaller than the header,
    // or the unsigned count would wrap round. The inner block closes the stream, so the file has
    // its full size before it is checked.
    auto makeFile = [&] (const char* name, const juce::MemoryBlock& header, juce::int64 size)
    {
        const auto f = incoming.getChildFile (name);
        {
            juce::FileOutputStream out (f);
            out.write (header.getData(), header.getSize());
            out.writeRepeatedByte (0, (size_t) (size - (juce::int64) header.getSize()));
        }
        return f;
    };

    struct Case { const char* name; juce::MemoryBlock header; juce::int64 size; const char* reason; };
    // Both limits are inclusive: 10000000 bytes and 4096 pixels a side pass, one more of either
    // fails. An empty reason means accepted; the others begin with a space because the file name
    // is put in front.
    const Case cases[] = {
        { "ok.png", png (64, 64), 10000000, "" },
        { "big.png", png (64, 64), 10000001, " is too big..." },
        { "wide.png", png (4097, 10), 100, " is too big..." },
        { "edge.png", png (4096, 4096), 100, "" },
        { "zero.png", png (0, 10), 100, " is not a png or jpeg image..." },
        { "text.png", juce::MemoryBlock ("hello", 5), 100, " is not a png or jpeg image..." },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PackImage::checkFile (makeFile (c.name, c.header, c.size)), c.reason) << c.name;

    // A JPEG's size sits in its first frame header, after any other segments.
    juce::MemoryOutputStream jpeg;
    // After the start marker comes an FFE0 segment of length 4, which counts its own two length
    // bytes, so two more are skipped to reach the FFC0 frame header. There the height precedes the
    // width, hence 5000 is written first and the result is 20 wide.
    jpeg.write ("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08", 13);
    jpeg.writeShortBigEndian (5000);
    jpeg.writeShortBigEndian (20);
    EXPECT_EQ (PackImage::readDecodedSize (makeFile ("a.jpg", jpeg.getMemoryBlock(), 200)), juce::Rectangle<int> (20, 5000));

    // Our own images decode.
    const auto real = incoming.getChildFile ("real.png");
    {

        juce::FileOutputStream out (real);
        juce::PNGImageFormat().writeImageToStream (FirstRunContent::drawStockImage (3), out);
    }
    EXPECT_EQ (PackImage::load (real).getWidth(), FirstRunContent::imageSide);
}

TEST_F (LibraryFixture, FirstRunContentFillsOnlyWhatIsMissing)
{
    FirstRunContent::create (library, "<Vandrel2 version=\"2.2\"/>");
    EXPECT_EQ (presets.getChildFile ("00 INIT.kelo").loadFileAsString(), "<Vandrel2 version=\"2.2\"/>");
    const auto image = juce::ImageFileFormat::loadFrom (settings.getChildFile ("thumbnails/_DEFAULT.png"));
    EXPECT_EQ (image.getWidth(), FirstRunContent::imageSide);
    auto stock = listEntries (settings.getChildFile ("generic"), false, true);
    EXPECT_EQ (stock.size(), FirstRunContent::numStockImages);

    // A new user's first editor shows the help tour.
    EXPECT_EQ (settings.getChildFile ("quick.kelo").loadFileAsString(), "0");

    write (presets.getChildFile ("00 INIT.kelo"), "mine");
    // One image fewer, but the folder is not empty, so the missing one must not be put back.
    stock.getFirst().deleteFile();
    // The tour was seen: the editor wrote "1", which stays.
    write (settings.getChildFile ("quick.kelo"), "1");
    const auto before = snapshot();
    FirstRunContent::create (library, "<Vandrel2/>");
    EXPECT_EQ (changes (before, snapshot()).joinIntoString (", "), ""); // a non-empty stock folder stays as it is

    // Without a data folder nothing is written anywhere.
    FirstRunContent::create (PresetLibrary ({}, {}), "<Vandrel2/>");
    // A library without folders reports itself unusable and lists no packs, so callers need no
    // separate guard before listing.
    EXPECT_FALSE (PresetLibrary ({}, {}).isUsable());
    EXPECT_TRUE (PresetLibrary ({}, {}).listPacks().isEmpty());
}

} // namespace preset_library_test
