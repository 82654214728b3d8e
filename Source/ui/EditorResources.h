#pragma once

#include <JuceHeader.h>
#include "PresetManager/PresetArt.h"

/** The editor's embedded art: SVG icons written by hand in resources/icons,
    pictures drawn at build time by tools/EditorArtGenerator.cpp (nothing
    generated is committed), typefaces from the system's open-licence font
    package. Files are found by their original file names. Pictures are
    decoded on first use and kept for the process's life, so every editor
    after the first shows them without decoding again. */
namespace EditorResources
{
    /** The SVG text of an embedded file by its name in resources/icons ("settings-light.svg");
        empty when there is none (any thread). */
    juce::String getSvgText (const juce::String& fileName);

    /** The 1586 x 1020 background of a theme, kept once decoded (message thread). */
    juce::Image getBackground (bool dark);
    /** The macro knob's frames of a theme. */
    constexpr int macroFrames = 128;
    /** Frame index (0..127) of the macro knob of a theme, 288 x 288, at value index / 127;
        an invalid image for another index (message thread). */
    juce::Image getMacroFrame (bool dark, int index);
    /** The macro knob's 128 frames of a theme stacked top to bottom in one strip,
        288 x 36864, made once (message thread). */
    juce::Image getMacroFilmStrip (bool dark);
    /** The effect menu's icon strip of one state (0 unlit light theme, 1 lit, 2 unlit
        dark theme): 29 tiles of 148 x 156 side by side, tile 0 "CLEAR", tile id + 1
        the effect of that id; kept once decoded (message thread). */
    juce::Image getEffectMenuIconStrip (int state);
    /** The footer logo of a theme as SVG text on a 1586 x 1020 canvas (any thread). */
    juce::String getFooterLogoSvg (bool dark);
    /** The help tour's page index (0..6): 1586 x 1020 with alpha, veil, arrow and text
        in the picture; an invalid image for any other index. Kept once decoded (message thread). */
    juce::Image getHelpPage (int index);
    /** The bypass overlay's art as SVG text on a 1586 x 1020 canvas: the veil over
        the whole editor and the notice in its middle (any thread). */
    juce::String getBypassArtSvg();

    /** The 330 x 372 picture of a mode panel, "follower" (also the Sidechain panel's),
        "lfo" or "sequencer" (also the Gate panel's), for a theme;
        kept once decoded, invalid for another name (message thread). */
    juce::Image getModePanelBackground (const juce::String& panel, bool dark);

    /** The 330 x 372 picture of an effect card for a picture family 1..13, or the
        empty card's for 0, for a theme; transparent but for its marks, so the
        background's card panel shows through. Kept once decoded, invalid
        for another family (message thread). */
    juce::Image getCardPicture (int family, bool dark);

    /** The embedded typeface files, Inter Medium and Inter Regular (any thread). */
    juce::MemoryBlock getMediumTypefaceData();
    juce::MemoryBlock getRegularTypefaceData();

    /** The icons and the two typefaces above, as the preset library takes them (any thread). */
    PresetManager::PresetArt getPresetLibraryArt();
}
