#pragma once

#include <JuceHeader.h>

namespace PresetManager
{
/** A pack name that fits a width: whole when it fits, else cut in the middle
    ("Core S…ds 2"), so that names that begin alike (an import's "Core Sounds 2"
    beside "Core Sounds") still read apart where their tiles show them (any thread). */
juce::String cutNameInMiddle (const juce::String& name, const juce::Font& font, float width);

/** The bubble text for a pack name drawn in this font into this width: the
    whole name when it is cut, else empty, so a name read whole gets no bubble (any thread). */
juce::String fullNameWhenCut (const juce::String& name, const juce::Font& font, float width);

/** Draws a pack name in the graphics' current font, cut in the middle when it is
    wider than the area (message thread). */
void drawPackName (juce::Graphics&, const juce::String& name, juce::Rectangle<int> area, juce::Justification);
} // namespace PresetManager
