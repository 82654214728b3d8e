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
} // namespace PresetManager
