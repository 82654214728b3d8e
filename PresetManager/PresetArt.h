#pragma once

#include <JuceHeader.h>
#include <functional>

namespace PresetManager
{

/** The embedded files the preset library draws with but does not own: the
    editor's SVG icons, found by file name ("pm-save.svg"), and its Inter Medium
    and Inter Regular typefaces. The editor gives them before it builds any
    preset component: icons are parsed when a component is made, the two fonts
    once, when first asked for. */
struct PresetArt
{
    /** The SVG text of an icon; empty when there is none. */
    std::function<juce::String (const juce::String& svgFileName)> getSvgText;
    std::function<juce::MemoryBlock()> getMediumTypefaceData, getRegularTypefaceData;
};

/** Makes art the source of every icon and font made from now on; a part left
    empty gives nothing (message thread). */
void setPresetArt (PresetArt art);

/** The art given last, all of whose parts may be called; until then they give
    nothing. Read while the art is not being given (any thread). */
const PresetArt& getPresetArt();

} // namespace PresetManager
