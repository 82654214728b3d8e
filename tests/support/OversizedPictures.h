#pragma once

// Pictures whose decoding would take far more memory than a pack picture may:
// a GIF whose frame is larger than its logical screen, and PNG, JPEG and GIF
// files whose header (or real size) is past the limit. For the image tests,
// the image fuzz target's seeds and the host case that opens the browser.
#include "TinyGif.h"

namespace testimages
{
/** 2^26 pixels, the most the decoders themselves accept: a quarter of a GiB as ARGB. */
constexpr int hugeSide = 8192;

/** A picture of one colour and a few lines, encoded by JUCE's encoder for the format. */
inline juce::MemoryBlock encodedPicture (juce::ImageFileFormat& format, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xFF3060A0));
        g.setColour (juce::Colours::white);
        g.drawLine (0.0f, 0.0f, (float) width, (float) height, 3.0f);
    }
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** zlib's CRC-32, as PNG chunks carry it. */
inline juce::uint32 crc32 (const juce::uint8* data, size_t size)
{
    juce::uint32 crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void putBigEndian32 (juce::uint8* at, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (juce::uint8) (value >> (24 - 8 * i));
}

/** The logical screen says 16 x 16, the frame 8192 x 8192 of one colour: about 45 KB. */
inline juce::MemoryBlock gifWithFrameBeyondItsScreen()
{
    return gif (16, 16, { { hugeSide, hugeSide } });
}

/** A small first frame and a huge second one. */
inline juce::MemoryBlock gifWithAHugeSecondFrame()
{
    return gif (32, 32, { { 32, 32 }, { hugeSide, hugeSide } });
}

/** An 8192 x 8192 frame of which only the first rows are coded, as if cut short. */
inline juce::MemoryBlock gifDeclaredHuge()
{
    GifFrame frame { hugeSide, hugeSide };
    frame.codedRows = 2;
    return gif (hugeSide, hugeSide, { frame });
}

/** A real PNG of 8192 x 16 whose header says 8192 x 8192 (its CRC mended). */
inline juce::MemoryBlock pngDeclaredHuge()
{
    juce::PNGImageFormat png;
    auto bytes = encodedPicture (png, hugeSide, 16);
    auto* d = static_cast<juce::uint8*> (bytes.getData());
    putBigEndian32 (d + 20, (juce::uint32) hugeSide); // IHDR: length, type, width, height
    putBigEndian32 (d + 29, crc32 (d + 12, 17));
    return bytes;
}

/** A real JPEG of 8192 x 16 whose frame header says 8192 x 8192. */
inline juce::MemoryBlock jpegDeclaredHuge()
{
    juce::JPEGImageFormat jpeg;
    auto bytes = encodedPicture (jpeg, hugeSide, 16);
    auto* d = static_cast<juce::uint8*> (bytes.getData());
    for (size_t i = 2; i + 9 < bytes.getSize(); ++i)
        if (d[i] == 0xFF && (d[i + 1] == 0xC0 || d[i + 1] == 0xC2))
        {
            d[i + 5] = (juce::uint8) (hugeSide >> 8);
            d[i + 6] = (juce::uint8) (hugeSide & 0xFF);
            break;
        }
    return bytes;
}

/** Real pictures just past the pack limit of 4096 pixels a side. */
inline juce::MemoryBlock pngPastTheLimit()
{
    juce::PNGImageFormat png;
    return encodedPicture (png, 4097, 64);
}

inline juce::MemoryBlock jpegPastTheLimit()
{
    juce::JPEGImageFormat jpeg;
    return encodedPicture (jpeg, 64, 4100);
}

struct NamedPicture
{
    const char* name;
    juce::MemoryBlock bytes;
};

/** Every kind above, named for a file (the fuzz seeds, the host case). */
inline std::vector<NamedPicture> oversizedPictures()
{
    return { { "frame-beyond-screen.gif", gifWithFrameBeyondItsScreen() },
             { "huge-second-frame.gif", gifWithAHugeSecondFrame() },
             { "declared-huge.gif", gifDeclaredHuge() },
             { "declared-huge.png", pngDeclaredHuge() },
             { "declared-huge.jpg", jpegDeclaredHuge() },
             { "past-the-limit.png", pngPastTheLimit() },
             { "past-the-limit.jpg", jpegPastTheLimit() } };
}
} // namespace testimages
