/*
 * Builds the browser's two palettes, sizes its fonts and paints its small buttons. The paint
 * methods work from the bounds, the hover flag and the button's own fields and change no state, so
 * code that sets a field such as a swatch's colour must see to the repaint itself. Glyph buttons
 * and the empty swatch at rest take their colour from the palette of the look and feel in force;
 * the other buttons do not read the palette.
 */
#include "PresetLookStandIn.h"
#include "Source/ui/VandrelLookAndFeel.h"

namespace PresetManager
{
// Both tables must keep the length and order of Palette::colours, because colours are picked by
// bare index. Entries 17 and 18 are equal in both, so icons drawn from them do not change with the
// theme.
static Palette makePalette (bool dark)
{
    Palette p;
    p.isDark = dark;
    const juce::uint32 d[23] = { 0xFFFFFFFF, 0xFFDEDEDE, 0xFF999999, 0xFF7AFCB7, 0xFFFF77BD, 0xFFFEE952, 0xFF646464, 0xFF808080,
                                 0xFF808080, 0xFF808080, 0xFF000000, 0xE6000000, 0xFF2B2B2B, 0xFF727272, 0xFFFFFFFF, 0xFF343434,
                                 0xFF4D4D4D, 0xFF8B8B8B, 0xFFFFFFFF, 0xFF242424, 0xFFD6D6D6, 0xFFD6D6D6, 0xFFA4A4A4 };
    const juce::uint32 l[23] = { 0xFFFFFFFF, 0xFF191919, 0xFF999999, 0xFF7AFCB7, 0xFFFF77BD, 0xFFFEE952, 0xFF323232, 0xFF808080,
                                 0xFF4B4B4B, 0xFF000000, 0xFF000000, 0xE6000000, 0xFFDDDDDD, 0xFF777777, 0xFF000000, 0xFF343434,
                                 0xFF4D4D4D, 0xFF8B8B8B, 0xFFFFFFFF, 0xFF242424, 0xFF7A7A7A, 0xFF3E3E3E, 0xFF989898 };
    for (size_t i = 0; i < 23; ++i)
        p.colours[i] = juce::Colour (dark ? d[i] : l[i]);
    return p;
}

Palette makeDarkPalette()  { return makePalette (true); }
Palette makeLightPalette() { return makePalette (false); }

juce::Font getPresetRegularFont (float height) { return getRegularFont().withHeight (height); }
juce::Font getPresetMediumFont (float height)  { return getMediumFont().withHeight (height); }

void CancelConfirmButton::paintButton (juce::Graphics& g, bool over, bool)
{
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (kind == Kind::confirm ? juce::Colour (over ? 0xFFFFFFFF : 0xFFDEDEDE) : juce::Colour (over ? 0xFF4D4D4D : 0xFF343434));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (kind == Kind::confirm ? juce::Colours::black : juce::Colours::white);
    g.setFont (getPresetRegularFont (18.0f));
    g.drawText (getName(), getLocalBounds(), juce::Justification::centred);
}
static juce::Colour iconColour (const juce::Component& c, bool over)
{
    // getLookAndFeel gives the component's own look or the nearest parent's. Under any look of
    // another type the cast gives null and the icon is grey.
    if (auto* lf = dynamic_cast<PresetManagerLookAndFeel*> (&c.getLookAndFeel()))
        return lf->palette.colours[over ? 18u : 17u];
    return juce::Colours::grey;
}

void GlyphButton::paintButton (juce::Graphics& g, bool over, bool)
{
    g.setColour (iconColour (*this, over));
    // The font is as high as the button, so resizing the button scales the glyph.
    g.setFont (getPresetMediumFont ((float) getHeight()));
    g.drawText (glyph, getLocalBounds(), juce::Justification::centred, false);
}

void ColorPresetButton::paintButton (juce::Graphics& g, bool over, bool)
{
    const auto r = getLocalBounds().toFloat().reduced (2.0f);
    g.setColour (colour);
    g.fillEllipse (r);
    if (over || active)
    {
        // Hover wins over active, with alpha 0.8 against 0.5. The 1.5 wide ring reaches 0.75
        // outside the ellipse and so stays within the margin of 2.
        g.setColour (juce::Colours::white.withAlpha (over ? 0.8f : 0.5f));
        g.drawEllipse (r, 1.5f);
    }
}

void ColorEmptyButton::paintButton (juce::Graphics& g, bool over, bool)
{
    const auto r = getLocalBounds();
    const auto c = over ? juce::Colours::white : iconColour (*this, false);
    g.setColour (c);
    g.fillEllipse (r.toFloat());
    g.setColour (juce::Colours::black);
    // The black disc, inset by 4, leaves a ring of the first fill. On a 22 by 22 button the slash
    // then runs from (5, 18) to (18, 3).
    g.fillEllipse (r.reduced (4).toFloat());
    g.setColour (c);
    g.drawLine (5.0f, (float) juce::jmax (0, r.getHeight() - 4), (float) juce::jmax (0, r.getWidth() - 4), 3.0f, 3.0f);
}

void RenImExDelButton::paintButton (juce::Graphics& g, bool over, bool)
{
    g.setColour (over ? juce::Colours::white : juce::Colour (0xFF999999));
    g.setFont (getPresetRegularFont (17.0f));
    g.drawText (getName(), getLocalBounds(), juce::Justification::centredLeft, true);
}

void EyeOfTheTiger::paintButton (juce::Graphics& g, bool over, bool)
{
    const auto r = getLocalBounds().toFloat().reduced (6.0f, 7.0f);
    g.setColour (over ? juce::Colours::white : juce::Colour (0xFFDEDEDE));
    g.drawEllipse (r, 1.5f);
    // With state set the eye gets a round pupil, otherwise a slash. At 30 by 24 the outline is 18
    // by 10 and the pupil 6 across.
    if (state)
        g.fillEllipse (r.withSizeKeepingCentre (r.getHeight() * 0.6f, r.getHeight() * 0.6f));
    else
        g.drawLine (r.getX(), r.getBottom(), r.getRight(), r.getY(), 1.5f);
}
} // namespace PresetManager
