#pragma once

// Progressive JPEGs, encoded through libjpeg's own API (JUCE writes only
// baseline ones), and a picture with the fine detail of a photograph, which
// is what makes such files slow to decode: for the pack picture tests, the
// host case that scrolls past them and the benchmark.
#include <JuceHeader.h>
#include <cstdio>
#include <jpeglib.h>

namespace testimages
{
/** A gradient under a fine, dense pattern: most of a JPEG's blocks carry many
    coefficients, as a photograph's do. Seeded, so every call gives the same. */
inline juce::Image detailedPicture (int width, int height, juce::uint32 seed = 1)
{
    juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    auto state = seed * 2654435761u + 1u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            state = state * 1664525u + 1013904223u;
            const auto noise = (int) (state >> 27) - 16; // -16 .. 15
            const auto r = 40 + (180 * x) / juce::jmax (1, width), g = 60 + (120 * y) / juce::jmax (1, height);
            const auto b = 200 - (150 * (x + y)) / juce::jmax (1, width + height);
            reinterpret_cast<juce::PixelRGB*> (bitmap.getPixelPointer (x, y))
                ->setARGB (0xff, (juce::uint8) juce::jlimit (0, 255, r + noise), (juce::uint8) juce::jlimit (0, 255, g - noise),
                           (juce::uint8) juce::jlimit (0, 255, b + noise / 2));
        }
    return image;
}

/** The picture as a progressive JPEG (libjpeg's standard scan script), with its
    colour at half resolution both ways, as cameras and editors save them, or
    at full resolution (a file that holds about twice the data per pixel). */
inline juce::MemoryBlock progressiveJpeg (const juce::Image& image, int quality = 90, bool fullColour = false)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error (&errors);
    jpeg_create_compress (&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest (&info, &buffer, &size);

    info.image_width = (JDIMENSION) image.getWidth();
    info.image_height = (JDIMENSION) image.getHeight();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults (&info);
    jpeg_set_quality (&info, quality, TRUE);
    if (fullColour)
        for (int c = 0; c < info.num_components; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_simple_progression (&info);
    jpeg_start_compress (&info, TRUE);

    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    std::vector<JSAMPLE> row ((size_t) image.getWidth() * 3);
    while (info.next_scanline < info.image_height)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = bitmap.getPixelColour (x, (int) info.next_scanline);
            row[(size_t) x * 3] = c.getRed();
            row[(size_t) x * 3 + 1] = c.getGreen();
            row[(size_t) x * 3 + 2] = c.getBlue();
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines (&info, rows, 1);
    }
    jpeg_finish_compress (&info);
    juce::MemoryBlock bytes (buffer, size);
    jpeg_destroy_compress (&info);
    std::free (buffer);
    return bytes;
}
} // namespace testimages
