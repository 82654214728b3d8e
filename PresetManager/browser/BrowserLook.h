#pragma once

#include "../PresetButtons.h"

namespace PresetManager
{
/** The preset look and feel a component draws with, or nullptr: without one
    the browser's panels and rows draw nothing of their own (message thread). */
inline PresetManagerLookAndFeel* findPresetLook (const juce::Component& c)
{
    return dynamic_cast<PresetManagerLookAndFeel*> (&c.getLookAndFeel());
}

/** Palette colour N of a preset look and feel (message thread). */
inline juce::Colour paletteColour (const PresetManagerLookAndFeel& lf, int index)
{
    return lf.palette.colours[(size_t) index];
}

/** The preset library's typefaces at a height (message thread). */
inline juce::Font regularFont (float height) { return getPresetRegularFont().withHeight (height); }
inline juce::Font mediumFont (float height)  { return getPresetMediumFont().withHeight (height); }
} // namespace PresetManager
