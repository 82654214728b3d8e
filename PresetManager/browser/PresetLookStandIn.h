#pragma once

// Minimal stand-in for the preset look and feel, the palette and the two
// cancel/confirm buttons, so the browser's panels build before the shared
// preset widgets land. Only what the browser reads is here; BrowserLook.h is
// the one place that includes it, so swapping in the real classes is one line.
#include <JuceHeader.h>
#include <array>

namespace PresetManager
{
struct Palette
{
    bool isDark = true;
    std::array<juce::Colour, 23> colours {};
};

Palette makeDarkPalette();
Palette makeLightPalette();

class PresetManagerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetManagerLookAndFeel() : palette (makeLightPalette()) {}
    Palette palette;
};

juce::Font getPresetRegularFont (float height);
juce::Font getPresetMediumFont (float height);

/** The prompts' "Cancel" and "Confirm" buttons. */
class CancelConfirmButton : public juce::Button
{
public:
    enum class Kind { cancel, confirm };
    explicit CancelConfirmButton (Kind k) : juce::Button (k == Kind::confirm ? "Confirm" : "Cancel"), kind (k) {}
    void paintButton (juce::Graphics&, bool over, bool down) override;
    const Kind kind;
};

/** An icon button of the browser, drawn as a glyph in palette colour 17 (18 under the mouse). */
class GlyphButton : public juce::Button
{
public:
    GlyphButton (const juce::String& name, juce::String glyphText) : juce::Button (name), glyph (std::move (glyphText)) {}
    void paintButton (juce::Graphics&, bool over, bool down) override;
    const juce::String glyph;
};

using XButton = GlyphButton;

/** A colour-tag swatch; the colour filter button shows whether a filter is on. */
class ColorPresetButton : public juce::Button
{
public:
    explicit ColorPresetButton (juce::Colour c = juce::Colour (0xFF404040)) : juce::Button ("swatch"), colour (c) {}
    void paintButton (juce::Graphics&, bool over, bool down) override;
    juce::Colour colour;
    bool active = false;
};

/** The swatch for "any tag". */
class ColorEmptyButton : public juce::Button
{
public:
    ColorEmptyButton() : juce::Button ("all tags") {}
    void paintButton (juce::Graphics&, bool over, bool down) override;
};

/** A pack tile's "Rename", "Image", "Export" and "Delete" buttons. */
class RenImExDelButton : public juce::Button
{
public:
    explicit RenImExDelButton (const juce::String& text) : juce::Button (text) {}
    void paintButton (juce::Graphics&, bool over, bool down) override;
};

/** The pack tile's show/hide eye. */
class EyeOfTheTiger : public juce::Button
{
public:
    EyeOfTheTiger() : juce::Button ("eye") {}
    void paintButton (juce::Graphics&, bool over, bool down) override;
    bool state = false;
};
} // namespace PresetManager
