#pragma once

// A GIF made by our own code, for the image tests and the image fuzz target's seeds.
#include <JuceHeader.h>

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
} // namespace testimages
