#pragma once

#include <JuceHeader.h>

namespace kelo
{

/** The value tree juce::ValueTree::fromXml (*juce::parseXML (text)) gives, read in one pass
    without the XML element tree in between, for the plain documents JUCE's own writer makes
    of a value tree: an optional prolog, then elements with ASCII names and double-quoted
    attributes (the five named entities and numeric ones), whitespace between them, nothing
    after the root. Any other document, and anything this reader is not sure it reads as
    JUCE does (comments, text, single quotes, a repeated attribute, a "base64:" attribute,
    other entities), gives an invalid tree: the caller then parses it with JUCE. A state
    restore spent most of its time building and discarding the element tree (any thread). */
juce::ValueTree readPlainXmlTree (const juce::String& text);

} // namespace kelo
