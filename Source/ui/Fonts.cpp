#include "VandrelLookAndFeel.h"
#include "EditorResources.h"

namespace
{
    /** A typeface on an embedded typeface file: parsed once per process. */
    juce::Typeface::Ptr makeTypeface (const juce::MemoryBlock& typefaceData)
    {
        return juce::Typeface::createSystemTypefaceFor (typefaceData.getData(), typefaceData.getSize());
    }

    const juce::Typeface::Ptr& regularTypeface()
    {
        static const auto typeface = makeTypeface (EditorResources::getRegularTypefaceData());
        return typeface;
    }
}

// Function-local statics: built once on the first call, also when two editors
// ask at the same moment, and shared by every editor of the loaded module.
const juce::Font& getMediumFont()
{
    static const juce::Font font = juce::Font (makeTypeface (EditorResources::getMediumTypefaceData())).withExtraKerningFactor (0.07f);
    return font;
}

const juce::Font& getRegularFont()
{
    static const juce::Font font = juce::Font (regularTypeface()).withExtraKerningFactor (0.025f);
    return font;
}

// The effect menu's names read better spaced out; the same typeface, spaced wider.
const juce::Font& getRegularFontWide()
{
    static const juce::Font font = juce::Font (regularTypeface()).withExtraKerningFactor (0.07f);
    return font;
}
