#include "VandrelLookAndFeel.h"
#include "EditorResources.h"

namespace
{
    /** A font on the embedded typeface file with its own letter spacing. */
    juce::Font makeFont (const juce::MemoryBlock& typefaceData, float extraKerning)
    {
        auto typeface = juce::Typeface::createSystemTypefaceFor (typefaceData.getData(), typefaceData.getSize());
        return juce::Font (typeface).withExtraKerningFactor (extraKerning);
    }
}

// Function-local statics: built once on the first call, also when two editors
// ask at the same moment, and shared by every editor of the loaded module.
const juce::Font& getMediumFont()
{
    static const juce::Font font = makeFont (EditorResources::getMediumTypefaceData(), 0.07f);
    return font;
}

const juce::Font& getRegularFont()
{
    static const juce::Font font = makeFont (EditorResources::getRegularTypefaceData(), 0.025f);
    return font;
}

// The effect menu's names read better spaced out.
const juce::Font& getRegularFontWide()
{
    static const juce::Font font = makeFont (EditorResources::getRegularTypefaceData(), 0.07f);
    return font;
}
