#pragma once

#include <JuceHeader.h>
#include <functional>

namespace PresetManager
{

/** Decodes a picture row by row into a sink, so that a picture can be made
    small without its full-size pixels ever being in memory: PNG (not
    interlaced) through libpng a row at a time, JPEG through libjpeg at the
    smallest of 1/8, 1/4, 1/2 and 1 of its size that still gives the detail
    asked for. Anything else (GIF, an interlaced PNG) is decoded whole by JUCE
    and handed over row by row. A decode that holds a whole picture (JUCE's) or
    all its coefficients (a progressive JPEG) runs one at a time. The bytes
    must have passed the pack picture checks (PackImage::checkBytes): nothing
    here limits the size. */
namespace PictureRows
{
    /** Where the rows go, top to bottom, as premultiplied ARGB. */
    struct Sink
    {
        virtual ~Sink() = default;
        /** Before the first row: the picture's own size and the size the rows
            have (smaller for a reduced JPEG); false stops the decode. */
        virtual bool begin (juce::Point<int> pictureSize, int width, int height) = 0;
        /** False for a row the sink has no use for: it is decoded, not converted. */
        virtual bool wantsRow (int y) const = 0;
        virtual void row (int y, const juce::PixelARGB* pixels) = 0;
    };

    /** The reduction allowed: a picture of fullWidth x fullHeight may be decoded
        at any size at least as large as this answers (any thread). */
    using DetailWanted = std::function<juce::Point<int> (int fullWidth, int fullHeight)>;

    /** Decodes the bytes into the sink; false when they are no picture, are
        damaged, stopped is true at a check, or the sink refused. stopped is
        asked at every row decoded, at every row a progressive JPEG takes in
        before its first row comes out, and at every read of JUCE's decoders,
        so a decode ends soon after it turns true. Any thread; the sink is
        called on it. */
    bool decode (const void* data, size_t size, Sink& sink, const DetailWanted& atLeast, const std::function<bool()>& stopped);
}

} // namespace PresetManager
