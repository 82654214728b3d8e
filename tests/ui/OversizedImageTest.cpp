// Pictures too large to decode: a GIF whose frame is larger than its logical
// screen, and PNG, JPEG and GIF files whose declared or real size is past the
// limit, are refused by the size the decoder would really allocate for, before
// any pixel memory is taken, wherever a picture comes from (the image prompt,
// a pack archive, the browser's tiles). And a decoder whose pixel memory cannot
// be had (a crowded address space) reads as no image instead of writing
// through the missing memory.
#include "BrowserTestSupport.h"
#include "PresetManager/PackArchive.h"
#include "PresetManager/PackImage.h"
#include "PresetManager/PackOperations.h"
#include "tests/support/OversizedPictures.h"
#include "tests/support/ProcessProbes.h"
#include "tests/support/Sanitizers.h"
#include <sys/resource.h>

namespace oversized_image_test
{

using namespace PresetManager;

namespace
{
/** The address space this process may have with room for everything but the
    pixels: 160 MiB to spare, less than the smallest of them takes (an RGB JPEG,
    192 MiB). Zero when a hard limit already set (ulimit -v) is below it. */
rlim_t roomForAllButThePixels()
{
    rlimit current {};
    const auto wanted = (rlim_t) (probes::statusBytes ("VmSize") + (160 << 20));
    if (getrlimit (RLIMIT_AS, &current) != 0 || (current.rlim_max != RLIM_INFINITY && current.rlim_max < wanted))
        return 0;
    return wanted;
}

/** Decodes a picture of 2^26 pixels with room for everything but its pixels;
    exits with 0 when it gave no image (a child process). */
[[noreturn]] void decodeWithoutRoomForThePixels (const juce::MemoryBlock& picture)
{
    rlimit limit {};
    getrlimit (RLIMIT_AS, &limit);
    limit.rlim_cur = roomForAllButThePixels();
    if (limit.rlim_cur == 0 || setrlimit (RLIMIT_AS, &limit) != 0)
        std::_Exit (3);
    std::_Exit (juce::ImageFileFormat::loadFrom (picture.getData(), picture.getSize()).isNull() ? 0 : 1);
}

} // namespace

TEST (OversizedImages, AreRefusedByTheSizeTheDecoderWouldAllocate)
{
    using namespace testimages;
    struct Case { const char* name; juce::MemoryBlock bytes; juce::Rectangle<int> decoded; };
    const Case cases[] = {
        { "frame beyond its screen", gifWithFrameBeyondItsScreen(), { hugeSide, hugeSide } },
        { "huge second frame", gifWithAHugeSecondFrame(), { hugeSide, hugeSide } },
        { "GIF declared huge", gifDeclaredHuge(), { hugeSide, hugeSide } },
        { "PNG declared huge", pngDeclaredHuge(), { hugeSide, hugeSide } },
        { "JPEG declared huge", jpegDeclaredHuge(), { hugeSide, hugeSide } },
        { "PNG past the limit", pngPastTheLimit(), { 4097, 64 } },
        { "JPEG past the limit", jpegPastTheLimit(), { 64, 4100 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (PackImage::getDecodedSize (c.bytes.getData(), c.bytes.getSize()), c.decoded) << c.name;
        EXPECT_EQ (PackImage::checkBytes (c.bytes.getData(), c.bytes.getSize()), " is too big...") << c.name;
        EXPECT_TRUE (PackImage::decodeChecked (c.bytes).isNull()) << c.name;
    }

    // The 45 KB file of the report: JUCE's own limit lets its frame through.
    const auto& frameBeyond = cases[0].bytes;
    EXPECT_LT (frameBeyond.getSize(), 50000u);
    ASSERT_EQ (frameBeyond[6], 16);

    // A frame within the limit decodes at the frame's size, whatever the screen says.
    const auto fine = gif (16, 16, { { 40, 30 } });
    EXPECT_EQ (PackImage::getDecodedSize (fine.getData(), fine.getSize()), juce::Rectangle<int> (40, 30));
    EXPECT_TRUE (PackImage::checkBytes (fine.getData(), fine.getSize()).isEmpty());
    EXPECT_EQ (PackImage::decodeChecked (fine).getBounds(), juce::Rectangle<int> (40, 30));

    // A GIF whose first frame is empty decodes as nothing.
    const auto empty = gif (16, 16, { { 0, 30 }, { 20, 20 } });
    EXPECT_TRUE (PackImage::getDecodedSize (empty.getData(), empty.getSize()).isEmpty());
}

struct OversizedLibraryFixture : LibraryFixture
{
    juce::File writeIncoming (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto f = incoming.getChildFile (name);
        EXPECT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
        return f;
    }
};

TEST_F (OversizedLibraryFixture, TheImagePromptAndAnArchiveRefuseThem)
{
    const auto pads = pack ("Pads");
    preset ("Pads", "Warm.kelo", "<Vandrel2 version=\"2.2\"/>");
    for (const auto& picture : testimages::oversizedPictures())
    {
        // A GIF comes as a ".png", as users' files do: pictures are decoded by content.
        const auto file = writeIncoming (juce::String (picture.name).endsWith (".jpg") ? "pack.jpg" : "pack.png", picture.bytes);
        EXPECT_EQ (PackImage::checkFile (file), " is too big...") << picture.name;
        EXPECT_EQ (PackOperations::choosePackImage (file).target, file.getFileName() + " is too big...") << picture.name;
        EXPECT_TRUE (PackOperations::setCustomPackImage (library, pads, file).failed()) << picture.name;
        EXPECT_TRUE (PackImage::load (file).isNull()) << picture.name;

        // In an archive the picture is left behind, the presets come in.
        const auto archive = incoming.getChildFile ("Big.zkelo");
        {
            juce::ZipFile::Builder builder;
            builder.addFile (presets.getChildFile ("Pads/Warm.kelo"), 0, "Warm.kelo");
            builder.addFile (file, 0, "Big" + file.getFileExtension());
            juce::FileOutputStream out (archive);
            out.setPosition (0);
            out.truncate();
            ASSERT_TRUE (builder.writeToStream (out, nullptr));
        }
        const auto imported = PackArchive::importArchive (library, archive);
        ASSERT_TRUE (imported.result.wasOk()) << imported.result.getErrorMessage();
        EXPECT_EQ (imported.presetsInstalled, 1) << picture.name;
        EXPECT_FALSE (imported.imageInstalled) << picture.name;
        EXPECT_TRUE (library.getCustomImagesFolder().findChildFiles (juce::File::findFiles, false).isEmpty()) << picture.name;
        imported.pack.deleteRecursively();
        file.deleteFile();
    }
}

// In a child process whose address space has no room for the pictures: each
// decoder must give no image, never write through the memory it did not get.
TEST (OversizedImages, APictureWhosePixelMemoryCannotBeHadReadsAsNoImage)
{
    if (sanitizers::address)
        GTEST_SKIP() << "AddressSanitizer ends a process whose allocation fails";
    if (roomForAllButThePixels() == 0)
        GTEST_SKIP() << "the address space is limited below this process's size and 160 MiB (ulimit -v)";

    GTEST_FLAG_SET (death_test_style, "threadsafe");
    using namespace testimages;
    const std::pair<const char*, juce::MemoryBlock> pictures[] = { { "GIF", gifDeclaredHuge() }, { "PNG", pngDeclaredHuge() },
                                                                   { "JPEG", jpegDeclaredHuge() } };
    for (const auto& [format, bytes] : pictures)
        EXPECT_EXIT (decodeWithoutRoomForThePixels (bytes), ::testing::ExitedWithCode (0), "") << format;
}

} // namespace oversized_image_test
