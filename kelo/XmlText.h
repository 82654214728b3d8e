#pragma once

#include <JuceHeader.h>
#include <cstring>

namespace kelo
{

/** juce::parseXML for text from outside (a host's state, a preset or settings
    file): null when it is no XML, and also when it holds a processing
    instruction ("<?...?>") after the XML declaration. JUCE 7.0.5's parser loops
    forever on one followed by text inside an element ("<a><?x?>b</a>"), which
    would hang the host; nothing we write holds one, since '<' in values is
    always escaped (any thread). */
inline std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text)
{
    // Searched as bytes: character steps over invalid UTF-8 can run past the end.
    const char* p = text.toRawUTF8();
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;

    if (p[0] == '<' && p[1] == '?')
    {
        const char* end = std::strstr (p + 2, "?>");
        if (end == nullptr)
            return {};
        p = end + 2;
    }

    if (std::strstr (p, "<?") != nullptr)
        return {};

    return juce::parseXML (text);
}

} // namespace kelo
