#pragma once

#include <JuceHeader.h>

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
    auto body = text.trimStart();
    if (body.startsWith ("<?"))
    {
        const auto end = body.indexOf (2, "?>");
        if (end < 0)
            return {};
        body = body.substring (end + 2);
    }

    if (body.contains ("<?"))
        return {};

    return juce::parseXML (text);
}

} // namespace kelo
