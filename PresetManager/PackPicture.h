#pragma once

#include <JuceHeader.h>
#include <functional>

namespace PresetManager
{

/** The pixel sizes a pack picture is made at: what a tile (131 x 129 design
    pixels, filled from the square) and a pack row of the preset list (622 x 37,
    filled from the middle fifth) take on screen at a scale from design pixels
    to screen pixels. */
struct PackPictureSize
{
    int tileSide = 0, stripWidth = 0, stripHeight = 0;

    /** The sizes for a scale, rounded up to a quarter so that nearby scales share their pictures (any thread). */
    static PackPictureSize forScale (float scale);

    bool operator== (const PackPictureSize& other) const noexcept
    {
        return tileSide == other.tileSide && stripWidth == other.stripWidth && stripHeight == other.stripHeight;
    }
    bool operator!= (const PackPictureSize& other) const noexcept { return ! operator== (other); }
};

/** What the browser draws of a pack's picture, made once at the size it is
    drawn: the picture's centred square scaled to the tile, and the part of
    the middle fifth of its height that a pack row shows (filled and centred)
    scaled to the row. The picture itself is never kept at its full size. */
struct PackPicture
{
    juce::Image tile, strip;
    /** The square cut from the picture, in the picture's own pixels: a hidden
        pack's tile darkens a rectangle of this size. */
    juce::Rectangle<int> square;

    bool isValid() const noexcept { return tile.isValid(); }
    /** The memory its two images take (any thread). */
    size_t getBytes() const;
};

/** Makes the picture from bytes that passed PackImage::checkBytes, decoding them
    row by row, or a null picture when they do not decode, stopped() turned
    true, or its memory could not be had (any thread). */
PackPicture makePackPicture (const juce::MemoryBlock& bytes, PackPictureSize size, const std::function<bool()>& stopped);

} // namespace PresetManager
