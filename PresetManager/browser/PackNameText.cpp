#include "PackNameText.h"

namespace PresetManager
{
juce::String cutNameInMiddle (const juce::String& name, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat (name) <= width)
        return name;

    // The most characters that fit, the first half kept from the start and the
    // rest from the end; the end is where names made by an import differ.
    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    for (auto kept = name.length() - 1; kept > 0; --kept)
    {
        const auto head = name.substring (0, (kept + 1) / 2).trimEnd();
        const auto tail = name.substring (name.length() - kept / 2).trimStart();
        const auto cut = head + ellipsis + tail;
        if (font.getStringWidthFloat (cut) <= width)
            return cut;
    }
    return font.getStringWidthFloat (ellipsis) <= width ? ellipsis : juce::String();
}

juce::String fullNameWhenCut (const juce::String& name, const juce::Font& font, float width)
{
    return font.getStringWidthFloat (name) <= width ? juce::String() : name;
}

void drawPackName (juce::Graphics& g, const juce::String& name, juce::Rectangle<int> area, juce::Justification justification)
{
    g.drawText (cutNameInMiddle (name, g.getCurrentFont(), (float) area.getWidth()), area, justification, false);
}
} // namespace PresetManager
