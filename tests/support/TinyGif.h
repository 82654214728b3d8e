#pragma once

// GIFs made by our own code, for the image tests and the image fuzz target's seeds.
#include <JuceHeader.h>
#include <functional>
#include <vector>

namespace testimages
{
/** A 4 x 3 GIF with four colours. JUCE writes no GIF: its LZW codes are packed
    here by hand, a clear code before every two pixels so that every code keeps
    three bits. */
inline juce::MemoryBlock tinyGif()
{
    constexpr int width = 4, height = 3, clearCode = 4, endCode = 5, codeBits = 3;
    juce::MemoryOutputStream out;
    out.write ("GIF89a", 6);
    out.writeShort (width);
    out.writeShort (height);
    out.writeByte ((char) 0x91); // a global table of four colours
    out.writeByte (0);
    out.writeByte (0);
    for (const int c : { 0x00, 0x00, 0x00, 0xFF, 0x80, 0x00, 0x20, 0x40, 0xFF, 0xFF, 0xFF, 0xFF })
        out.writeByte ((char) c);
    out.writeByte (0x2C);
    out.writeShort (0);
    out.writeShort (0);
    out.writeShort (width);
    out.writeShort (height);
    out.writeByte (0);
    out.writeByte (2); // minimum code size

    juce::MemoryOutputStream codes;
    juce::uint32 bits = 0;
    int count = 0;
    const auto put = [&] (int code)
    {
        bits |= (juce::uint32) code << count;
        for (count += codeBits; count >= 8; count -= 8, bits >>= 8)
            codes.writeByte ((char) (bits & 0xFF));
    };
    for (int i = 0; i < width * height; ++i)
    {
        if (i % 2 == 0)
            put (clearCode);
        put ((i * 7 + i / width) % 4);
    }
    put (endCode);
    if (count > 0)
        codes.writeByte ((char) (bits & 0xFF));

    out.writeByte ((char) codes.getDataSize());
    out << codes.getMemoryBlock();
    out.writeByte (0);
    out.writeByte (0x3B);
    return out.getMemoryBlock();
}

/** One frame of a GIF: its size, and the colour index (0 to 3) of every pixel. */
struct GifFrame
{
    int width = 0, height = 0;
    std::function<int (int x, int y)> colourAt = [] (int, int) { return 1; };
    /** Rows coded; the rest of the frame is left out, as in a file cut short (all rows when negative). */
    int codedRows = -1;
};

/** A GIF of any size, logical screen and frames, with a real LZW coder (codes
    growing to 12 bits, the table cleared when full), so a frame of one colour
    of 8192 x 8192 takes about 45 KB. The four colours are black, white, orange
    and blue. */
inline juce::MemoryBlock gif (int screenWidth, int screenHeight, const std::vector<GifFrame>& frames)
{
    constexpr int minCodeSize = 2, clearCode = 1 << minCodeSize, endCode = clearCode + 1, maxCodes = 4096;
    juce::MemoryOutputStream out;
    out.write ("GIF89a", 6);
    out.writeShort ((short) screenWidth);
    out.writeShort ((short) screenHeight);
    out.writeByte ((char) 0x91);
    out.writeByte (0);
    out.writeByte (0);
    for (const int c : { 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x20, 0x40, 0xFF })
        out.writeByte ((char) c);

    std::vector<int> table ((size_t) maxCodes * 4);
    for (const auto& frame : frames)
    {
        out.writeByte (0x2C);
        out.writeShort (0);
        out.writeShort (0);
        out.writeShort ((short) frame.width);
        out.writeShort ((short) frame.height);
        out.writeByte (0);
        out.writeByte (minCodeSize);

        juce::MemoryOutputStream codes;
        juce::uint32 bits = 0;
        int count = 0, codeBits = minCodeSize + 1, next = endCode + 1;
        const auto put = [&] (int code)
        {
            bits |= (juce::uint32) code << count;
            for (count += codeBits; count >= 8; count -= 8, bits >>= 8)
                codes.writeByte ((char) (bits & 0xFF));
        };
        const auto clear = [&]
        {
            std::fill (table.begin(), table.end(), -1);
            put (clearCode);
            codeBits = minCodeSize + 1;
            next = endCode + 1;
        };

        clear();
        const auto rows = frame.codedRows < 0 ? frame.height : std::min (frame.codedRows, frame.height);
        int prefix = -1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const auto k = frame.colourAt (x, y) & 3;
                if (prefix < 0)
                {
                    prefix = k;
                    continue;
                }
                auto& entry = table[(size_t) prefix * 4 + (size_t) k];
                if (entry >= 0)
                {
                    prefix = entry;
                    continue;
                }
                put (prefix);
                entry = next++;
                if (next > (1 << codeBits) && codeBits < 12)
                    ++codeBits;
                if (next >= maxCodes)
                    clear();
                prefix = k;
            }
        if (prefix >= 0)
            put (prefix);
        if (rows == frame.height)
            put (endCode);
        if (count > 0)
            codes.writeByte ((char) (bits & 0xFF));

        const auto* data = static_cast<const char*> (codes.getData());
        for (size_t at = 0; at < codes.getDataSize(); at += 255)
        {
            const auto n = std::min ((size_t) 255, codes.getDataSize() - at);
            out.writeByte ((char) n);
            out.write (data + at, n);
        }
        if (rows == frame.height)
            out.writeByte (0);
    }
    out.writeByte (0x3B);
    return out.getMemoryBlock();
}
} // namespace testimages
