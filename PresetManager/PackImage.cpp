/*
 * Reads a picture's pixel size from its bytes and checks it against the limits before JUCE decodes
 * it, so a small file declaring a huge picture is refused before room for its pixels is made.
 * getDecodedSize() picks the format by the leading bytes, not the file's name; an empty rectangle
 * means no usable size. checkBytes() turns that into a message, empty for a pass, and load() and
 * decodeChecked() decode the very bytes that passed it.
 */
#include "PackImage.h"
#include "kelo/FileBytes.h"

namespace PresetManager::PackImage
{
namespace
{
    int be16 (const juce::uint8* p) { return (p[0] << 8) | p[1]; }
    int le16 (const juce::uint8* p) { return p[0] | (p[1] << 8); }
    // The first byte is widened before its shift; in 32 bits a value from 0x80 up would reach the
    // sign bit.
    juce::int64 be32 (const juce::uint8* p) { return ((juce::int64) p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
    // Signed, since a BMP with rows running top down stores a negative height; sized() drops the
    // sign.
    juce::int64 le32s (const juce::uint8* p) { return (juce::int32) ((juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24)); }

    // A side of 0 or above 1048576 gives the empty rectangle, which also keeps the casts to int in
    // range.
    juce::Rectangle<int> sized (juce::int64 w, juce::int64 h)
    {
        w = std::abs (w);
        h = std::abs (h);
        if (w <= 0 || h <= 0 || w > (1 << 20) || h > (1 << 20))
            return {};
        return { (int) w, (int) h };
    }

    // JPEG: walk the markers up to the first start-of-frame.
    juce::Rectangle<int> jpegSize (const juce::uint8* d, size_t size)
    {
        size_t pos = 2;
        for (int guard = 0; guard < 1000; ++guard)
        {
            if (pos + 4 > size || d[pos] != 0xFF)
                return {};
            const auto marker = d[pos + 1];
            const auto length = (size_t) be16 (d + pos + 2);
            if (length < 2)
                return {};
            // 0xC4, 0xC8 and 0xCC lie within the range but start no frame.
            const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            // Height comes before width, after the marker, the length and one byte of precision.
            if (startOfFrame)
                return pos + 9 <= size ? sized (be16 (d + pos + 7), be16 (d + pos + 5)) : juce::Rectangle<int>();
            // The length counts its own two bytes but not the marker's: a segment at 2 with length
            // 16 is followed by one at 20.
            pos += 2 + length;
        }
        return {};
    }

    // GIF: scanned as JUCE's decoder scans it (bytes between blocks are skipped
    // one by one, the first image descriptor is the frame it decodes), and on
    // past that frame through every other one.
    juce::Rectangle<int> gifSize (const juce::uint8* d, size_t size)
    {
        // The caller lets 10 bytes through; the signature and screen descriptor take 13.
        if (size < 13)
            return {};
        int width = le16 (d + 6), height = le16 (d + 8);
        if (width == 0 || height == 0)
            return {};

        size_t pos = 13;
        // The low three bits give the colour count: 7 means 2 << 7 = 256 colours, so 768 bytes are
        // skipped.
        if ((d[10] & 0x80) != 0)
            pos += 3 * ((size_t) 2 << (d[10] & 7));

        // Sub-blocks up to the empty one; false when the data ends first.
        const auto skipSubBlocks = [&]
        {
            // A block's length may carry pos past the end; the loop conditions catch that before
            // the next read.
            while (pos < size)
            {
                const auto n = d[pos++];
                if (n == 0)
                    return true;
                pos += n;
            }
            return false;
        };

        int frames = 0;
        while (pos < size)
        {
            const auto b = d[pos++];
            if (b == ';')
                break;
            if (b == '!')
            {
                if (pos >= size)
                    break;
                ++pos; // the extension's label
                if (! skipSubBlocks())
                    break;
                continue;
            }
            if (b != ',')
                continue;

            if (pos + 9 > size)
                break;
            const auto w = le16 (d + pos + 4), h = le16 (d + pos + 6);
            const auto flags = d[pos + 8];
            pos += 9;
            if (w == 0 || h == 0)
            {
                if (frames == 0)
                    return {}; // the decoder stops there with no picture
                continue;
            }
            ++frames;
            // The largest of the screen and the frames counts: a 100 x 100 screen with a 300 x 50
            // frame gives 300 x 100.
            width = std::max (width, w);
            height = std::max (height, h);

            if ((flags & 0x80) != 0)
                pos += 3 * ((size_t) 2 << (flags & 7));
            ++pos; // the LZW code size
            if (! skipSubBlocks())
                break;
        }
        // Data that breaks off after a frame still gives a size; without a frame there is none.
        return frames > 0 ? juce::Rectangle<int> (width, height) : juce::Rectangle<int>();
    }
}

juce::Rectangle<int> getDecodedSize (const void* data, size_t size)
{
    const auto* h = static_cast<const juce::uint8*> (data);
    if (h == nullptr)
        return {};

    // The size tests cover the last byte read: the PNG height ends at byte 24, the BMP height at
    // 26.
    if (size >= 24 && std::memcmp (h, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp (h + 12, "IHDR", 4) == 0)
        return sized (be32 (h + 16), be32 (h + 20));
    if (size >= 4 && h[0] == 0xFF && h[1] == 0xD8)
        return jpegSize (h, size);
    if (size >= 26 && h[0] == 'B' && h[1] == 'M')
        return sized (le32s (h + 18), le32s (h + 22));
    if (size >= 10 && (std::memcmp (h, "GIF87a", 6) == 0 || std::memcmp (h, "GIF89a", 6) == 0))
        return gifSize (h, size);
    return {};
}

juce::String checkBytes (const void* data, size_t size)
{
    // Tested first, so oversized data is refused without being scanned.
    if ((juce::int64) size > maxBytes)
        return " is too big...";
    const auto decoded = getDecodedSize (data, size);
    if (decoded.isEmpty())
        return " is not a png or jpeg image...";
    if (decoded.getWidth() > maxSide || decoded.getHeight() > maxSide)
        return " is too big...";
    return {};
}

// Applies no side limit; a file that cannot be read and one of unknown format both give the empty
// rectangle.
juce::Rectangle<int> readDecodedSize (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! kelo::readFileBytes (file, maxBytes, bytes))
        return {};
    return getDecodedSize (bytes.getData(), bytes.getSize());
}

juce::String checkFile (const juce::File& file)
{
    // The kind is settled before the file is read, so a folder or a device gets its own message.
    const auto kind = kelo::getFileKind (file);
    if (kind == kelo::FileKind::missing || kind == kelo::FileKind::folder)
        return " is missing...";
    if (kind != kelo::FileKind::regularFile)
        return " is not a png or jpeg image...";

    juce::MemoryBlock bytes;
    if (! kelo::readFileBytes (file, maxBytes, bytes))
        return " is too big...";
    return checkBytes (bytes.getData(), bytes.getSize());
}

// The bytes are fit for use only when this returns true; after a failed check they may still be
// filled.
bool readCheckedBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    return kelo::readFileBytes (file, maxBytes, bytes) && checkBytes (bytes.getData(), bytes.getSize()).isEmpty();
}

juce::Image decodeChecked (const juce::MemoryBlock& bytes)
{
    if (checkBytes (bytes.getData(), bytes.getSize()).isNotEmpty())
        return {};
    return juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
}

// Reads the file once and decodes what was checked, so a file replaced in between cannot slip past
// the limits.
juce::Image load (const juce::File& file)
{
    juce::MemoryBlock bytes;
    return readCheckedBytes (file, bytes) ? juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize()) : juce::Image();
}

} // namespace PresetManager::PackImage
