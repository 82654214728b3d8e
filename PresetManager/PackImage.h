#pragma once

#include <JuceHeader.h>

namespace PresetManager
{

/** Pack images from outside: the size and the dimensions in the file's header are
    checked before anything is decoded, so a small file that claims a huge picture
    never makes the decoder allocate for it. */
namespace PackImage
{
    constexpr juce::int64 maxBytes = 10000000;
    constexpr int maxSide = 4096;

    /** The dimensions a PNG, JPEG, BMP or GIF header states; empty for anything else,
        a file larger than maxBytes and anything that is no regular file (message thread). */
    juce::Rectangle<int> readHeaderSize (const juce::File& file);

    /** Why the file cannot be a pack image (" is too big..." and the like); empty when it can (message thread). */
    juce::String checkFile (const juce::File& file);

    /** The decoded image through JUCE's image cache (keyed by path, size and modification
        time, so a replaced picture is decoded again), or a null image when the file is
        missing, refused by checkFile or undecodable (message thread). */
    juce::Image load (const juce::File& file);
}

} // namespace PresetManager
