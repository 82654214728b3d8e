/*
 * Draws a link icon from two stroked paths laid out on a small grid and fitted to the button's
 * size. The picture is cached as an image, so a changed look needs a repaint to show.
 */
#include "ResourceLinkButton.h"

ResourceLinkButton::ResourceLinkButton() : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBufferedToImage (true);
}

void ResourceLinkButton::setDark (bool isDarkTheme)
{
    dark = isDarkTheme;
    repaint();
}

void ResourceLinkButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto green = juce::Colour (0xff65ff82);
    const auto themed = dark ? juce::Colour (0xffe6e6e6) : juce::Colour (0xff333333);
    auto colour = accent ? green : themed;
    if (highlighted)
        colour = accent ? green.brighter (0.33f) : themed.withAlpha ((juce::uint8) 128);

    // Drawn on a 26-unit grid, scaled to the button.
    const auto box = getLocalBounds().toFloat();
    // The shorter side sets the scale and the grid is centred: a 52 by 26 button gives s = 1 and
    // an origin of (13, 0).
    const auto s = juce::jmin (box.getWidth(), box.getHeight()) / 26.0f;
    const auto o = box.getCentre() - juce::Point<float> (13.0f * s, 13.0f * s);
    const auto at = [&] (float x, float y) { return o + juce::Point<float> (x * s, y * s); };

    juce::Path frame;
    // The outline stays open between (12, 3) and (23, 14), leaving the corner free for the arrow.
    frame.startNewSubPath (at (12.0f, 3.0f));
    frame.lineTo (at (6.0f, 3.0f));
    frame.quadraticTo (at (3.0f, 3.0f), at (3.0f, 6.0f));
    frame.lineTo (at (3.0f, 20.0f));
    frame.quadraticTo (at (3.0f, 23.0f), at (6.0f, 23.0f));
    frame.lineTo (at (20.0f, 23.0f));
    frame.quadraticTo (at (23.0f, 23.0f), at (23.0f, 20.0f));
    frame.lineTo (at (23.0f, 14.0f));

    juce::Path arrow;
    arrow.startNewSubPath (at (11.0f, 15.0f));
    arrow.lineTo (at (22.0f, 4.0f));
    arrow.startNewSubPath (at (15.0f, 3.5f));
    arrow.lineTo (at (22.5f, 3.5f));
    arrow.lineTo (at (22.5f, 11.0f));

    g.setColour (colour);
    // The width scales with the icon but never falls below 1, so small buttons keep a visible
    // line.
    const juce::PathStrokeType stroke (juce::jmax (1.0f, 2.0f * s), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath (frame, stroke);
    g.strokePath (arrow, stroke);
}
