#include "PackTileImage.h"
#include "../PackImage.h"

namespace PresetManager
{
void PackTileImage::load (const PresetLibrary& library, const juce::File& packFolder)
{
    if (packFolder == juce::File())
    {
        clear();
        return;
    }

    imageFile = library.findPackImage (packFolder.getFileName());
    auto decoded = PackImage::load (imageFile);

    // A damaged picture reads as none: the pack shows the default one, as it
    // does when it has no picture at all.
    if (decoded.isNull() && imageFile != library.getDefaultThumbnail())
    {
        imageFile = library.getDefaultThumbnail();
        decoded = PackImage::load (imageFile);
    }

    // The cache hands back the same pixel data for an unchanged file: nothing to redo.
    if (decoded.isValid() && image.isValid() && decoded.getPixelData() == image.getPixelData())
        return;

    image = decoded;
    squareImage = tileImage = {};
    cropArea = {};
    if (image.isNull())
        return;

    const auto w = image.getWidth(), h = image.getHeight();
    cropArea = { (int) (std::abs (w - h) * 0.5), 0, h, h };
    const auto clipped = cropArea.getIntersection (image.getBounds());
    if (clipped.isEmpty())
        return;

    squareImage = image.getClippedImage (clipped);
    tileImage = squareImage.rescaled (tileSide, tileSide);
}

void PackTileImage::reload (const PresetLibrary& library, const juce::File& packFolder)
{
    clear();
    juce::ImageCache::releaseUnusedImages();
    load (library, packFolder);
}

void PackTileImage::clear()
{
    imageFile = juce::File();
    image = squareImage = tileImage = {};
    cropArea = {};
}
} // namespace PresetManager
