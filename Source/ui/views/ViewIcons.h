#pragma once

#include <JuceHeader.h>

/** The choice knobs' glyph sets of the effect views, one glyph per choice in
    the parameter's choice order, parsed from the embedded SVG files on first
    use and shared by every view of every editor until the module unloads.
    Light-theme glyphs are drawn in dark grey, dark-theme glyphs in white. */
namespace ViewIcons
{
    using IconSet = juce::OwnedArray<juce::Drawable>;

    /** Low-pass, high-pass, band-pass, notch: the filter and noise types (message thread). */
    const IconSet& filterTypes (bool dark);
    /** Sine, triangle, saw, square: the autopan and tremolo shapes (message thread). */
    const IconSet& waveShapes (bool dark);
    /** The same glyphs as a set of their own, for the oscillator's waveform (message thread). */
    const IconSet& oscillatorShapes (bool dark);
    /** Tanh, atan, hard, rectify, fold on a 34 x 28 box: the distortion types (message thread). */
    const IconSet& distortionTypes (bool dark);
    /** Three filter glyphs that only mark the Reverser's speed slot as a choice
        knob; the knob draws the speed texts in their place (message thread). */
    const IconSet& speedMarker();
}
