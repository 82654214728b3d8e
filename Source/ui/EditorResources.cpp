/*
 * Looks up embedded files by their original names and hands them out as pictures, text or typeface
 * bytes. Pictures all pass through getPicture(), whose cache has no lock and so belongs to the
 * message thread; text and typeface data are copied out on each call and share nothing. A name
 * that is not embedded gives an empty result, not an error. Getters that take a frame, page or
 * family number check its range before they build a file name.
 */
#include "EditorResources.h"
#include <EditorBinaryData.h>
#include <array>
#include <map>

namespace EditorResources
{
namespace
{
    /** The embedded file of that original name; null when there is none. */
    const char* findResource (const juce::String& fileName, int& size)
    {
        // The two name lists run in parallel: the index found among the original names picks the
        // resource name that getNamedResource expects.
        for (int i = 0; i < EditorBinaryData::namedResourceListSize; ++i)
            if (fileName == EditorBinaryData::originalFilenames[i])
                return EditorBinaryData::getNamedResource (EditorBinaryData::namedResourceList[i], size);

        size = 0;
        return nullptr;
    }

    /** A picture decoded once per process and kept until the module unloads:
        juce::ImageCache lets go of pictures no editor holds after a few
        seconds, and the next editor would decode them again. */
    juce::Image getPicture (const juce::String& fileName)
    {
        jassert (juce::MessageManager::existsAndIsCurrentThread());
        // Copies of a juce::Image share their pixels, so returning a kept picture costs no
        // decoding and drawing into one would change it for everybody.
        static std::map<juce::String, juce::Image> decoded;
        if (const auto kept = decoded.find (fileName); kept != decoded.end())
            return kept->second;

        int size = 0;
        const auto* data = findResource (fileName, size);
        auto image = data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
        // A failed lookup is not kept, so a missing name is searched for again on each call.
        if (image.isValid())
            decoded.emplace (fileName, image);
        return image;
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
juce::Image getMacroFrame (bool dark, int index)
{
    if (! juce::isPositiveAndBelow (index, macroFrames))
        return {};
    // Frame 7 of the dark theme is "macro-knob-dark-007.png".
    return getPicture ("macro-knob-" + juce::String (dark ? "dark-" : "light-") + juce::String (index).paddedLeft ('0', 3) + ".png");
}

juce::Image getMacroFilmStrip (bool dark)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    static std::array<juce::Image, 2> strips;
    auto& strip = strips[dark ? 1 : 0];
    // Built on the first call for a theme. Frame 0 sets the tile size, so all frames must match
    // it; with 288-pixel frames, frame 2 starts at y = 576. Without frame 0 the strip stays
    // invalid and the next call tries again; another missing frame leaves its tile transparent.
    if (! strip.isValid())
    {
        const auto first = getMacroFrame (dark, 0);
        if (! first.isValid())
            return {};
        strip = juce::Image (juce::Image::ARGB, first.getWidth(), first.getHeight() * macroFrames, true);
        juce::Graphics g (strip);
        for (int i = 0; i < macroFrames; ++i)
            g.drawImageAt (getMacroFrame (dark, i), 0, i * first.getHeight());
    }
    return strip;
}
juce::Image getEffectMenuIconStrip (int state)
{
    // Any state other than 1 or 2 gets the light theme's strip.
    return getPicture (state == 1 ? "effect-icons-lit.png" : state == 2 ? "effect-icons-dark.png" : "effect-icons-light.png");
}
juce::String getFooterLogoSvg (bool dark)  { return getSvgText (dark ? "footer-logo-dark.svg" : "footer-logo-light.svg"); }
juce::String getBypassArtSvg()             { return getSvgText ("bypass-overlay.svg"); }

juce::Image getHelpPage (int index)
{
    if (! juce::isPositiveAndBelow (index, 7))
        return {};
    // The files count from 1: index 0 is "help-page-1.png", index 6 "help-page-7.png".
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
    // Family 0 has a word in place of its number: "card-empty-dark.png", but "card-13-dark.png".
    return getPicture ("card-" + (family == 0 ? juce::String ("empty") : juce::String (family)) + (dark ? "-dark.png" : "-light.png"));
}

juce::MemoryBlock getMediumTypefaceData()  { return getFileData ("Inter-Medium.otf"); }
juce::MemoryBlock getRegularTypefaceData() { return getFileData ("Inter-Regular.otf"); }

PresetManager::PresetArt getPresetLibraryArt()
{
    // Passes the functions themselves, so no file is looked up here.
    return { getSvgText, getMediumTypefaceData, getRegularTypefaceData };
}
}
