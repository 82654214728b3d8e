/*
 * Decodes raw bytes by their byte-order mark, or as checked UTF-8 without one; files take the same
 * path once loaded.
 */
#include "TextBytes.h"
#include "FileBytes.h"

#include <cstring>

namespace kelo
{

juce::String textFromBytes (const void* data, size_t size)
{
    // The JUCE calls below take an int length, which a larger size would overflow in the casts.
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                       || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
    {
        // Read in 16-bit steps from a copy, which is aligned.
        const juce::MemoryBlock copy (data, size);
        return juce::String::createStringFromData (copy.getData(), (int) copy.getSize());
    }

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        size -= 3;
    }

    // Cut before the check, so bytes after the NUL cannot get the text refused: 'a', 'b', 0, 0xFF
    // gives "ab".
    if (const auto* nul = static_cast<const char*> (std::memchr (bytes, 0, size)))
        size = (size_t) (nul - bytes);

    // A lone UTF-8 mark ends here: 3 - 3 leaves size 0.
    if (size == 0 || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return {};

    return juce::String::fromUTF8 (bytes, (int) size);
}

juce::String readTextFile (const juce::File& file, juce::int64 maxBytes)
{
    juce::MemoryBlock bytes;
    if (! readFileBytes (file, maxBytes, bytes))
        return {};

    return textFromBytes (bytes.getData(), bytes.getSize());
}

} // namespace kelo
