// Damaged pictures from disk: a truncated or bit-flipped PNG or JPEG, or a
// damaged GIF (pictures are decoded by content, whatever their name), decodes
// as no image (never a crash), and a pack whose picture is damaged shows the
// default picture in the browser's tiles.
#include "BrowserTestSupport.h"
#include "PresetManager/PackImage.h"
#include "PresetManager/browser/FileItemPack.h"
#include "tests/support/TinyGif.h"

namespace damaged_image_test
{

using namespace PresetManager;

namespace
{
/** A small picture with gradients and edges, so that both encoders write real image data. */
juce::Image drawPicture()
{
    juce::Image image (juce::Image::ARGB, 48, 40, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::darkblue, 48.0f, 40.0f, false));
    g.fillAll();
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.fillEllipse (8.0f, 6.0f, 30.0f, 24.0f);
    g.setColour (juce::Colours::black);
    g.drawLine (0.0f, 39.0f, 47.0f, 3.0f, 2.0f);
    return image;
}

juce::MemoryBlock encode (juce::ImageFileFormat& format)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (drawPicture(), out));
    return out.getMemoryBlock();
}

struct Encoded
{
    const char* extension;
    juce::MemoryBlock bytes;
};

const Encoded& png()
{
    static const Encoded encoded { ".png", [] { juce::PNGImageFormat f; return encode (f); }() };
    return encoded;
}

const Encoded& jpeg()
{
    static const Encoded encoded { ".jpg", [] { juce::JPEGImageFormat f; return encode (f); }() };
    return encoded;
}

const Encoded& gif()
{
    static const Encoded encoded { ".png", testimages::tinyGif() };
    return encoded;
}

struct Damaged
{
    juce::String name;
    juce::MemoryBlock bytes;
};

juce::MemoryBlock firstBytes (const juce::MemoryBlock& bytes, size_t count)
{
    return { bytes.getData(), std::min (count, bytes.getSize()) };
}

/** Cut short at several points, from just after the header to just before the end. */
std::vector<Damaged> truncated (const Encoded& e, size_t headerEnd)
{
    const auto size = e.bytes.getSize();
    std::vector<Damaged> result;
    for (const auto keep : { headerEnd, size / 3, size / 2, size - 12, size - 2, size - 1 })
        result.push_back ({ juce::String ("first ") + juce::String ((int) keep) + " of " + juce::String ((int) size) + " bytes",
                            firstBytes (e.bytes, keep) });
    return result;
}

/** count copies, each with one to three bits flipped anywhere past the first two
    bytes (a damaged signature only makes the file unrecognisable). */
std::vector<Damaged> bitFlipped (const Encoded& e, int count)
{
    juce::Random random (31);
    std::vector<Damaged> result;
    for (int i = 0; i < count; ++i)
    {
        auto bytes = e.bytes;
        juce::String name ("bits flipped at");
        for (int n = 1 + random.nextInt (3); --n >= 0;)
        {
            const auto at = 2 + random.nextInt ((int) bytes.getSize() - 2);
            const auto bit = random.nextInt (8);
            bytes[at] = (char) (bytes[at] ^ (1 << bit));
            name << " " << at << "." << bit;
        }
        result.push_back ({ name, bytes });
    }
    return result;
}

/** PNG: the signature and the header chunk take 33 bytes; every chunk carries a CRC. */
std::vector<Damaged> damagedPngs()
{
    auto cases = truncated (png(), 33);
    for (auto& c : bitFlipped (png(), 20))
        cases.push_back (std::move (c));
    return cases;
}

/** JPEG: cut short anywhere after the start-of-image marker. */
std::vector<Damaged> truncatedJpegs() { return truncated (jpeg(), 20); }

/** GIF: cut inside the header, the image descriptor and the coded pixels, and
    LZW code sizes past the format's 12 bits. */
std::vector<Damaged> damagedGifs()
{
    constexpr size_t codeSizeAt = 35;
    std::vector<Damaged> cases;
    for (const size_t keep : { 13u, 30u, 36u, 38u, 41u })
        cases.push_back ({ "first " + juce::String ((int) keep) + " bytes", firstBytes (gif().bytes, keep) });
    for (const char codeSize : { char (12), char (20), char (31), char (100) })
    {
        auto bytes = gif().bytes;
        bytes[codeSizeAt] = codeSize;
        cases.push_back ({ "code size " + juce::String ((int) codeSize), bytes });
    }
    return cases;
}

struct DamagedImageFixture : LibraryFixture
{
    juce::ScopedJuceInitialiser_GUI gui;
    int files = 0;

    /** Each damaged file under a name of its own: the image cache keys by path, size and time. */
    juce::File writeIncoming (const Encoded& e, const juce::MemoryBlock& bytes)
    {
        const auto f = incoming.getChildFile ("damaged-" + juce::String (++files) + e.extension);
        EXPECT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
        return f;
    }

    /** Decoding from memory and through the pack image path, as the browser reads a pack's picture. */
    void expectNoImage (const Encoded& e, const Damaged& d)
    {
        EXPECT_TRUE (juce::ImageFileFormat::loadFrom (d.bytes.getData(), d.bytes.getSize()).isNull()) << e.extension << ": " << d.name;
        EXPECT_TRUE (PackImage::load (writeIncoming (e, d.bytes)).isNull()) << e.extension << ": " << d.name;
    }
};
} // namespace

TEST_F (DamagedImageFixture, TheUndamagedPicturesDecode)
{
    for (const auto* e : { &png(), &jpeg() })
    {
        const auto image = juce::ImageFileFormat::loadFrom (e->bytes.getData(), e->bytes.getSize());
        EXPECT_EQ (image.getBounds(), drawPicture().getBounds()) << e->extension;
        EXPECT_EQ (PackImage::load (writeIncoming (*e, e->bytes)).getBounds(), drawPicture().getBounds()) << e->extension;
    }

    ASSERT_EQ (gif().bytes[35], 2); // the code size the damaged cases replace
    const auto image = PackImage::load (writeIncoming (gif(), gif().bytes));
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (4, 3));
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (1, 0), juce::Colours::white);
}

TEST_F (DamagedImageFixture, TruncatedAndBitFlippedPngsReadAsNoImage)
{
    for (const auto& d : damagedPngs())
        expectNoImage (png(), d);
}

TEST_F (DamagedImageFixture, TruncatedJpegsReadAsNoImage)
{
    for (const auto& d : truncatedJpegs())
        expectNoImage (jpeg(), d);
}

TEST_F (DamagedImageFixture, DamagedGifsReadAsNoImage)
{
    for (const auto& d : damagedGifs())
        expectNoImage (gif(), d);
}

// A JPEG carries no checksum: a flipped bit in its coded data or its tables can
// make another valid picture. What the decoder notices reads as no image; what
// it cannot notice still decodes to the picture's size, and nothing crashes.
TEST_F (DamagedImageFixture, BitFlippedJpegsReadAsNoImageOrAsAPictureOfTheirSize)
{
    int refused = 0;
    const auto cases = bitFlipped (jpeg(), 40);
    for (const auto& d : cases)
    {
        const auto image = juce::ImageFileFormat::loadFrom (d.bytes.getData(), d.bytes.getSize());
        if (image.isNull())
            ++refused;
        else
            EXPECT_EQ (image.getBounds(), drawPicture().getBounds()) << d.name;
        EXPECT_EQ (PackImage::load (writeIncoming (jpeg(), d.bytes)).isNull(), image.isNull()) << d.name;
    }
    EXPECT_GT (refused, (int) cases.size() / 2);
}

TEST_F (DamagedImageFixture, APackWithADamagedPictureShowsTheDefaultOne)
{
    browsertest::writePicture (library.getDefaultThumbnail(), 64, 64, juce::Colours::green);

    std::vector<std::pair<const Encoded*, Damaged>> cases;
    for (auto& d : damagedPngs())
        cases.push_back ({ &png(), std::move (d) });
    for (auto& d : truncatedJpegs())
        cases.push_back ({ &jpeg(), std::move (d) });

    int n = 0;
    for (const auto& [encoded, damaged] : cases)
    {
        const auto packName = "Pack " + juce::String (++n);
        const auto folder = pack (packName);
        const auto custom = library.getCustomImagesFolder().getChildFile (packName + encoded->extension);
        custom.getParentDirectory().createDirectory();
        ASSERT_TRUE (custom.replaceWithData (damaged.bytes.getData(), damaged.bytes.getSize()));

        FileItemPack tile (library);
        tile.setFile (folder);
        const auto& picture = browsertest::waitForPicture (tile);
        EXPECT_EQ (picture.getImageFile().getFullPathName(), library.getDefaultThumbnail().getFullPathName()) << damaged.name;
        const auto& made = picture.getPicture().tile;
        ASSERT_TRUE (made.isValid()) << damaged.name;
        EXPECT_EQ (made.getPixelAt (made.getWidth() / 2, made.getHeight() / 2), juce::Colours::green)
            << encoded->extension << ": " << damaged.name;
    }
}

TEST_F (DamagedImageFixture, ADamagedDefaultPictureLeavesTheTileWithoutOne)
{
    const auto folder = pack ("Pads");
    const auto damaged = damagedPngs()[2];
    library.getDefaultThumbnail().getParentDirectory().createDirectory();
    ASSERT_TRUE (library.getDefaultThumbnail().replaceWithData (damaged.bytes.getData(), damaged.bytes.getSize()));
    const auto custom = library.getCustomImagesFolder().getChildFile ("Pads.png");
    custom.getParentDirectory().createDirectory();
    ASSERT_TRUE (custom.replaceWithData (damaged.bytes.getData(), damaged.bytes.getSize()));

    FileItemPack tile (library);
    tile.setFile (folder);
    EXPECT_FALSE (browsertest::waitForPicture (tile).getPicture().isValid());
}

} // namespace damaged_image_test
