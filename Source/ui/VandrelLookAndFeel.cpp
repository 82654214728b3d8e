/*
 * Parses the icon art once, builds the two 32-colour palettes and paints the editor's small
 * controls from both. The drawing routines choose an icon by enum and a colour by palette index at
 * the moment of painting, so a replaced palette shows at the next repaint. Icons end in drawIcon,
 * directly or through drawTinted, which recolours the shared drawable for the length of one call.
 * Ring colours and dimmed opacities are worked out by Contrast and cached under the inputs they
 * depend on, so a theme change needs no clearing.
 */
#include "VandrelLookAndFeel.h"
#include "Contrast.h"
#include "EditorResources.h"

namespace
{
    using Icon = VandrelLookAndFeel::Icon;

    /** The SVG file of each icon, in the order of the Icon enum. */
    constexpr std::array<const char*, (size_t) Icon::count> iconFiles {
        "toggle-on.svg", "toggle-off.svg",
        "settings-light.svg", "settings-dark.svg",
        "drag-light.svg", "drag-dark.svg",
        "preset-light.svg", "preset-dark.svg",
        "random-light.svg", "random-dark.svg",
        "lock-badge-red.svg", "lock-badge-green.svg",
        "lock-on-light.svg", "lock-on-dark.svg",
        "lock-off-light.svg", "lock-off-dark.svg",
        "random-lock-off.svg", "random-lock-on.svg",
        "sync-light.svg", "sync-dark.svg",
        "arrow-left.svg", "arrow-right.svg",
        "ping-pong-light.svg", "ping-pong-dark.svg",
        "play.svg", "stop.svg",
        "dice.svg",
        "logo-left.svg", "logo-right.svg",
        "resize.svg",
        "erase.svg",
        "confirm-light.svg", "confirm-dark.svg",
        "tails.svg",
        "pendulum-light.svg", "pendulum-dark.svg",
        "loop-light.svg", "loop-dark.svg",
    };

    // The colours the art is drawn in, which the tinting routines swap out and back.
    const juce::Colour logoArtColour { 0xff7a7a7a };
    // The swap matches a fill exactly, alpha included, so these constants must equal the colour
    // written in the SVG; one step off and the icon keeps its drawn colour.
    const juce::Colour eraseArtColour { 0xff808080 };

    using Palette = VandrelLookAndFeel::Palette;

    // Takes 0xAARRGGBB values in slot order. A 0 becomes transparent black, which the two callers
    // use as a placeholder for slots they compute afterwards.
    Palette makePalette (bool dark, const std::array<juce::uint32, 32>& argb)
    {
        Palette p;
        p.isDark = dark;
        for (size_t i = 0; i < argb.size(); ++i)
            p.colours[i] = juce::Colour (argb[i]);
        return p;
    }

    // Left and top move the corner, while shrinkW and shrinkH come off the whole size, so an even
    // inset needs twice its value there: 1, 1, 2, 2 turns 20 x 10 into 18 x 8. Sizes stop at zero
    // for tiny areas.
    juce::Rectangle<float> shrunk (juce::Rectangle<float> r, float left, float top, float shrinkW, float shrinkH)
    {
        return { r.getX() + left, r.getY() + top, juce::jmax (r.getWidth() - shrinkW, 0.0f), juce::jmax (r.getHeight() - shrinkH, 0.0f) };
    }

    /** The circle of the given diameter with its top-left corner at (x, y). */
    juce::Rectangle<float> circleAt (int x, int y, int diameter)
    {
        return juce::Rectangle<int> (x, y, diameter, diameter).toFloat();
    }
}

//==============================================================================
VandrelLookAndFeel::Palette VandrelLookAndFeel::makeDarkPalette()
{
    auto p = makePalette (true, {
        0xffead03d, 0xffe3d996, 0xffff7f91, 0xff73c0e4, 0xffe6e6e6, 0xff282828, 0xff808080, 0xffbababa,
        0xffe6e6e6, 0xffe6e6e6, 0, 0, 0xffdedede, 0xff999999, 0xffef8693, 0xff86bee0,
        0xfffee952, 0xff505050, 0xff646464, 0xff808080, 0xff808080, 0xff808080, 0xff000000, 0,
        0xff2b2b2b, 0, 0, 0xff2b2b2b, 0xff727272, 0, 0xffd6d6d6, 0 });
    // These slots depend on an alpha or on another slot, so they are filled after the table: 0xcc
    // is 80 % opaque, 0xe6 about 90 %. Slot 29 is made from 28 and slot 31 from 30; changing a
    // base colour moves its partner too.
    p.colours[10] = juce::Colours::white;
    p.colours[11] = juce::Colours::white.withAlpha ((juce::uint8) 0xcc);
    p.colours[23] = juce::Colours::black.withAlpha ((juce::uint8) 0xe6);
    p.colours[29] = p.colours[28].brighter (0.4f);
    p.colours[31] = p.colours[30].darker (0.3f);
    return p;
}

VandrelLookAndFeel::Palette VandrelLookAndFeel::makeLightPalette()
{
    // Slots 6 and 7 stay transparent in this theme. The routines below read them only in their
    // dark branches, and a new light branch has to pick another slot.
    auto p = makePalette (false, {
        0xffead03d, 0xffe3d996, 0xffff7f91, 0xff73c0e4, 0xff333333, 0xffdfdfdf, 0, 0,
        0xff333333, 0xff333333, 0, 0, 0xff191919, 0xff999999, 0xffff7f91, 0xff73c0e4,
        0xfffee952, 0xffbfbfbf, 0xff323232, 0xff808080, 0, 0xff000000, 0xff000000, 0,
        0xffdedede, 0, 0, 0xffdddddd, 0xff777777, 0, 0xff7a7a7a, 0 });
    p.colours[10] = juce::Colours::white;
    p.colours[11] = juce::Colours::black.withAlpha ((juce::uint8) 0xcc);
    p.colours[20] = p.colours[19].darker (0.7f);
    p.colours[23] = juce::Colours::black.withAlpha ((juce::uint8) 0xe6);
    p.colours[29] = p.colours[28].darker (0.4f);
    p.colours[31] = p.colours[30].brighter (0.3f);
    return p;
}

//==============================================================================
VandrelLookAndFeel::VandrelLookAndFeel()
    : palette (makeLightPalette())
{
    // The index ties the enum to iconFiles, so a new Icon needs its file name at the same position
    // in the list.
    for (size_t i = 0; i < icons.size(); ++i)
    {
        const auto svg = EditorResources::getSvgText (iconFiles[i]);
        if (auto xml = juce::parseXML (svg))
            icons[i] = juce::Drawable::createFromSVG (*xml);

        // Missing art must not leave a null behind for the painting code.
        jassert (icons[i] != nullptr);
        // An empty composite paints nothing and has no shape, so getIcon can dereference every
        // slot and inkOf answers black for this one.
        if (icons[i] == nullptr)
            icons[i] = std::make_unique<juce::DrawableComposite>();
    }
}

VandrelLookAndFeel::~VandrelLookAndFeel()
{
    for (auto it = icons.rbegin(); it != icons.rend(); ++it)
        it->reset();
}

// Hands out the one shared drawable, not a copy: whoever recolours it must put the colour back
// before returning. Icon::count is a size, not a valid argument.
juce::Drawable& VandrelLookAndFeel::getIcon (Icon which) const
{
    return *icons[(size_t) which];
}

// JUCE drawables are components, so the search walks the child lists, starting with the drawable
// itself. The lambda is held in a named std::function because it has to call itself.
juce::Colour VandrelLookAndFeel::inkOf (const juce::Drawable& d)
{
    // Depth first, the first filled shape: our icons are drawn in one colour.
    std::function<const juce::DrawableShape* (const juce::Component&)> findShape = [&] (const juce::Component& c) -> const juce::DrawableShape*
    {
        // Gradient and fully transparent fills are passed over, and strokes are not looked at, so
        // art whose shapes have only strokes counts as black.
        if (auto* shape = dynamic_cast<const juce::DrawableShape*> (&c))
            if (shape->getFill().isColour() && ! shape->getFill().colour.isTransparent())
                return shape;
        for (auto* child : c.getChildren())
            if (auto* found = findShape (*child))
                return found;
        return nullptr;
    };

    const auto* shape = findShape (d);
    return shape != nullptr ? shape->getFill().colour : juce::Colours::black;
}

juce::Colour VandrelLookAndFeel::knobRingColour (juce::Colour arcColour) const
{
    // The surface is part of the key, so rings for both themes can stay in the cache side by side.
    const auto key = std::make_pair (arcColour.getARGB(), (juce::uint32) surfaces().inset);
    if (auto found = ringCache.find (key); found != ringCache.end())
        return found->second;
    // 0x99 makes the arc colour 60 % opaque, whatever alpha it came with; legibleColour then
    // adjusts it against the knob's well.
    const auto ring = Contrast::legibleColour (arcColour.withAlpha ((juce::uint8) 0x99), Contrast::surface (surfaces().inset));
    ringCache.emplace (key, ring);
    return ring;
}

float VandrelLookAndFeel::dimmedOpacity (Icon which, std::uint32_t surface, float wanted) const
{
    const auto ink = inkOf (getIcon (which));
    // The key holds the ink rather than the icon, so icons of one colour share an entry. The
    // wanted opacity is kept in thousandths, 0.4 as 400, to avoid comparing floats.
    const auto key = std::make_tuple (ink.getARGB(), (juce::uint32) surface, juce::roundToInt (wanted * 1000.0f));
    if (auto found = opacityCache.find (key); found != opacityCache.end())
        return found->second;
    const auto opacity = Contrast::legibleOpacity (ink, Contrast::surface (surface), wanted);
    opacityCache.emplace (key, opacity);
    return opacity;
}

// The three steps belong together: without the swap back, the next call would no longer find
// artColour in the shared drawable. The tint must not be a colour the art already uses elsewhere,
// or the swap back would turn those parts into artColour as well.
void VandrelLookAndFeel::drawTinted (juce::Graphics& g, juce::Drawable& drawable, juce::Rectangle<float> area,
                                     juce::Colour artColour, juce::Colour tint, float opacity)
{
    drawable.replaceColour (artColour, tint);
    drawIcon (g, drawable, area, opacity);
    drawable.replaceColour (tint, artColour);
}

void VandrelLookAndFeel::drawIcon (juce::Graphics& g, juce::Drawable& drawable, juce::Rectangle<float> area, float opacity)
{
    // Below three quarters of the design, a two-unit stroke of the 22-unit art
    // is narrower than two pixels and lands on pixels it only half covers.
    // Inked again below three quarters of the design, and a third time below
    // 0.6, where the smallest windows draw: each pass darkens a half-covered pixel.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A scale of 0.5 gives three passes, 0.7 two, and 0.75 or more one. A half-covered pixel goes
    // from 0.5 to 0.75 and then 0.875 coverage; an opacity below 1 builds up in the same way.
    const auto passes = scale < 0.6f ? 3 : scale < 0.75f ? 2 : 1;
    for (int i = 0; i < passes; ++i)
        drawable.drawWithin (g, area, juce::RectanglePlacement::centred, opacity);
}

//==============================================================================
void VandrelLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int, int width, int,
                                        bool, int thumbStartPosition, int thumbSize, bool isMouseOver, bool)
{
    // Only the thumb, always upright; a few pixels are kept clear at either end,
    // so a thumb of 8 pixels or less leaves nothing to draw.
    const int a = juce::jmin (thumbSize, 3);
    const int b = juce::jmin (thumbSize - a, 3);
    // A bar 12 wide gives a thumb 7 wide (12 - 3 - 2), and a thumb size of 40 gives a height of 32
    // (40 - 3 - 3 - 2). A bar of 5 or less draws nothing.
    const int w = juce::jmax (width - juce::jmin (width, 3) - 2, 0);
    const int h = juce::jmax (thumbSize - a - b - 2, 0);
    if (w == 0 || h == 0)
        return;

    g.setColour (isMouseOver ? colour (0).brighter (0.3f) : colour (0));
    g.fillRoundedRectangle (juce::Rectangle<int> (x + 1, thumbStartPosition + a + 1, w, h).toFloat(), 4.0f);
}

void VandrelLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    drawTinted (g, getIcon (Icon::resize), juce::Rectangle<int> (5, 5, w - 5, h - 5).toFloat(),
                juce::Colours::white, colour (13));
}

//==============================================================================
void VandrelLookAndFeel::drawEffectSlotLabel (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool open)
{
    // The area moves 5 to the right but loses only 2 of its width, so its centre lies 4 to the
    // right of the slot's centre and 1 above it. Text and plus sign are both centred there.
    const juce::Rectangle<float> area (r.getX() + 5.0f, r.getY() - 1.0f, juce::jmax (r.getWidth() - 2.0f, 0.0f),
                                       juce::jmax (r.getHeight(), 0.0f));
    g.setColour (colour (4));

    if (text.isNotEmpty())
    {
        g.setFont (getMediumFont().withHeight (0.9f * area.getHeight()));
        g.drawText (text, area, juce::Justification::centred, true);
        return;
    }

    // No effect in the slot: a plus sign, a minus while the menu is open.
    const float m = 0.75f * area.getHeight();
    // In a slot 20 high the bars are 15 long and 3 thick. The horizontal one is common to both
    // signs; the vertical one turns the minus into a plus.
    const auto centre = area.getCentre();
    g.fillRect (juce::Rectangle<float> (m, m / 5.0f).withCentre (centre));
    if (! open)
        g.fillRect (juce::Rectangle<float> (m / 5.0f, m).withCentre (centre));
}

void VandrelLookAndFeel::drawCircleToggle (juce::Graphics& g, juce::Rectangle<float> r, bool on)
{
    // For a 20 x 20 area the ring is 18 across and the dot, reduced by 3 on each side, 12. The dot
    // thus keeps two thirds of the ring's size.
    const auto circle = shrunk (r, 1.0f, 1.0f, 2.0f, 2.0f);
    g.setColour (colour (4));
    g.drawEllipse (circle, 1.0f);
    if (on)
        g.fillEllipse (circle.reduced (circle.getHeight() / 6.0f));
}

void VandrelLookAndFeel::drawRoundToggle (juce::Graphics& g, juce::Rectangle<int> r, bool on)
{
    const int x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // The ring takes its diameter from the height and is centred across the width: in a 40 x 20
    // area it is 16 wide and starts at x + 12. The dot, inset by 5, is 10 wide and starts at x +
    // 15, so both share a centre.
    drawRoundToggleIn (g, r, on, 5, circleAt (x + (w - h) / 2 + 2, y + 2, juce::jmax (h - 4, 0)), 2.4f, 3, 3.0f);
}

void VandrelLookAndFeel::drawRoundToggleSmall (juce::Graphics& g, juce::Rectangle<int> r, bool on)
{
    // The dark ring follows the whole rectangle here, not just its height, so the area should be
    // square for it to be a circle around the dot.
    drawRoundToggleIn (g, r, on, 4, shrunk (r.toFloat(), 1.0f, 1.0f, 2.0f, 2.0f), 1.8f, 1, 1.5f);
}

void VandrelLookAndFeel::drawRoundToggleIn (juce::Graphics& g, juce::Rectangle<int> r, bool on, int dotInset,
                                            juce::Rectangle<float> darkRing, float darkThickness,
                                            int lightInset, float lightThickness)
{
    const int x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    // The dark theme uses no art: off is the bare ring, and on adds the dot beneath it. In the
    // light theme the picture carries the state and the ring is the same for both.
    if (palette.isDark)
    {
        if (on)
        {
            const int diameter = h - 2 * dotInset;
            g.setColour (colour (0));
            g.fillEllipse (circleAt (x + (w - diameter) / 2, y + dotInset, diameter));
        }
        g.setColour (colour (6));
        g.drawEllipse (darkRing, darkThickness);
        return;
    }

    const auto inset = (float) lightInset;
    drawIcon (g, getIcon (on ? Icon::toggleOn : Icon::toggleOff), shrunk (r.toFloat(), inset, inset, 2.0f * inset, 2.0f * inset), 1.0f);
    g.setColour (colour (4));
    g.drawEllipse (circleAt (x + (w - h) / 2 + lightInset, y + lightInset, juce::jmax (h - 2 * lightInset, 0)), lightThickness);
}

void VandrelLookAndFeel::drawNoteValueCell (juce::Graphics& g, juce::Rectangle<float> r, bool on,
                                            const juce::String& label, float fillLevel)
{
    // The 2 x 4 grid "1/16 1/8 1/4 1/2" over "1 2 4 8": only its outer corners are round.
    const auto cell = shrunk (r, 1.0f, 1.0f, 2.0f, 2.0f);
    juce::Path outline;
    // The four flags are top left, top right, bottom left and bottom right. They compare the
    // label's exact text, so a renamed corner cell would lose its round corner.
    outline.addRoundedRectangle (cell.getX(), cell.getY(), cell.getWidth(), cell.getHeight(),
                                 juce::jmin (7.0f, cell.getWidth() / 2.0f), juce::jmin (7.0f, cell.getHeight() / 2.0f),
                                 label == "1/16", label == "1/2", label == "1", label == "8");

    // Restores the caller's clip region on return; until then the fill, the edge and the text are
    // all held inside the outline.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outline);

    if (on)
    {
        // The level replaces the colour's alpha and is clamped first, because a value outside 0..1
        // would not fit the byte: 0.5 gives 128.
        g.setColour (colour (0).withAlpha ((juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, fillLevel) * 255.0f)));
        g.fillPath (outline);
    }

    // Stroked on the edge and clipped to the inside: only the inner half shows.
    g.setColour (palette.isDark ? colour (6) : colour (4));
    // Half of each stroke is clipped away, which leaves an edge 1.5 wide in the dark theme and
    // 2.25 in the light one.
    g.strokePath (outline, juce::PathStrokeType (palette.isDark ? 3.0f : 4.5f));

    g.setColour (palette.isDark ? (on ? juce::Colours::black : colour (7)) : colour (4));

    // Sizes come from the full cell, not the inset one: a height of 30 gives 12, and 11.2 for
    // "1/8". The kerning is tuned for single labels.
    const float h = r.getHeight();
    auto font = getMediumFont().withHeight (0.4f * h);
    if (label == "8")
        font = font.withExtraKerningFactor (-0.02f);
    else if (label == "1/8")
        font = getMediumFont().withHeight (0.4f * (h - 2.0f)).withExtraKerningFactor (0.02f);
    else if (label == "1/4" || label == "2" || label == "4")
        font = font.withExtraKerningFactor (0.0001f);
    g.setFont (font);
    g.drawText (label, shrunk (r, 3.0f, 1.0f, 2.0f, 2.0f), juce::Justification::centred, true);
}

void VandrelLookAndFeel::drawModeMenuItem (juce::Graphics& g, juce::Rectangle<float> r, bool highlighted,
                                           const juce::String& text, const juce::Font& font)
{
    // fillAll paints the whole clip region, not just r, so the caller must have clipped the
    // graphics to this item.
    if (palette.isDark)
        g.fillAll (highlighted ? colour (0) : juce::Colour (0xff5a5537));
    else
        g.fillAll (highlighted ? juce::Colour (0xffe9c949) : juce::Colour (0xffddd5af));

    g.setFont (font);
    g.setColour (palette.isDark && ! highlighted ? juce::Colour (0xffb9b7ab) : juce::Colours::black);
    g.drawText (text, r, juce::Justification::centred, true);
}

void VandrelLookAndFeel::drawLockIcon (juce::Graphics& g, juce::Rectangle<float> r, bool on)
{
    const auto which = on ? (palette.isDark ? Icon::lockOnDark : Icon::lockOnLight)
                          : (palette.isDark ? Icon::lockOffDark : Icon::lockOffLight);
    // Off asks for half opacity, but dimmedOpacity may return more so that the icon still stands
    // out from the panel.
    drawIcon (g, getIcon (which), r, on ? 1.0f : dimmedOpacity (which, surfaces().panel, 0.5f));
}

void VandrelLookAndFeel::drawSyncIcon (juce::Graphics& g, juce::Rectangle<float> r, bool on)
{
    const auto which = palette.isDark ? Icon::syncDark : Icon::syncLight;
    drawIcon (g, getIcon (which), r, on ? 1.0f : dimmedOpacity (which, surfaces().panel, 0.4f));
}

void VandrelLookAndFeel::drawTailsIcon (juce::Graphics& g, juce::Rectangle<float> r, bool on)
{
    const auto ink = colour (12);
    // The dimming goes into the tint's alpha. dimmedOpacity would measure the black of the art,
    // not the palette colour that is shown, so Contrast is asked directly and the result is not
    // cached.
    drawTinted (g, getIcon (Icon::tails), r, juce::Colours::black,
                on ? ink : ink.withAlpha (Contrast::legibleOpacity (ink, Contrast::surface (surfaces().panel), 0.4f)));
}

void VandrelLookAndFeel::drawEraseIcon (juce::Graphics& g, juce::Rectangle<float> r, bool armed)
{
    // Slot 19 is the art's own grey in both palettes built above, so the tint shows only if a
    // palette changes that slot. Once armed, the confirm picture replaces the eraser.
    if (! armed)
        drawTinted (g, getIcon (Icon::erase), r, eraseArtColour, colour (19));
    else
        drawIcon (g, getThemedIcon (Icon::confirmLight, Icon::confirmDark), shrunk (r, 0.5f, 0.5f, 1.0f, 1.0f), 1.0f);
}

void VandrelLookAndFeel::drawRandomIcon (juce::Graphics& g, juce::Rectangle<float> r)
{
    drawIcon (g, getIcon (Icon::dice), r, 1.0f);
}

void VandrelLookAndFeel::drawLogo (juce::Graphics& g, int kind, juce::Rectangle<float> r, bool hovered)
{
    // Hovering brightens the logo in both themes: slot 31 is slot 30 made brighter in the light
    // palette, whereas in the dark one slot 30 is itself lighter than slot 6. Any kind but 0 draws
    // the right-hand art.
    const auto tint = palette.isDark ? colour (hovered ? 30 : 6) : colour (hovered ? 31 : 30);
    drawTinted (g, getIcon (kind == 0 ? Icon::logoLeft : Icon::logoRight), r, logoArtColour, tint);
}

void VandrelLookAndFeel::drawPageArrow (juce::Graphics& g, juce::Rectangle<float> r, bool left, bool dimmed)
{
    // Black in both themes, and the dimmed 0.75 is used as it stands, without a contrast check.
    drawTinted (g, getIcon (left ? Icon::arrowLeft : Icon::arrowRight), r, juce::Colours::white, juce::Colours::black,
                dimmed ? 0.75f : 1.0f);
}

void VandrelLookAndFeel::drawPendulumIcon (juce::Graphics& g, juce::Rectangle<float> r, float opacity)
{
    // The caller's opacity is passed on without the contrast floor that the lock and sync icons
    // get; the loop icon below works the same way.
    drawIcon (g, getThemedIcon (Icon::pendulumLight, Icon::pendulumDark), r, opacity);
}

void VandrelLookAndFeel::drawLoopIcon (juce::Graphics& g, juce::Rectangle<float> r, float opacity)
{
    drawIcon (g, getThemedIcon (Icon::loopLight, Icon::loopDark), r, opacity);
}
