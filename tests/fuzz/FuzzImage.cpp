// Pictures from outside (pack images, custom images, thumbnails, the images in
// pack archives): decoded from memory as JUCE's image formats read any stream,
// from a file through the pack image checks, and made small row by row as the
// browser makes its tiles and pack rows.
#include "FuzzHarness.h"
#include "PresetManager/PackImage.h"
#include "PresetManager/PackPicture.h"

namespace
{
/** Reads every pixel, so that a picture whose memory is shorter than its size says shows. */
juce::uint32 touchPixels (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    juce::uint32 sum = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width * pixels.pixelStride; ++x)
            sum += pixels.getLinePointer (y)[x];
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& harness = fuzz::Harness::get();

    // A picture the checks refuse as too big never reaches a decoder in the
    // plug-in; decoding its 2^26 pixels here would only take seconds a run.
    const auto declared = PresetManager::PackImage::getDecodedSize (data, size);
    const auto tooBig = declared.getWidth() > PresetManager::PackImage::maxSide || declared.getHeight() > PresetManager::PackImage::maxSide;
    const auto decoded = tooBig ? juce::Image() : juce::ImageFileFormat::loadFrom (data, size);
    if (decoded.isValid())
        touchPixels (decoded);

    const auto file = harness.getDataRoot().getChildFile ("picture.png");
    if (! file.replaceWithData (data, size) && size > 0)
        fuzz::fail ("could not write the picture file");

    {
        const auto loaded = PresetManager::PackImage::load (file);
        if (loaded.isValid())
        {
            // The header check only refuses: what it lets through decodes as from memory.
            if (decoded.isNull() || loaded.getBounds() != decoded.getBounds())
                fuzz::fail ("the pack image path and the decoder disagree");
            if (loaded.getWidth() > PresetManager::PackImage::maxSide || loaded.getHeight() > PresetManager::PackImage::maxSide)
                fuzz::fail ("a pack image larger than the header check allows");
            touchPixels (loaded);
        }
    }

    // As the browser makes it: row by row, small, from the same bytes.
    {
        const juce::MemoryBlock bytes (data, size);
        const auto wanted = PresetManager::PackPictureSize::forScale (1.0f);
        const auto picture = PresetManager::makePackPicture (bytes, wanted, [] { return false; });
        if (picture.isValid())
        {
            if (picture.tile.getWidth() != wanted.tileSide || picture.tile.getHeight() != wanted.tileSide)
                fuzz::fail ("a pack picture not of the size asked for");
            touchPixels (picture.tile);
            if (picture.strip.isValid())
                touchPixels (picture.strip);
        }
    }
    return 0;
}
