/*
 * Checks creating, deleting and renaming preset packs, giving them images, and keeping shown flags
 * in step with a changed pack list. Apart from the flag test, the tests work on LibraryFixture's
 * folders on disk: they write files, call a PackOperations function with the library, then read
 * the disk back. A pack's thumbnail, custom image, tags and MPE markers lie outside its folder and
 * are tied to it by name, so several tests add a neighbour whose name begins the same. Where a
 * refusal must leave the disk alone, a snapshot is taken before the calls and compared afterwards.
 */
#include "LibraryFixture.h"
#include "PresetManager/PackOperations.h"

namespace pack_operations_test
{

using namespace PresetManager;

namespace
{
// Writes a real, decodable 4 by 4 PNG in one colour. The old file goes first because a
// juce::FileOutputStream opens an existing file at its end, so a second image would be appended
// behind the first.
void writePng (const juce::File& f, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    image.clear (image.getBounds(), colour);
    f.deleteFile();
    juce::FileOutputStream out (f);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (PackOperationsFlags, ShownFlagsFollowTheirPacksByPath)
{
    const juce::File a ("/r/A"), b ("/r/B"), c ("/r/C"), d ("/r/D");
    // Flags come out in the order of the new list: D was not in the old one and gets false, C
    // brings its true from index 2, A its true from index 0, and B's flag goes with B.
    EXPECT_EQ (PackOperations::realignShownFlags ({ a, b, c }, { true, false, true }, { d, c, a }), (juce::Array<bool> { false, true, true }));
    // Packs and flags may differ in number: surplus flags are ignored here, and in the next check
    // B has no flag and counts as false.
    EXPECT_EQ (PackOperations::realignShownFlags ({ a }, { true, true }, {}), juce::Array<bool>());
    EXPECT_EQ (PackOperations::realignShownFlags ({ a, b }, { true }, { b, a }), (juce::Array<bool> { false, true }));
}

TEST_F (LibraryFixture, CreatedPacksTakeTheStockImagesInTurn)
{
    const auto stock = settings.getChildFile ("generic"), thumbs = settings.getChildFile ("thumbnails");
    thumbs.createDirectory();
    write (stock.getChildFile ("1.jpg"), "a");
    write (stock.getChildFile ("2.png"), "b");
    write (stock.getChildFile ("3.jpg"), "c");

    // With no counter file yet, the turn starts at image 0. One meets 1.jpg, which gives no .png
    // thumbnail, Two gets 2.png, Three meets 3.jpg, and after the last of three images the counter
    // is back at 0.
    for (const auto* name : { "One", "Two", "Three" })
        EXPECT_TRUE (PackOperations::createPack (library, name).result.wasOk());
    EXPECT_FALSE (thumbs.getChildFile ("One.png").exists());
    EXPECT_EQ (thumbs.getChildFile ("Two.png").loadFileAsString(), "b");
    EXPECT_FALSE (thumbs.getChildFile ("Three.png").exists());
    EXPECT_EQ (settings.getChildFile ("img.kelo").loadFileAsString(), "0");

    // Creating an existing pack is refused; it keeps its presets.
    const auto kept = preset ("One", "Kept.kelo");
    // The typed name is trimmed before it is compared, so the spaces do not make a second pack.
    EXPECT_TRUE (PackOperations::createPack (library, " One ").result.failed());
    EXPECT_TRUE (kept.existsAsFile());
}

TEST_F (LibraryFixture, ATakenPackNameIsRefusedWithItsReasonAndNothingOnDiskChanges)
{
    // Every create would copy a stock image over the pack's thumbnail and advance the counter.
    write (settings.getChildFile ("generic/1.png"), "stock");
    write (settings.getChildFile ("img.kelo"), "0");
    preset ("Keys", "Rhodes.kelo");
    write (settings.getChildFile ("thumbnails/Keys.png"), "mine");
    preset ("1 - Essentials", "Warm.kelo");
    write (settings.getChildFile ("thumbnails/1 - Essentials.png"), "factory");
    // A plain file occupies its name as well; Notes.TXT below runs into this one.
    write (presets.getChildFile ("notes.txt"), "a file, no pack");

    // Names compared ignoring case, as the library's own folders compare them; a
    // factory pack's name is taken before its pack is installed too.
    const auto before = snapshot();
    for (const auto* typed : { "Keys", "keys", " KEYS ", "1 - Essentials", "1 - ESSENTIALS", "Anniversary", "v1 presets", "Notes.TXT" })
    {
        const auto outcome = PackOperations::createPack (library, typed);
        EXPECT_EQ (outcome.result.getErrorMessage(), "a pack of this name exists already") << typed;
        // A refusal hands back no pack, so a caller cannot go on to use the existing one by
        // mistake.
        EXPECT_EQ (outcome.pack, juce::File()) << typed;
        EXPECT_EQ (PackOperations::whyNameIsTaken (library, juce::String (typed).trim()), "a pack of this name exists already") << typed;
    }
    EXPECT_EQ (changes (before, snapshot()).joinIntoString (", "), "");

    // A free name is made, empty, with the stock image.
    const auto made = PackOperations::createPack (library, "Keys 2");
    ASSERT_TRUE (made.result.wasOk());
    EXPECT_EQ (made.pack, presets.getChildFile ("Keys 2"));
    // The counter still stands at 0, which picks the only stock image.
    EXPECT_EQ (settings.getChildFile ("thumbnails/Keys 2.png").loadFileAsString(), "stock");
    EXPECT_EQ (settings.getChildFile ("thumbnails/Keys.png").loadFileAsString(), "mine");
    EXPECT_TRUE (PackOperations::whyNameIsTaken (library, "Pads").isEmpty());
}

// Thumbnails are matched by the whole name before the extension: both Bass.png and Bass.jpg go,
// while Bass Pads.png belongs to another pack although it begins the same.
TEST_F (LibraryFixture, DeletingAPackTakesOnlyItsOwnThumbnails)
{
    const auto bass = pack ("Bass");
    preset ("Bass", "A.kelo");
    const auto thumbs = settings.getChildFile ("thumbnails");
    for (const auto* name : { "Bass.png", "Bass.jpg", "Bass Pads.png" })
        write (thumbs.getChildFile (name), "x");

    // Only a pack inside the library may be deleted. A folder elsewhere and the presets folder
    // itself, which would take every pack with it, are refused.
    EXPECT_TRUE (PackOperations::deletePack (library, incoming).failed());
    EXPECT_TRUE (PackOperations::deletePack (library, presets).failed());
    ASSERT_TRUE (PackOperations::deletePack (library, bass).wasOk());
    EXPECT_FALSE (bass.exists());
    EXPECT_FALSE (thumbs.getChildFile ("Bass.png").exists());
    EXPECT_FALSE (thumbs.getChildFile ("Bass.jpg").exists());
    EXPECT_TRUE (thumbs.getChildFile ("Bass Pads.png").exists());
}

TEST_F (LibraryFixture, RenamingMovesTheFolderThenItsImages)
{
    const auto drums = pack ("Drums");
    preset ("Drums", "Kick.kelo");
    write (settings.getChildFile ("thumbnails/Drums.png"), "thumb");
    write (settings.getChildFile ("custom/Drums.jpg"), "custom");
    write (settings.getChildFile ("custom/Drums 2.jpg"), "other");

    // The typed name is cleaned first: the apostrophe and the dot are dropped, so the pack is
    // called DrumsKit. Callers must go on with the returned pack, since the old path no longer
    // exists.
    const auto result = PackOperations::renamePack (library, drums, "Drum's.Kit");
    ASSERT_TRUE (result.result.wasOk());
    EXPECT_EQ (result.pack, presets.getChildFile ("DrumsKit"));
    EXPECT_TRUE (presets.getChildFile ("DrumsKit/Kick.kelo").existsAsFile());
    EXPECT_FALSE (drums.exists());
    EXPECT_EQ (settings.getChildFile ("thumbnails/DrumsKit.png").loadFileAsString(), "thumb");
    EXPECT_EQ (settings.getChildFile ("custom/DrumsKit.jpg").loadFileAsString(), "custom");
    EXPECT_TRUE (settings.getChildFile ("custom/Drums 2.jpg").exists());

    // Its own name moves nothing; another pack's name, in any case, or a factory
    // pack's (installed or not) is refused with its reason: never merged, never replaced.
    preset ("Other", "Kick.kelo", "<Vandrel2 other=\"1\"/>");
    preset ("2 - Motion", "Drift.kelo");
    // Other holds a Kick.kelo too, with different contents, so a merge or a replacement would show
    // up in this comparison.
    const auto before = snapshot();
    EXPECT_TRUE (PackOperations::renamePack (library, result.pack, "DrumsKit").result.wasOk());
    // O.t.h.e.r becomes Other once its dots are dropped, so the cleaned name, not the typed one,
    // has to be compared with the existing packs.
    for (const auto* typed : { "Other", "other", "O.t.h.e.r", "2 - Motion", "anniversary" })
        EXPECT_EQ (PackOperations::renamePack (library, result.pack, typed).result.getErrorMessage(), "a pack of this name exists already") << typed;
    EXPECT_TRUE (PackOperations::renamePack (library, incoming, "Fine").result.failed());
    EXPECT_EQ (changes (before, snapshot()).joinIntoString (", "), "");
}

// Tags and markers are files of their own, named after the pack and the preset, such as "Drums
// Kick.kelo". Moving the pack folder alone would orphan them, so the rename has to give each of
// them its new name as well.
TEST_F (LibraryFixture, RenamingCarriesItsPresetsTagsAndMarkersAlong)
{
    const auto drums = pack ("Drums");
    const auto kick = preset ("Drums", "Kick.kelo"), snare = preset ("Drums", "Snare.kelo"), hat = preset ("Drums", "Hat.kelo");
    ASSERT_TRUE (library.writeTag (kick, "r"));
    ASSERT_TRUE (library.writeTag (snare, "y"));
    library.updateMpeMarker (snare, true);
    // Another pack whose name begins alike keeps its own.
    const auto otherKick = preset ("Drums 2", "Kick.kelo");
    // This tag file is called "Drums 2 Kick.kelo", which also starts with "Drums ". Matching tag
    // files by that prefix alone would carry it off.
    ASSERT_TRUE (library.writeTag (otherKick, "w"));

    const auto renamed = PackOperations::renamePack (library, drums, "Beats");
    ASSERT_TRUE (renamed.result.wasOk());
    const auto beats = presets.getChildFile ("Beats");
    EXPECT_EQ (library.readTagText (beats.getChildFile ("Kick.kelo")), "r");
    EXPECT_EQ (library.readTagText (beats.getChildFile ("Snare.kelo")), "y");
    EXPECT_TRUE (library.hasMpeMarker (beats.getChildFile ("Snare.kelo")));
    // Hat.kelo never had a tag, and the rename must not invent one.
    EXPECT_EQ (library.readTagText (beats.getChildFile ("Hat.kelo")), "");
    EXPECT_EQ (library.readTagText (otherKick), "w");
    for (const auto& old : { kick, snare, hat })
    {
        EXPECT_FALSE (tagFile (old).exists()) << old.getFileName();
        EXPECT_FALSE (library.hasMpeMarker (old)) << old.getFileName();
    }

    // A change of case alone is the pack's own name: it moves, and its tags with it.
    const auto lower = PackOperations::renamePack (library, beats, "beats");
    ASSERT_TRUE (lower.result.wasOk());
    // The name is compared as text because juce::File equality ignores case on Windows and macOS,
    // where the old path would pass too.
    EXPECT_EQ (lower.pack.getFileName(), "beats");
    EXPECT_TRUE (lower.pack.getChildFile ("Kick.kelo").existsAsFile());
    EXPECT_EQ (library.readTagText (lower.pack.getChildFile ("Kick.kelo")), "r");
    EXPECT_TRUE (library.hasMpeMarker (lower.pack.getChildFile ("Snare.kelo")));
}

TEST_F (LibraryFixture, ANewPackImageIsCopiedBeforeTheOldOnesGo)
{
    const auto keys = pack ("Keys");
    const auto custom = settings.getChildFile ("custom");
    custom.createDirectory();
    writePng (custom.getChildFile ("Keys.jpg"), juce::Colours::red); // an older choice, another extension
    writePng (custom.getChildFile ("Keys 2.png"), juce::Colours::red);
    const auto chosen = incoming.getChildFile ("Mine.PNG");
    writePng (chosen, juce::Colours::blue);

    // On success the result holds the image itself and, as target, the file name as text; for a
    // refused image the same text carries the reason instead.
    const auto choice = PackOperations::choosePackImage (chosen);
    EXPECT_EQ (choice.image, chosen);
    EXPECT_EQ (choice.target, "Mine.PNG");
    ASSERT_TRUE (PackOperations::setCustomPackImage (library, keys, choice.image).wasOk());
    // The copy takes the pack's name and keeps the kind of image: Mine.PNG becomes Keys.png. The
    // older Keys.jpg must go, since a lookup could otherwise still find it.
    EXPECT_TRUE (custom.getChildFile ("Keys.png").existsAsFile());
    EXPECT_FALSE (custom.getChildFile ("Keys.jpg").exists());
    EXPECT_TRUE (custom.getChildFile ("Keys 2.png").exists());
    EXPECT_TRUE (chosen.existsAsFile());
    // The two files are Keys.png and Keys 2.png.
    EXPECT_EQ (custom.getNumberOfChildFiles (juce::File::findFiles), 2); // no temporary file left

    // The image it already has: nothing happens.
    const auto before = snapshot();
    // Source and target are the same file here, so clearing the pack's old images would destroy
    // the very image that was chosen.
    EXPECT_TRUE (PackOperations::setCustomPackImage (library, keys, custom.getChildFile ("Keys.png")).wasOk());
    EXPECT_EQ (changes (before, snapshot()).joinIntoString (", "), "");

    // A refused or missing image changes nothing either.
    const auto big = incoming.getChildFile ("big.png");
    // One byte over the largest accepted file size of 10000000.
    big.replaceWithData (juce::MemoryBlock (10000001, true).getData(), 10000001);
    EXPECT_EQ (PackOperations::choosePackImage (big).target, "big.png is too big...");
    EXPECT_EQ (PackOperations::choosePackImage (big).image, juce::File());
    const auto before2 = snapshot();
    EXPECT_EQ (PackOperations::setCustomPackImage (library, keys, big).getErrorMessage(), ": something went wrong");
    EXPECT_TRUE (PackOperations::setCustomPackImage (library, keys, juce::File()).failed());
    // The image is good this time, but incoming is not a pack of the library.
    EXPECT_TRUE (PackOperations::setCustomPackImage (library, incoming, chosen).failed());
    EXPECT_EQ (changes (before2, snapshot()).joinIntoString (", "), "");
}

} // namespace pack_operations_test
