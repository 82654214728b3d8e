/*
 * Paints a scroll bar as two rounded shapes: a track over the whole bar and a thumb inset by one
 * pixel on each side.
 */
#include "ListLookAndFeel.h"

namespace PresetManager
{
void ListLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int, int width, int, bool,
                                     int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    // Half the thumb's drawn width rounds its ends fully: a width of 12 gives (12 - 2) / 2 = 5.
    const auto corner = (float) juce::jmax (width - 2, 0) / 2.0f;
    g.setColour (paletteColour (*this, 12));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) bar.getWidth(), (float) bar.getHeight() * 0.995f, corner);

    auto thumb = paletteColour (*this, 6);
    if (isMouseOver || isMouseDown)
        thumb = thumb.brighter (0.3f);
    g.setColour (thumb);
    g.fillRoundedRectangle ((float) x + 1.0f, (float) thumbStart + 1.0f, (float) juce::jmax (width - 2, 0),
                            (float) juce::jmax (thumbSize - 2, 0), corner);
}
} // namespace PresetManager
