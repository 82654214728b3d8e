#include "PackImage.h"
#include "PresetLibrary.h"
#include "kelo/FileBytes.h"

namespace PresetManager::PackImage
{
namespace
{
    int be16 (const juce::uint8* p) { return (p[0] << 8) | p[1]; }
    juce::int64 be32 (const juce::uint8* p) { return ((juce::int64) p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
    juce::int64 le32s (const juce::uint8* p) { return (juce::int32) ((juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24)); }

    juce::Rectangle<int> sized (juce::int64 w, juce::int64 h)
    {
        w = std::abs (w);
        h = std::abs (h);
        if (w <= 0 || h <= 0 || w > (1 << 20) || h > (1 << 20))
            return {};
        return { (int) w, (int) h };
    }

    // JPEG: walk the markers up to the first start-of-frame.
    juce::Rectangle<int> jpegSize (juce::InputStream& in)
    {
        juce::uint8 b[8];
        in.setPosition (2);
        for (int guard = 0; guard < 1000; ++guard)
        {
            if (in.read (b, 4) != 4 || b[0] != 0xFF)
                return {};
            const auto marker = b[1];
            const auto length = be16 (b + 2);
            if (length < 2)
                return {};
            const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (startOfFrame)
            {
                if (in.read (b, 5) != 5)
                    return {};
                return sized (be16 (b + 3), be16 (b + 1));
            }
            if (! in.setPosition (in.getPosition() + length - 2))
                return {};
        }
        return {};
    }
}

juce::Rectangle<int> readHeaderSize (const juce::File& file)
{
    const auto stream = kelo::openFileForReading (file, maxBytes);
    if (stream == nullptr)
        return {};
    auto& in = *stream;

    juce::uint8 h[26] = {};
    const auto got = in.read (h, (int) sizeof (h));

    if (got >= 24 && std::memcmp (h, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp (h + 12, "IHDR", 4) == 0)
        return sized (be32 (h + 16), be32 (h + 20));
    if (got >= 4 && h[0] == 0xFF && h[1] == 0xD8)
        return jpegSize (in);
    if (got >= 26 && h[0] == 'B' && h[1] == 'M')
        return sized (le32s (h + 18), le32s (h + 22));
    if (got >= 10 && std::memcmp (h, "GIF8", 4) == 0)
        return sized (h[6] | (h[7] << 8), h[8] | (h[9] << 8));
    return {};
}

juce::String checkFile (const juce::File& file)
{
    const auto kind = kelo::getFileKind (file);
    if (kind == kelo::FileKind::missing || kind == kelo::FileKind::folder)
        return " is missing...";
    if (kind != kelo::FileKind::regularFile)
        return " is not a png or jpeg image...";
    if (file.getSize() > maxBytes)
        return " is too big...";

    const auto size = readHeaderSize (file);
    if (size.isEmpty())
        return " is not a png or jpeg image...";
    if (size.getWidth() > maxSide || size.getHeight() > maxSide)
        return " is too big...";
    return {};
}

juce::Image load (const juce::File& file)
{
    if (checkFile (file).isNotEmpty())
        return {};

    // Keyed by path, size and modification time: a picture replaced under the
    // same name is a new entry and shows at once, whoever still holds the old one.
    const auto key = (file.getFullPathName() + "|" + juce::String (file.getSize()) + "|"
                      + juce::String (getModificationStamp (file))).hashCode64();
    auto image = juce::ImageCache::getFromHashCode (key);
    if (image.isNull())
    {
        // Decoded from the bytes read, so the decoder never opens the path itself.
        juce::MemoryBlock bytes;
        if (kelo::readFileBytes (file, maxBytes, bytes))
            image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        if (image.isValid())
            juce::ImageCache::addImageToCache (image, key);
    }
    return image;
}

} // namespace PresetManager::PackImage
