// Pictures from outside (pack images, custom images, thumbnails, the images in
// pack archives): decoded from memory as JUCE's image formats read any stream,
// and from a file through the pack image code, as the browser reads them.
#include "FuzzHarness.h"
#include "PresetManager/PackImage.h"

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

    const auto decoded = juce::ImageFileFormat::loadFrom (data, size);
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

    // The cache keys by path, size and time: the next input must be decoded afresh.
    juce::ImageCache::releaseUnusedImages();
    return 0;
}
