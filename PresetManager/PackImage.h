#pragma once

#include <JuceHeader.h>

namespace PresetManager
{

/** Pack images from outside: the size of what the decoder will really allocate
    for is checked before anything is decoded, so a small file that claims (or
    hides in a frame) a huge picture never makes the decoder take memory for it.
    The bytes checked are the bytes decoded: a file replaced in between changes
    nothing. */
namespace PackImage
{
    constexpr juce::int64 maxBytes = 10000000;
    constexpr int maxSide = 4096;

    /** The size a decoder takes pixel memory for: a PNG's or BMP's header size, a
        JPEG's first frame, and for a GIF the largest width and height among its
        logical screen and every frame (the decoder allocates for a frame, whatever
        the screen says). Empty for anything else, a damaged header and a GIF
        whose first frame is empty or missing (any thread). */
    juce::Rectangle<int> getDecodedSize (const void* data, size_t size);

    /** Why these bytes cannot be a pack image (" is too big..." and the like);
        empty when they can (any thread). */
    juce::String checkBytes (const void* data, size_t size);

    /** getDecodedSize of a file's bytes; empty for a file larger than maxBytes and
        for anything that is no regular file (message thread). */
    juce::Rectangle<int> readDecodedSize (const juce::File& file);

    /** Why the file cannot be a pack image; empty when it can (message thread). */
    juce::String checkFile (const juce::File& file);

    /** The file's bytes, read once within maxBytes and passed by checkBytes; false
        when the file cannot be a pack image (any thread). */
    bool readCheckedBytes (const juce::File& file, juce::MemoryBlock& bytes);

    /** The picture decoded at full size from bytes that passed checkBytes, or a
        null image: refused, undecodable, or its memory could not be had (any thread). */
    juce::Image decodeChecked (const juce::MemoryBlock& bytes);

    /** The file's picture at full size, or a null image when it is missing, refused
        by checkBytes or undecodable. The browser never keeps one: it draws pack
        pictures made small (PackPicture) (any thread). */
    juce::Image load (const juce::File& file);
}

} // namespace PresetManager
