#include "EditorResources.h"
#include <EditorBinaryData.h>

namespace EditorResources
{
namespace
{
    /** The embedded file of that original name; null when there is none. */
    const char* findResource (const juce::String& fileName, int& size)
    {
        for (int i = 0; i < EditorBinaryData::namedResourceListSize; ++i)
            if (fileName == EditorBinaryData::originalFilenames[i])
                return EditorBinaryData::getNamedResource (EditorBinaryData::namedResourceList[i], size);

        size = 0;
        return nullptr;
    }

    /** A picture through the image cache: decoded once, then served from the cache. */
    juce::Image getPicture (const juce::String& fileName)
    {
        int size = 0;
        if (const auto* data = findResource (fileName, size))
            return juce::ImageCache::getFromMemory (data, size);
        return {};
    }

    juce::MemoryBlock getFileData (const char* fileName)
    {
        int size = 0;
        if (const auto* data = findResource (fileName, size))
            return { data, (size_t) size };
        return {};
    }
}

juce::String getSvgText (const juce::String& fileName)
{
    int size = 0;
    if (const auto* data = findResource (fileName, size))
        return juce::String::fromUTF8 (data, size);
    return {};
}

juce::Image getBackground (bool dark)      { return getPicture (dark ? "background-dark.png" : "background-light.png"); }
juce::Image getMacroFilmStrip (bool dark)  { return getPicture (dark ? "macro-knob-dark.png" : "macro-knob-light.png"); }
juce::Image getEffectMenuIconStrip (int state)
{
    return getPicture (state == 1 ? "effect-icons-lit.png" : state == 2 ? "effect-icons-dark.png" : "effect-icons-light.png");
}
juce::String getFooterLogoSvg (bool dark)  { return getSvgText (dark ? "footer-logo-dark.svg" : "footer-logo-light.svg"); }
juce::String getBypassArtSvg()             { return getSvgText ("bypass-overlay.svg"); }

juce::Image getHelpPage (int index)
{
    if (! juce::isPositiveAndBelow (index, 7))
        return {};
    return getPicture ("help-page-" + juce::String (index + 1) + ".png");
}

juce::Image getModePanelBackground (const juce::String& panel, bool dark)
{
    return getPicture ("mode-" + panel + (dark ? "-dark.png" : "-light.png"));
}

juce::Image getCardPicture (int family, bool dark)
{
    if (! juce::isPositiveAndBelow (family, 14))
        return {};
    return getPicture ("card-" + (family == 0 ? juce::String ("empty") : juce::String (family)) + (dark ? "-dark.png" : "-light.png"));
}

juce::MemoryBlock getMediumTypefaceData()  { return getFileData ("Inter-Medium.otf"); }
juce::MemoryBlock getRegularTypefaceData() { return getFileData ("Inter-Regular.otf"); }

PresetManager::PresetArt getPresetLibraryArt()
{
    return { getSvgText, getMediumTypefaceData, getRegularTypefaceData };
}
}
