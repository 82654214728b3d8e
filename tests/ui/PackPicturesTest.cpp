// Pack pictures as the browser shows them: made row by row at the size they
// are drawn, from PNG (plain and interlaced), JPEG (reduced while decoded) and
// GIF files, looking as the full-size picture scaled down does; asked for only
// by the tiles and rows that are painted, made away from the message thread
// (the workers of a juce::ThreadPool), and given up cleanly when the browser
// goes while one is being made.
#include "BrowserTestSupport.h"
#include "PresetManager/PackPicture.h"
#include "PresetManager/browser/PresetWindowMenu.h"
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
    ASSERT_TRUE (uitest::pumpUntil ([&] { return window.isListed(); }));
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
