#pragma once

#include <JuceHeader.h>
#include <array>
#include <memory>

namespace PresetManager
{

/** The preset library's theme: a dark flag and 23 colours, named by index.
    Copied whole into a look and feel whenever the editor's theme changes. */
struct Palette
{
    bool isDark = false;
    std::array<juce::Colour, 23> colours { defaultColours() };

    /** Before a maker fills it: transparent black but for 17, 18 and 19 (any thread). */
    static std::array<juce::Colour, 23> defaultColours();
};

/** The dark and the light preset palette (any thread). */
Palette makeDarkPalette();
Palette makeLightPalette();

/** What every preset-library component draws with. The widgets find it with
    getLookAndFeel() and a dynamic_cast, read its icons and palette directly and
    draw nothing when the cast fails. Icons are tinted by swapping their own
    fill (white, or grey for the two triangles) for a palette colour and back.

    Threads: message thread only. */
class PresetManagerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Starts with the light palette and parses the twelve icons (message thread). */
    PresetManagerLookAndFeel();
    ~PresetManagerLookAndFeel() override;

    // The icons, never changed after construction. nextIcon and previousIcon
    // are grey (FF808080), all others white.
    std::unique_ptr<juce::Drawable> saveIcon, loadIcon, nextIcon, previousIcon, closeIcon, createIcon,
                                    shopIcon, searchIcon, diskIcon, trashIcon, randomIcon, menuIcon;

    /** The current theme; owners overwrite it whole, then repaint. */
    Palette palette = makeLightPalette();

    /** A palette colour by index 0..22 (message thread). */
    juce::Colour colour (int index) const { return palette.colours[(size_t) index]; }

    /** The fill colour of the grey triangle icons. */
    static constexpr juce::uint32 triangleArt = 0xff808080;

    //==============================================================================
    /** Only the thumb, in palette colour 5; no track (message thread). */
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    /** Nothing: the browser has no visible resizer (message thread). */
    void drawCornerResizer (juce::Graphics&, int, int, bool, bool) override {}

    /** The swatch for "no colour tag": a disc, a black disc inside it and a slash,
        white unless active and not under the mouse (message thread). */
    void drawEmptyColourSwatch (juce::Graphics&, juce::Rectangle<int> bounds, bool mouseOver, bool active);
    /** The shop icon centred in the bounds: green when accent, else the theme's grey (message thread). */
    void drawShopButton (juce::Graphics&, juce::Rectangle<int> bounds, bool highlighted, bool accent);

    //==============================================================================
    /** Draws a drawable whose art is artColour in tint instead, then restores it (message thread). */
    static void drawTinted (juce::Graphics&, juce::Drawable&, juce::Rectangle<float> area, juce::Colour artColour,
                            juce::Colour tint, juce::RectanglePlacement placement = juce::RectanglePlacement::centred,
                            float opacity = 1.0f);
    /** A drawable from one of the SVG files the editor gives (PresetArt); an empty one when it is missing (message thread). */
    static std::unique_ptr<juce::Drawable> makeDrawable (const juce::String& svgFileName);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerLookAndFeel)
};

/** The preset library's two fonts, made once from the Inter faces the editor
    gives (PresetArt), letter spacing 0.025, default height: set the height you need (any thread). */
const juce::Font& getPresetMediumFont();
const juce::Font& getPresetRegularFont();

} // namespace PresetManager
