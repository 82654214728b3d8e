/*
 * Supplies the preset library's look: two complete palettes, tinted SVG icons, a few hand-drawn
 * controls and two fonts. Each palette maker starts from one shared table and adds the colours
 * that differ by theme. Icons are parsed once, by the look and feel's constructor, and recoloured
 * in place for a single draw, so drawing one changes shared state for a moment. Icon and font data
 * come from getPresetArt(), which therefore has to be able to deliver before the first look and
 * feel or font is made.
 */
#include "PresetManagerLookAndFeel.h"
#include "PresetArt.h"

namespace PresetManager
{

std::array<juce::Colour, 23> Palette::defaultColours()
{
    std::array<juce::Colour, 23> c {};
    c[17] = juce::Colour (0xff8b8b8b);
    c[18] = juce::Colour (0xffffffff);
    c[19] = juce::Colour (0xff242424);
    return c;
}

namespace
{
    /** The colours both themes share; the makers fill in the rest. */
    Palette makeCommonPalette (bool dark)
    {
        Palette p;
        p.isDark = dark;
        // Thirteen of the 23 entries. The ten left out (1, 6, 8, 9, 12, 13, 14, 20, 21, 22) must
        // be set by both makers, or they stay transparent black and whatever uses them disappears.
        const std::initializer_list<std::pair<int, juce::uint32>> shared {
            { 0, 0xffffffff }, { 2, 0xff999999 }, { 3, 0xff7afcb7 }, { 4, 0xffff77bd }, { 5, 0xfffee952 },
            { 7, 0xff808080 }, { 10, 0xff000000 }, { 11, 0xe6000000 }, { 15, 0xff343434 }, { 16, 0xff4d4d4d },
            { 17, 0xff8b8b8b }, { 18, 0xffffffff }, { 19, 0xff242424 } };
        for (const auto& [index, argb] : shared)
            p.colours[(size_t) index] = juce::Colour (argb);
        return p;
    }
}

Palette makeDarkPalette()
{
    auto p = makeCommonPalette (true);
    auto& c = p.colours;
    c[1] = juce::Colour (0xffdedede);
    c[6] = juce::Colour (0xff646464);
    c[8] = juce::Colour (0xff808080);
    c[9] = juce::Colour (0xff808080);
    c[12] = juce::Colour (0xff2b2b2b);
    c[13] = juce::Colour (0xff727272);
    c[14] = juce::Colour (0xffffffff);
    c[20] = juce::Colour (0xffd6d6d6);
    c[21] = juce::Colour (0xffd6d6d6);
    // Derived from entry 20, so it has to follow that assignment: each channel is divided by 1.3,
    // and d6 (214) becomes a4 (164).
    c[22] = c[20].darker (0.3f);
    return p;
}

Palette makeLightPalette()
{
    auto p = makeCommonPalette (false);
    auto& c = p.colours;
    c[1] = juce::Colour (0xff191919);
    c[6] = juce::Colour (0xff323232);
    // Divides each channel by 1.7: 80 (128) becomes 4b (75).
    c[8] = juce::Colour (0xff808080).darker (0.7f);
    c[9] = juce::Colour (0xff000000);
    c[12] = juce::Colour (0xffdddddd);
    c[13] = juce::Colour (0xff777777);
    c[14] = juce::Colour (0xff000000);
    c[20] = juce::Colour (0xff7a7a7a);
    c[21] = juce::Colour (0xff3e3e3e);
    // The light theme moves towards white instead: the distance to 255 is divided by 1.3, so 7a
    // (122) becomes 98 (152). Entry 20 must already be set.
    c[22] = c[20].brighter (0.3f);
    return p;
}

//==============================================================================
PresetManagerLookAndFeel::PresetManagerLookAndFeel()
    : saveIcon (makeDrawable ("pm-save.svg")),
      loadIcon (makeDrawable ("pm-load.svg")),
      nextIcon (makeDrawable ("pm-next.svg")),
      previousIcon (makeDrawable ("pm-previous.svg")),
      closeIcon (makeDrawable ("pm-close.svg")),
      createIcon (makeDrawable ("pm-create.svg")),
      shopIcon (makeDrawable ("pm-shop.svg")),
      searchIcon (makeDrawable ("pm-search.svg")),
      diskIcon (makeDrawable ("pm-disk.svg")),
      trashIcon (makeDrawable ("pm-trash.svg")),
      randomIcon (makeDrawable ("pm-random.svg")),
      menuIcon (makeDrawable ("pm-menu.svg"))
{
}

PresetManagerLookAndFeel::~PresetManagerLookAndFeel() = default;

std::unique_ptr<juce::Drawable> PresetManagerLookAndFeel::makeDrawable (const juce::String& svgFileName)
{
    // Text that is no XML and XML that gives no drawable both fall through to the empty composite
    // below, so callers can dereference the result unchecked.
    if (const auto svg = juce::parseXML (getPresetArt().getSvgText (svgFileName)))
        if (auto drawable = juce::Drawable::createFromSVG (*svg))
            return drawable;

    // A missing file must not leave a null icon for every paint to check.
    jassertfalse;
    return std::make_unique<juce::DrawableComposite>();
}

void PresetManagerLookAndFeel::drawTinted (juce::Graphics& g, juce::Drawable& drawable, juce::Rectangle<float> area,
                                           juce::Colour artColour, juce::Colour tint,
                                           juce::RectanglePlacement placement, float opacity)
{
    // The swap alters the drawable itself, so it has to be undone after the draw or the next call
    // would no longer find artColour. Undoing matches by colour too: art that already holds the
    // tint elsewhere would come back as artColour.
    drawable.replaceColour (artColour, tint);
    drawable.drawWithin (g, area, placement, opacity);
    drawable.replaceColour (tint, artColour);
}

//==============================================================================
void PresetManagerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int, int width, int,
                                              bool, int thumbStartPosition, int thumbSize, bool isMouseOver, bool)
{
    // The thumb keeps 3 pixels clear at either end and at the right, then 1 all
    // round, whatever the orientation: a thumb under 6 pixels has nothing left.
    const int top = juce::jmin (thumbSize, 3);
    const int bottom = juce::jmin (thumbSize - top, 3);
    const int right = juce::jmin (width, 3);
    // A 20 pixel thumb at 0 in a bar 10 wide gives x + 1, y 4, width 5 and height 12. From 8
    // pixels down the height is 0, and jmax keeps it from going negative.
    const juce::Rectangle<int> thumb (x + 1, thumbStartPosition + top + 1,
                                      juce::jmax (width - right - 2, 0), juce::jmax (thumbSize - top - bottom - 2, 0));

    g.setColour (isMouseOver ? colour (5).brighter (0.3f) : colour (5));
    g.fillRoundedRectangle (thumb.toFloat(), 4.0f);
}

void PresetManagerLookAndFeel::drawEmptyColourSwatch (juce::Graphics& g, juce::Rectangle<int> bounds, bool mouseOver, bool active)
{
    const auto c = (! active || mouseOver) ? juce::Colours::white : colour (17);
    g.setColour (c);
    g.fillEllipse (bounds.toFloat());
    g.setColour (juce::Colours::black);
    // Taking 4 pixels off each side leaves the first disc visible as a ring.
    g.fillEllipse (bounds.reduced (4).toFloat());

    const auto w = (float) bounds.getWidth(), h = (float) bounds.getHeight();
    g.setColour (c);
    // The slash is measured from 0,0 and not from the bounds' position, so bounds must start at
    // the origin. At 16 by 16 it runs from (5, 12) to (12, 3).
    g.drawLine (5.0f, juce::jmax (h - 4.0f, 0.0f), juce::jmax (w - 4.0f, 0.0f), 3.0f, 3.0f);
}

void PresetManagerLookAndFeel::drawShopButton (juce::Graphics& g, juce::Rectangle<int> bounds, bool highlighted, bool accent)
{
    const juce::Colour green (0xff65ff82);
    juce::Colour tint;
    if (accent)
        tint = highlighted ? green.brighter (0.33f) : green;
    else
        tint = juce::Colour (palette.isDark ? 0xffe6e6e6 : 0xff333333).withAlpha (highlighted ? (juce::uint8) 128 : (juce::uint8) 255);

    // Without accent, highlighting halves the opacity (128 of 255) rather than changing the shade.
    drawTinted (g, *shopIcon, bounds.toFloat(), juce::Colours::white, tint);
}

//==============================================================================
namespace
{
    juce::Font makePresetFont (const juce::MemoryBlock& typefaceData)
    {
        // Without the editor's art (a test of one widget) the default face stands in.
        auto typeface = typefaceData.isEmpty() ? nullptr
                                               : juce::Typeface::createSystemTypefaceFor (typefaceData.getData(), typefaceData.getSize());
        // A null typeface also covers data the system refuses. The kerning is a share of the font
        // height: at height 20 it adds half a pixel per letter.
        return (typeface != nullptr ? juce::Font (typeface) : juce::Font()).withExtraKerningFactor (0.025f);
    }
}

// Function-local statics: made once, also when two editors ask at the same moment.
const juce::Font& getPresetMediumFont()
{
    // The art is read on the first call only; if it is empty then, the default face stays for the
    // rest of the process.
    static const juce::Font font = makePresetFont (getPresetArt().getMediumTypefaceData());
    return font;
}

const juce::Font& getPresetRegularFont()
{
    static const juce::Font font = makePresetFont (getPresetArt().getRegularTypefaceData());
    return font;
}

} // namespace PresetManager
