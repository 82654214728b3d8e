#pragma once

#include <JuceHeader.h>

/** The small square of a "Resources" row: the outline of a box with an arrow
    leaving it at the top right, in the accent green, brighter while hovered.

    It stands in for the preset library's link button until that widget set
    is in the tree; the settings menu then uses that one with the library's
    look and feel. Message thread only. */
class ResourceLinkButton : public juce::Button
{
public:
    /** Empty name, pointing-hand cursor, buffered to an image (message thread). */
    ResourceLinkButton();

    /** Keeps the theme for the library's look; the accent colour is the same in both (message thread). */
    void setDark (bool dark);
    /** Whether the dark theme is set (message thread). */
    bool isDark() const noexcept { return dark; }

    /** The accent flag of the link squares: set, so the icon is green in both themes. */
    const bool accent = true;

    /** The link icon (message thread). */
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    bool dark = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResourceLinkButton)
};
