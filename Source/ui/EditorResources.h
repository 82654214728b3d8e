#pragma once

#include <JuceHeader.h>
#include "PresetManager/PresetArt.h"

/** The editor's embedded art: SVG icons written by hand in resources/icons,
    pictures drawn at build time by tools/EditorArtGenerator.cpp (nothing
    generated is committed), typefaces from the system's open-licence font
    package. Files are found by their original file names. */
namespace EditorResources
{
    /** The SVG text of an embedded file by its name in resources/icons ("settings-light.svg");
        empty when there is none (any thread). */
    juce::String getSvgText (const juce::String& fileName);

    /** The 1586 x 1020 background of a theme, through juce::ImageCache (message thread). */
    juce::Image getBackground (bool dark);
    /** The macro knob's film strip of a theme: 128 frames of 288 x 288 stacked top to
        bottom, frame i at value i / 127; through juce::ImageCache (message thread). */
    juce::Image getMacroFilmStrip (bool dark);
    /** The effect menu's icon strip of one state (0 unlit light theme, 1 lit, 2 unlit
        dark theme): 29 tiles of 148 x 156 side by side, tile 0 "CLEAR", tile id + 1
        the effect of that id; through juce::ImageCache (message thread). */
    juce::Image getEffectMenuIconStrip (int state);
    /** The footer logo of a theme as SVG text on a 1586 x 1020 canvas (any thread). */
    juce::String getFooterLogoSvg (bool dark);
    /** The help tour's page index (0..6): 1586 x 1020 with alpha, veil, arrow and text
        in the picture; an invalid image for any other index. Through juce::ImageCache (message thread). */
    juce::Image getHelpPage (int index);
    /** The bypass overlay's art as SVG text on a 1586 x 1020 canvas: the veil over
        the whole editor and the notice in its middle (any thread). */
    juce::String getBypassArtSvg();

    /** The 330 x 372 picture of a mode panel, "follower" (also the Sidechain panel's),
        "lfo" or "sequencer" (also the Gate panel's), for a theme; through
        juce::ImageCache, invalid for another name (message thread). */
    juce::Image getModePanelBackground (const juce::String& panel, bool dark);

    /** The 330 x 372 picture of an effect card for a picture family 1..13, or the
        empty card's for 0, for a theme; transparent but for its marks, so the
        background's card panel shows through. Through juce::ImageCache, invalid
        for another family (message thread). */
    juce::Image getCardPicture (int family, bool dark);

    /** The embedded typeface files, Inter Medium and Inter Regular (any thread). */
    juce::MemoryBlock getMediumTypefaceData();
    juce::MemoryBlock getRegularTypefaceData();

    /** The icons and the two typefaces above, as the preset library takes them (any thread). */
    PresetManager::PresetArt getPresetLibraryArt();
}
