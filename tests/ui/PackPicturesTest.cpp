// Pack pictures as the browser shows them: made row by row at the size they
// are drawn, from PNG (plain and interlaced), JPEG (baseline and progressive,
// reduced while decoded) and GIF files, looking as the full-size picture
// scaled down does; asked for only by the tiles and rows that are painted,
// made away from the message thread (PackPictureWorkers), kept within their
// memory budget, and given up when the browser goes while one is being made
// without anything waiting for it. The workers' work is slowed through their
// check seam, as a loaded machine or a slow disk slows it.
#include "BrowserTestSupport.h"
#include "PresetManager/PackPicture.h"
#include "PresetManager/PackPictureWorkers.h"
#include "PresetManager/PictureRows.h"
#include "PresetManager/browser/PresetWindowMenu.h"
#include "tests/support/ProgressiveJpeg.h"
#include "tests/support/TinyGif.h"
#include <png.h>

namespace pack_pictures_test
{

using namespace PresetManager;

namespace
{
/** A smooth picture (gradients, no edges), so that every way of scaling it agrees closely. */
juce::Image smoothPicture (int w, int h, bool withAlpha)
{
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF2050C0), 0.0f, 0.0f, juce::Colour (0xFFF0A030), (float) w, (float) h, false));
    g.fillAll();
    if (withAlpha)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, (float) h, false));
        g.fillAll();
    }
    return image;
}

juce::MemoryBlock encoded (juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

/** An interlaced RGBA PNG, through libpng itself: JUCE writes none. */
juce::MemoryBlock interlacedPng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);
    png_set_write_fn (png, &out, [] (png_structp p, png_bytep data, png_size_t n) { static_cast<juce::MemoryOutputStream*> (png_get_io_ptr (p))->write (data, n); },
                      nullptr);
    const auto w = image.getWidth(), h = image.getHeight();
    png_set_IHDR (png, info, (png_uint_32) w, (png_uint_32) h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<juce::uint8> rgba ((size_t) w * (size_t) h * 4);
    std::vector<png_bytep> rows ((size_t) h);
    for (int y = 0; y < h; ++y)
    {
        rows[(size_t) y] = rgba.data() + (size_t) y * (size_t) w * 4;
        for (int x = 0; x < w; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            auto* p = rows[(size_t) y] + 4 * x;
            p[0] = c.getRed(), p[1] = c.getGreen(), p[2] = c.getBlue(), p[3] = c.getAlpha();
        }
    }
    png_set_rows (png, info, rows.data());
    png_write_png (png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct (&png, &info);
    return out.getMemoryBlock();
}

/** The largest difference of any channel between two images of one size. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(), p.getAlpha() - q.getAlpha() })
                largest = std::max (largest, std::abs (d));
        }
    return largest;
}

/** What the tiles and rows drew before: the full picture's square scaled to the
    tile, and its middle fifth drawn filled and centred into a row. */
PackPicture drawnFromTheFullPicture (const juce::Image& full, PackPictureSize size)
{
    const auto w = full.getWidth(), h = full.getHeight();
    const auto square = juce::Rectangle<int> ((int) (std::abs (w - h) * 0.5), 0, h, h).getIntersection (full.getBounds());
    PackPicture picture { full.getClippedImage (square).rescaled (size.tileSide, size.tileSide, juce::Graphics::highResamplingQuality), {}, square };
    picture.strip = juce::Image (juce::Image::ARGB, size.stripWidth, size.stripHeight, true, juce::SoftwareImageType());
    juce::Graphics g (picture.strip);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (full.getClippedImage ({ 0, (int) (h * 0.4), w, (int) (h * 0.2) }), picture.strip.getBounds().toFloat(),
                 juce::RectanglePlacement::fillDestination | juce::RectanglePlacement::centred);
    return picture;
}

struct PictureFilesFixture : LibraryFixture
{
    juce::ScopedJuceInitialiser_GUI gui;

    juce::File packWithPicture (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto folder = pack (name);
        const auto file = library.getCustomImagesFolder().getChildFile (name + ".png");
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return folder;
    }
};

/** The pictures kept alive for the whole test. */
struct PicturesFixture : PictureFilesFixture
{
    juce::SharedResourcePointer<PackPictures> pictures;
};
} // namespace

TEST (PackPictures, AreMadeSmallAndLookLikeTheFullPictureScaledDown)
{
    const auto size = PackPictureSize::forScale (1.0f);
    const auto landscape = smoothPicture (300, 200, false), portrait = smoothPicture (180, 260, true);
    const auto big = smoothPicture (4096, 4096, false);
    struct Case { const char* name; juce::MemoryBlock bytes; juce::Image full; int tolerance; };
    const Case cases[] = {
        { "PNG", encoded (juce::PNGImageFormat(), landscape), landscape, 6 },
        { "PNG with alpha, portrait", encoded (juce::PNGImageFormat(), portrait), portrait, 6 },
        { "interlaced PNG", interlacedPng (portrait), portrait, 6 },
        { "JPEG", encoded (juce::JPEGImageFormat(), landscape), landscape, 10 },
        { "JPEG reduced to an eighth as decoded", encoded (juce::JPEGImageFormat(), big), big, 10 },
        { "progressive JPEG reduced to an eighth", testimages::progressiveJpeg (big, 90), big, 10 },
    };
    for (const auto& c : cases)
    {
        const auto made = makePackPicture (c.bytes, size, [] { return false; });
        ASSERT_TRUE (made.isValid()) << c.name;
        const auto full = juce::ImageFileFormat::loadFrom (c.bytes.getData(), c.bytes.getSize());
        const auto expected = drawnFromTheFullPicture (full, size);
        EXPECT_EQ (made.square, expected.square) << c.name;
        EXPECT_EQ (made.tile.getBounds(), juce::Rectangle<int> (size.tileSide, size.tileSide)) << c.name;
        EXPECT_EQ (made.strip.getBounds(), juce::Rectangle<int> (size.stripWidth, size.stripHeight)) << c.name;
        EXPECT_LE (largestDifference (made.tile, expected.tile), c.tolerance) << c.name;
        EXPECT_LE (largestDifference (made.strip, expected.strip), c.tolerance) << c.name;
    }

    // A GIF (decoded whole): its colours as they are, the tile stretched from the square.
    const auto gif = testimages::gif (40, 20, { { 40, 20, [] (int x, int) { return x < 20 ? 2 : 3; } } });
    const auto made = makePackPicture (gif, size, [] { return false; });
    ASSERT_TRUE (made.isValid());
    EXPECT_EQ (made.square, juce::Rectangle<int> (10, 0, 20, 20));
    EXPECT_EQ (made.tile.getPixelAt (2, 2), juce::Colour (0xFFFF8000));
    EXPECT_EQ (made.tile.getPixelAt (size.tileSide - 3, 2), juce::Colour (0xFF2040FF));

    // A decode told to stop gives no picture.
    EXPECT_FALSE (makePackPicture (cases[0].bytes, size, [] { return true; }).isValid());
}

TEST_F (PicturesFixture, OnlyTheTilesAndRowsPaintedAskForTheirPictures)
{
    const auto picture = encoded (juce::PNGImageFormat(), smoothPicture (64, 64, false));
    for (int i = 0; i < 40; ++i)
    {
        packWithPicture ("Pack " + juce::String (i).paddedLeft ('0', 2), picture);
        preset ("Pack " + juce::String (i).paddedLeft ('0', 2), "A.kelo");
    }

    browsertest::FakeProcessor processor;
    juce::File current;
    const auto before = pictures->getRequestCount();
    PresetWindowMenu window (current, processor, library);
    window.setBounds (0, 0, 1734, 956);
    window.showPacks (library.listPacks());
    uitest::deliverPostedCalls();
    // Built, laid out and filled, but never drawn: nothing is decoded.
    EXPECT_EQ (pictures->getRequestCount(), before);

    // Drawn: the five tiles in view and the pack rows of the preset list, no more.
    window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    const auto asked = pictures->getRequestCount() - before;
    EXPECT_GT (asked, 0);
    EXPECT_LE (asked, 16);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! pictures->isBusy(); }));
    auto* firstTile = dynamic_cast<FileItemPack*> (window.presetMenu.packList.getCellComponent (1, 0));
    ASSERT_NE (firstTile, nullptr);
    EXPECT_TRUE (firstTile->getPicture().getPicture().isValid());

    // Painted again, nothing is asked for again.
    const auto drawn = pictures->getRequestCount();
    window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (pictures->getRequestCount(), drawn);
}

TEST_F (PicturesFixture, AreMadeAwayFromTheMessageThreadAtTheTilesScale)
{
    const auto bigPicture = encoded (juce::PNGImageFormat(), smoothPicture (4096, 4096, false));
    const auto folder = packWithPicture ("Big", bigPicture);

    // Asked for by the paint, there later: the message thread never waits for it.
    FileItemPack tile (library);
    tile.setFile (folder);
    tile.setBounds (0, 0, 160, 178);
    tile.setTransform (juce::AffineTransform::scale (0.5f));
    tile.createComponentSnapshot (tile.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (tile.getPicture().isPending());
    EXPECT_FALSE (tile.getPicture().getPicture().isValid());
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! tile.getPicture().isPending(); }));
    // Made at the size the tile is drawn, half the design's here.
    EXPECT_EQ (tile.getPicture().getPicture().tile.getWidth(), PackPictureSize::forScale (0.5f).tileSide);

}

TEST_F (PictureFilesFixture, TheLastBrowserGoingStopsAPictureBeingMade)
{
    const auto folder = packWithPicture ("Big", encoded (juce::PNGImageFormat(), smoothPicture (4096, 4096, false)));
    {
        FileItemPack tile (library);
        tile.setFile (folder);
        tile.setBounds (0, 0, 160, 178);
        tile.createComponentSnapshot (tile.getLocalBounds(), true, 1.0f);
        ASSERT_TRUE (tile.getPicture().isPending());
    }
    // The workers went with the last tile: a new set has asked for nothing.
    const juce::SharedResourcePointer<PackPictures> fresh;
    EXPECT_EQ (fresh->getRequestCount(), 0);
    EXPECT_FALSE (fresh->isBusy());
}

} // namespace pack_pictures_test

namespace pack_pictures_test
{
namespace
{
/** Counts the checks for the stop, and turns true from the stopAt-th on (never when 0). */
struct CountedStop
{
    int stopAt = 0;
    int calls = 0;
    std::function<bool()> function() { return [this] { return ++calls >= stopAt && stopAt > 0; }; }
};

/** Takes every row, noting how many checks came before the first. */
struct CheckedSink : PictureRows::Sink
{
    explicit CheckedSink (const CountedStop& s) : stop (s) {}
    bool begin (juce::Point<int>, int, int) override { checksBeforeRows = stop.calls; return true; }
    bool wantsRow (int) const override { return true; }
    void row (int, const juce::PixelARGB*) override { ++rows; }

    const CountedStop& stop;
    int checksBeforeRows = -1, rows = 0;
};

/** Logs of JUCE's, where a thread killed by force would show. */
struct KillWatch : juce::Logger
{
    KillWatch() { juce::Logger::setCurrentLogger (this); }
    ~KillWatch() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("killing thread by force"))
            ++kills;
    }
    std::atomic<int> kills { 0 };
};

/** The workers' check seam: each look for the stop is counted, and waits for
    the test while held, or sleeps while slow (a machine so loaded that a
    picture takes many seconds). */
struct SlowedChecks
{
    std::atomic<int> checks { 0 };
    std::atomic<bool> inside { false }, slow { false };
    juce::WaitableEvent entered, released { true };

    std::function<void()> seam()
    {
        return [this]
        {
            ++checks;
            inside = true;
            entered.signal();
            released.wait (30000);
            if (slow)
                juce::Thread::sleep (20);
            inside = false;
        };
    }
};
} // namespace

TEST (PackPictures, ADecodeEndsAtTheCheckThatAsksItToStop)
{
    const auto picture = smoothPicture (1024, 1024, false), small = smoothPicture (256, 256, true);
    // What decodes a whole picture before its first row (JUCE's decoders, and
    // libjpeg taking in a progressive file) looks for the stop all along that.
    struct Case { const char* name; juce::MemoryBlock bytes; int checksBeforeRows; };
    const Case cases[] = {
        { "PNG", encoded (juce::PNGImageFormat(), picture), 0 },
        { "interlaced PNG (JUCE's decoder)", interlacedPng (small), 10 },
        { "JPEG", encoded (juce::JPEGImageFormat(), picture), 0 },
        { "progressive JPEG", testimages::progressiveJpeg (testimages::detailedPicture (1024, 1024), 90, true), 500 },
        { "GIF (JUCE's decoder)", testimages::gif (512, 512, { { 512, 512, [] (int x, int y) { return (x / 3 + y / 5) % 4; } } }), 10 },
    };
    const auto full = [] (int w, int h) { return juce::Point<int> { w, h }; };
    for (const auto& c : cases)
    {
        CountedStop never;
        CheckedSink whole (never);
        ASSERT_TRUE (PictureRows::decode (c.bytes.getData(), c.bytes.getSize(), whole, full, never.function())) << c.name;
        EXPECT_GE (whole.checksBeforeRows, c.checksBeforeRows) << c.name;

        for (const auto stopAt : { 1, juce::jmax (2, c.checksBeforeRows / 2), never.calls / 2 })
        {
            CountedStop stop { stopAt };
            CheckedSink sink (stop);
            EXPECT_FALSE (PictureRows::decode (c.bytes.getData(), c.bytes.getSize(), sink, full, stop.function())) << c.name << " at " << stopAt;
            // Ended there, not at the end of the picture.
            EXPECT_LE (stop.calls, stopAt + 2) << c.name << " at " << stopAt;
            EXPECT_LT (sink.rows, whole.rows) << c.name << " at " << stopAt;
        }
    }
}

TEST_F (PictureFilesFixture, NoPictureBeingMadeIsWaitedForAndTheWorkersEndAtTheirNextCheck)
{
    const auto folder = packWithPicture ("Slow", testimages::progressiveJpeg (testimages::detailedPicture (1024, 1024), 90, true));
    const auto size = PackPictureSize::forScale (1.0f);
    const auto key = PackPictures::packKeyFor (folder, size);

    const KillWatch killed;
    SlowedChecks seam;
    auto workers = std::make_unique<PackPictureWorkers> (seam.seam());

    // The browser goes while its picture's work waits in a check: nothing waits for it.
    seam.released.reset();
    auto pictures = std::make_unique<PackPictures> (*workers);
    pictures->request (key, library, "Slow", size);
    ASSERT_TRUE (seam.entered.wait (30000));
    pictures.reset();
    EXPECT_TRUE (seam.inside) << "the browser waited for the picture being made";
    const auto checksWhenGone = seam.checks.load();
    seam.released.signal();
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! workers->isBusy(); }, 30000));
    EXPECT_LE (seam.checks - checksWhenGone, 1) << "the work went on after its browser went";

    // The workers end while every check is slow, as on a loaded machine: the
    // picture would take half a minute; the end waits for one check.
    seam.slow = true;
    pictures = std::make_unique<PackPictures> (*workers);
    pictures->request (key, library, "Slow", size);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return seam.checks - checksWhenGone > 20; }, 30000));
    const auto checksAtEnd = seam.checks.load();
    workers.reset();
    EXPECT_LE (seam.checks - checksAtEnd, 2) << "the workers waited for more than the next check";
    EXPECT_FALSE (pictures->find (key).made);
    pictures.reset();
    uitest::deliverPostedCalls();
    EXPECT_EQ (killed.kills, 0);
}

TEST_F (PictureFilesFixture, APictureNoTileWantsAnyMoreIsNotMade)
{
    const auto bytes = encoded (juce::PNGImageFormat(), smoothPicture (64, 64, false));
    const auto size = PackPictureSize::forScale (1.0f);
    const juce::StringArray names { "Kept", "Given up" };
    juce::StringArray keys;
    for (const auto& name : names)
        keys.add (PackPictures::packKeyFor (packWithPicture (name, bytes), size));

    SlowedChecks seam;
    PackPictureWorkers workers (seam.seam());
    PackPictures pictures (workers);
    seam.released.reset();
    // Two tiles want the first, one the second; one of each gives up before the work starts.
    pictures.request (keys[0], library, names[0], size);
    pictures.request (keys[0], library, names[0], size);
    pictures.request (keys[1], library, names[1], size);
    pictures.withdraw (keys[0]);
    pictures.withdraw (keys[1]);
    EXPECT_EQ (pictures.getRequestCount(), 2);
    seam.released.signal();
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! workers.isBusy() && ! pictures.isBusy(); }));
    // Whatever the workers handed over is delivered by now.
    uitest::deliverPostedCalls();

    EXPECT_TRUE (pictures.find (keys[0]).picture.isValid());
    EXPECT_FALSE (pictures.find (keys[1]).made);
}

TEST_F (PicturesFixture, KeptPicturesTakeAtMostTwentyFourMegabytes)
{
    // At the largest scale a picture takes 2.6 MB: twenty take twice what may be kept.
    const auto size = PackPictureSize::forScale (4.0f);
    const auto bytes = encoded (juce::PNGImageFormat(), smoothPicture (600, 600, false));
    juce::StringArray keys;
    for (int i = 0; i < 20; ++i)
    {
        const auto name = "Budget " + juce::String (i);
        keys.add (PackPictures::packKeyFor (packWithPicture (name, bytes), size));
        pictures->request (keys[i], library, name, size);
        // One at a time, so that the order they were made in is the order asked.
        ASSERT_TRUE (uitest::pumpUntil ([&] { return ! pictures->isBusy(); }));
    }

    // The most recent are kept, as many as fit, and none older than those.
    size_t kept = 0, each = 0;
    int newestKept = 20;
    while (newestKept > 0 && pictures->find (keys[newestKept - 1]).made)
    {
        each = pictures->find (keys[--newestKept]).picture.getBytes();
        kept += each;
    }
    for (int i = 0; i < newestKept; ++i)
        EXPECT_FALSE (pictures->find (keys[i]).made) << i;
    EXPECT_LT (newestKept, 19);
    EXPECT_LE (kept, (size_t) 24 << 20);
    EXPECT_GT (kept + each, (size_t) 24 << 20);
}

} // namespace pack_pictures_test
