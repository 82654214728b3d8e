#include "LibraryFixture.h"
#include "PresetManager/PackOperations.h"

namespace pack_operations_test
{

using namespace PresetManager;

namespace
{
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
    EXPECT_EQ (PackOperations::realignShownFlags ({ a, b, c }, { true, false, true }, { d, c, a }), (juce::Array<bool> { false, true, true }));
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

    for (const auto* name : { "One", "Two", "Three" })
        EXPECT_TRUE (PackOperations::createPack (library, name).result.wasOk());
    EXPECT_FALSE (thumbs.getChildFile ("One.png").exists());
    EXPECT_EQ (thumbs.getChildFile ("Two.png").loadFileAsString(), "b");
    EXPECT_FALSE (thumbs.getChildFile ("Three.png").exists());
    EXPECT_EQ (settings.getChildFile ("img.kelo").loadFileAsString(), "0");

    // Creating an existing pack keeps its presets.
    const auto kept = preset ("One", "Kept.kelo");
    EXPECT_TRUE (PackOperations::createPack (library, " One ").result.wasOk());
    EXPECT_TRUE (kept.existsAsFile());
}

TEST_F (LibraryFixture, DeletingAPackTakesOnlyItsOwnThumbnails)
{
    const auto bass = pack ("Bass");
    preset ("Bass", "A.kelo");
    const auto thumbs = settings.getChildFile ("thumbnails");
    for (const auto* name : { "Bass.png", "Bass.jpg", "Bass Pads.png" })
        write (thumbs.getChildFile (name), "x");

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

    const auto result = PackOperations::renamePack (library, drums, "Drum's.Kit");
    ASSERT_TRUE (result.result.wasOk());
    EXPECT_EQ (result.pack, presets.getChildFile ("DrumsKit"));
    EXPECT_TRUE (presets.getChildFile ("DrumsKit/Kick.kelo").existsAsFile());
    EXPECT_FALSE (drums.exists());
    EXPECT_EQ (settings.getChildFile ("thumbnails/DrumsKit.png").loadFileAsString(), "thumb");
    EXPECT_EQ (settings.getChildFile ("custom/DrumsKit.jpg").loadFileAsString(), "custom");
    EXPECT_TRUE (settings.getChildFile ("custom/Drums 2.jpg").exists());

    // Its own name moves nothing; another pack's name is refused and changes nothing.
    pack ("Other");
    const auto before = snapshot();
    EXPECT_TRUE (PackOperations::renamePack (library, result.pack, "DrumsKit").result.wasOk());
    EXPECT_TRUE (PackOperations::renamePack (library, result.pack, "Other").result.failed());
    EXPECT_TRUE (PackOperations::renamePack (library, incoming, "Fine").result.failed());
    EXPECT_EQ (changes (before, snapshot()).joinIntoString (", "), "");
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

    const auto choice = PackOperations::choosePackImage (chosen);
    EXPECT_EQ (choice.image, chosen);
    EXPECT_EQ (choice.target, "Mine.PNG");
    ASSERT_TRUE (PackOperations::setCustomPackImage (library, keys, choice.image).wasOk());
    EXPECT_TRUE (custom.getChildFile ("Keys.png").existsAsFile());
    EXPECT_FALSE (custom.getChildFile ("Keys.jpg").exists());
    EXPECT_TRUE (custom.getChildFile ("Keys 2.png").exists());
    EXPECT_TRUE (chosen.existsAsFile());
    EXPECT_EQ (custom.getNumberOfChildFiles (juce::File::findFiles), 2); // no temporary file left

    // The image it already has: nothing happens.
    const auto before = snapshot();
    EXPECT_TRUE (PackOperations::setCustomPackImage (library, keys, custom.getChildFile ("Keys.png")).wasOk());
    EXPECT_EQ (changes (before, snapshot()).joinIntoString (", "), "");

    // A refused or missing image changes nothing either.
    const auto big = incoming.getChildFile ("big.png");
    big.replaceWithData (juce::MemoryBlock (10000001, true).getData(), 10000001);
    EXPECT_EQ (PackOperations::choosePackImage (big).target, "big.png is too big...");
    EXPECT_EQ (PackOperations::choosePackImage (big).image, juce::File());
    const auto before2 = snapshot();
    EXPECT_EQ (PackOperations::setCustomPackImage (library, keys, big).getErrorMessage(), ": something went wrong");
    EXPECT_TRUE (PackOperations::setCustomPackImage (library, keys, juce::File()).failed());
    EXPECT_TRUE (PackOperations::setCustomPackImage (library, incoming, chosen).failed());
    EXPECT_EQ (changes (before2, snapshot()).joinIntoString (", "), "");
}

} // namespace pack_operations_test
