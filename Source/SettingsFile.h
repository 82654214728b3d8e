#pragma once

#include "ProcessorSettings.h"
#include <JuceHeader.h>

/** The text of "defaultSettings.kelo": the eight settings that a new instance
    takes as its defaults, written by the make-default entry of the settings menu. */
namespace SettingsFile
{
    /** The editor's design size; the window keeps its aspect. */
    constexpr float designWidth = 1586.0f, designHeight = 1020.0f;
    /** Half to twice the design: smaller is unreadable, larger no screen shows. */
    constexpr float minScale = 0.5f, maxScale = 2.0f;

    /** Brings a stored window size into the sane range at the design's aspect; non-numbers keep the fallback. */
    void clampEditorSize (float& width, float& height, float fallbackWidth, float fallbackHeight);

    /** Reads the settings document's entries into settings; false (and nothing changed) when it is not XML. */
    bool parse (const juce::String& text, SavedSettings& settings);

    /** The settings document: root "Vandrel2" with eight "PARAM" entries of "id" and "value". */
    std::unique_ptr<juce::XmlElement> createDocument (const SavedSettings& settings);

    /** A size as the file holds it: "1062.0" for a whole number, else the shortest exact decimal. */
    juce::String formatSize (float value);

    /** A stored switch: a non-zero integer, or "true" or "yes" in any case. */
    bool readSwitch (const juce::String& text);
}
