#pragma once

#include "../PresetLibrary.h"

namespace PresetManager
{
/** A pack tile's picture: the library's image for the pack, its centred square
    and that square scaled to 750 x 750. The square and the scale are made once
    per decoded image, not on every layout (message thread only). */
struct PackTileImage
{
    juce::File imageFile;
    juce::Image image, squareImage, tileImage;
    juce::Rectangle<int> cropArea;

    /** Finds and decodes the pack's image (header checked before decoding), the
        default image when that one does not decode, and rebuilds the square and
        the tile picture when the image changed (message thread). */
    void load (const PresetLibrary& library, const juce::File& packFolder);

    /** After the pack's picture changed: lets go of the old pictures first, so the
        cache can drop them, then loads again (message thread). */
    void reload (const PresetLibrary& library, const juce::File& packFolder);

    /** Drops every reference to the pictures, so the cache can let the old ones go (message thread). */
    void clear();

    static constexpr int tileSide = 750;
};
} // namespace PresetManager
