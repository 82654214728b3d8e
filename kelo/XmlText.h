#pragma once

#include <JuceHeader.h>

namespace kelo
{

/** Limits on a document from outside before any recursive parser sees it. */
struct DocumentLimits
{
    static constexpr int maxXmlDepth = 64;
    static constexpr int maxJsonDepth = 32;
    static constexpr size_t maxXmlBytes = 16 * 1024 * 1024;
};

/** Whether XML text from outside may be handed to juce::parseXML: within the size
    limit; elements nested at most maxXmlDepth deep; no DOCTYPE, entity declaration
    or other "<!" markup but comments and CDATA; no processing instruction after the
    XML declaration (JUCE 7.0.5's parser loops forever on one followed by text inside
    an element); and exactly one root element, closed (a truncated document is
    refused instead of loading in part). Nothing we write breaks these rules (any thread). */
bool isAcceptableXml (const juce::String& text);

/** juce::parseXML for text from outside (a host's state, a preset or settings
    file): null when it is no XML or is not acceptable by the rules above (any thread). */
std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text);

/** Whether arrays and objects in JSON text nest at most maxJsonDepth deep (any thread). */
bool isAcceptableJson (const juce::String& text);

/** juce::JSON::fromString for a value from outside: void when arrays and objects
    nest deeper than maxJsonDepth, since the parser recurses once per level (any thread). */
juce::var parseJsonText (const juce::String& text);

} // namespace kelo
