#pragma once

#include "ArtSurfaces.h"
#include <JuceHeader.h>
#include <array>
#include <map>
#include <memory>
#include <tuple>

/** The editor's look and feel: the theme palette, the icon drawables (parsed
    once from the embedded SVG art) and one drawing routine per kind of small
    button or cell. Components find it with getLookAndFeel() and a dynamic_cast,
    read the palette afresh on every paint and draw nothing when the cast fails.

    Threads: message thread only (construction, palette copies, painting). */
class VandrelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The theme record; components name a colour by its index 0..31. */
    struct Palette
    {
        bool isDark = false;
        std::array<juce::Colour, 32> colours {};
    };

    /** The dark and the light theme (any thread). */
    static Palette makeDarkPalette();
    static Palette makeLightPalette();

    /** Parses every icon; starts with the light palette (message thread). */
    VandrelLookAndFeel();
    ~VandrelLookAndFeel() override;

    /** The current theme; owners overwrite it whole, then repaint. */
    Palette palette;

    /** A palette colour by index 0..31 (message thread). */
    juce::Colour colour (int index) const { return palette.colours[(size_t) index]; }

    //==============================================================================
    // JUCE overrides (message thread).
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    //==============================================================================
    // Drawing routines; rectangles are in the caller's coordinates (message thread).
    void drawEffectSlotLabel (juce::Graphics&, juce::Rectangle<float> area, const juce::String& text, bool open);
    void drawCircleToggle (juce::Graphics&, juce::Rectangle<float> area, bool on);
    void drawRoundToggle (juce::Graphics&, juce::Rectangle<int> area, bool on);
    void drawRoundToggleSmall (juce::Graphics&, juce::Rectangle<int> area, bool on);
    void drawNoteValueCell (juce::Graphics&, juce::Rectangle<float> area, bool on, const juce::String& label, float fillLevel);
    void drawModeMenuItem (juce::Graphics&, juce::Rectangle<float> area, bool highlighted, const juce::String& text, const juce::Font& font);
    void drawLockIcon (juce::Graphics&, juce::Rectangle<float> area, bool on);
    void drawSyncIcon (juce::Graphics&, juce::Rectangle<float> area, bool on);
    void drawTailsIcon (juce::Graphics&, juce::Rectangle<float> area, bool on);
    void drawEraseIcon (juce::Graphics&, juce::Rectangle<float> area, bool armed);
    void drawRandomIcon (juce::Graphics&, juce::Rectangle<float> area);
    void drawLogo (juce::Graphics&, int kind, juce::Rectangle<float> area, bool hovered);
    void drawPageArrow (juce::Graphics&, juce::Rectangle<float> area, bool left, bool dimmed);
    void drawPendulumIcon (juce::Graphics&, juce::Rectangle<float> area, float opacity);
    void drawLoopIcon (juce::Graphics&, juce::Rectangle<float> area, float opacity);

    //==============================================================================
    /** The icon set. A pair is light variant first, dark second; pick with
        icon (light, dark), which follows palette.isDark. */
    enum class Icon
    {
        toggleOn, toggleOff,
        settingsLight, settingsDark,
        dragLight, dragDark,
        presetLight, presetDark,
        randomLight, randomDark,
        lockBadgeRed, lockBadgeGreen,
        lockOnLight, lockOnDark,
        lockOffLight, lockOffDark,
        randomLockOff, randomLockOn,
        syncLight, syncDark,
        arrowLeft, arrowRight,
        pingPongLight, pingPongDark,
        play, stop,
        dice,
        logoLeft, logoRight,
        resize,
        erase,
        confirmLight, confirmDark,
        tails,
        pendulumLight, pendulumDark,
        loopLight, loopDark,
        count
    };

    /** The parsed drawable; never null after construction (message thread). */
    juce::Drawable& getIcon (Icon which) const;
    /** The light or dark variant of a pair, by the current palette (message thread). */
    juce::Drawable& getThemedIcon (Icon light, Icon dark) const { return getIcon (palette.isDark ? dark : light); }

    /** The colour an icon's art is drawn in: its first filled shape's, black when it has none (message thread). */
    static juce::Colour inkOf (const juce::Drawable&);
    /** An icon's opacity when shown dimmed over a surface of the pictures
        (ArtSurfaces): the wanted one, or more where that would fall below the
        contrast a shape needs (message thread). */
    float dimmedOpacity (Icon which, std::uint32_t surface, float wanted) const;
    /** The thin ring inside an effect knob's scale, in its arc's colour toned
        down, yet clear of the knob's well by the contrast an outline needs (message thread). */
    juce::Colour knobRingColour (juce::Colour arcColour) const;
    /** The surfaces of the current theme (message thread). */
    const ArtSurfaces::Set& surfaces() const noexcept { return ArtSurfaces::of (palette.isDark); }

    /** Draws an icon centred in the area. Drawn small (the smallest windows),
        its thin strokes would cover their pixels only in part and fade into
        the ground, so it is inked two or three times there (message thread). */
    static void drawIcon (juce::Graphics&, juce::Drawable&, juce::Rectangle<float> area, float opacity = 1.0f);

    /** Draws an icon centred in the area with one colour swapped for another,
        then puts the art colour back (message thread). */
    static void drawTinted (juce::Graphics&, juce::Drawable&, juce::Rectangle<float> area,
                            juce::Colour artColour, juce::Colour tint, float opacity = 1.0f);

private:
    /** The round toggles of both sizes: a dot and a ring in the dark theme, the toggle art and a ring in the light one. */
    void drawRoundToggleIn (juce::Graphics&, juce::Rectangle<int> area, bool on, int dotInset,
                            juce::Rectangle<float> darkRing, float darkThickness, int lightInset, float lightThickness);

    std::array<std::unique_ptr<juce::Drawable>, (size_t) Icon::count> icons;
    // The legible opacities and ring colours found so far: knobs repaint at the
    // poll rate while automated, and the search is a hundred steps.
    mutable std::map<std::tuple<juce::uint32, juce::uint32, int>, float> opacityCache;
    mutable std::map<std::pair<juce::uint32, juce::uint32>, juce::Colour> ringCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VandrelLookAndFeel)
};

/** The smallest font height, in pixels on screen, that reads at the smallest window. */
inline constexpr float minimumTextPixels = 9.0f;
/** A font height in design pixels for text drawn at this window scale: the
    design's own, raised where the window would draw it below minimumTextPixels (any thread). */
inline float readableTextHeight (float designHeight, float windowScale)
{
    return juce::jmax (designHeight, minimumTextPixels / juce::jmax (0.01f, windowScale));
}

/** The process-wide fonts on the embedded typefaces, made once on first use
    (safe when two threads ask at once). Callers copy one and set their height (any thread). */
const juce::Font& getMediumFont();
const juce::Font& getRegularFont();
const juce::Font& getRegularFontWide();
