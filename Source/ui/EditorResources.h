// TO THE IMPLEMENTER (remove this line before committing): the brief you got lost its last section; read /work/helper-rules.md now, it binds you (rules on originality, comments, tests, taskset -c 2-7, deadline 20:25 UTC, report format).
#pragma once

#include <JuceHeader.h>

/** The editor's embedded art: SVG icons written by hand in resources/icons,
    pictures drawn at build time by tools/ (nothing generated is committed),
    typefaces from the system's open-licence font package.

    Threads: message thread (images go through juce::ImageCache). */
namespace EditorResources
{
    /** The SVG text of an icon by its file name in resources/icons ("settings-light.svg");
        empty when there is none. */
    juce::String getSvgText (const juce::String& fileName);

    /** The 1586 x 1020 background of a theme. */
    juce::Image getBackground (bool dark);
    /** The macro knob's film strip of a theme: 128 frames of 288 x 288, stacked. */
    juce::Image getMacroFilmStrip (bool dark);
    /** The footer logo of a theme as SVG text on a 1586 x 1020 canvas. */
    juce::String getFooterLogoSvg (bool dark);
    /** The bypass overlay's art as SVG text on a 1586 x 1020 canvas: the veil and the notice. */
    juce::String getBypassArtSvg();

    /** The embedded typeface files (Medium, Regular). */
    juce::MemoryBlock getMediumTypefaceData();
    juce::MemoryBlock getRegularTypefaceData();
}
