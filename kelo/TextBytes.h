#pragma once

#include <JuceHeader.h>

namespace kelo
{

/** Text from bytes that come from outside (a host's state blob, a file), or an
    empty string when they are no valid UTF-8. JUCE's UTF-8 reader trusts lead
    bytes, so a damaged sequence near the end makes every later step over the
    string read past its allocation; such text is refused here, before it exists.
    UTF-16 with a byte-order mark is converted; a UTF-8 byte-order mark is
    skipped; a NUL ends the text, as it would for the XML parser (any thread). */
juce::String textFromBytes (const void* data, size_t size);

/** The whole file as text, by the rules of textFromBytes; empty when the file
    cannot be read or is larger than maxBytes. Read through readFileBytes, so
    only a regular file is ever opened (any thread but the audio thread). */
juce::String readTextFile (const juce::File& file, juce::int64 maxBytes);

} // namespace kelo
