/*
 * Checks the theme colours, the icons and several drawing routines by painting into small
 * in-memory images and comparing single pixels. Each test makes its own look and feel, paints
 * through the render helper where pixels matter, and probes points chosen to lie well inside or
 * outside a shape, away from blended edges. Icons are also inspected as component trees, which
 * shows whether tinting left a lasting change in the drawable that later draws share.
 */
#include "Source/ui/VandrelLookAndFeel.h"
#include <gtest/gtest.h>
#include <set>

namespace vandrel_look_and_feel_test
{

namespace
{
using Icon = VandrelLookAndFeel::Icon;

/** A blank ARGB picture, drawn into by fn. */
template <typename Fn>
juce::Image render (int w, int h, juce::Colour background, Fn&& fn)
{
    // The software image type keeps the pixels in ordinary memory on every platform, so the probes
    // do not depend on a native graphics backend.
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    fn (g);
    return image;
}

/** The distinct colours a drawable's visible shapes fill with. */
void collectFills (const juce::Component& c, std::set<juce::uint32>& out)
{
    // Gradient and image fills are skipped along with fully transparent ones, and stroke colours
    // are not looked at. The set folds repeated colours into one entry.
    if (auto* shape = dynamic_cast<const juce::DrawableShape*> (&c))
        if (shape->getFill().isColour() && ! shape->getFill().colour.isTransparent())
            out.insert (shape->getFill().colour.getARGB());

    // Icons can nest their shapes in groups, so the whole tree is walked. Results are added to
    // `out` without clearing it; a caller reusing a set must empty it first.
    for (auto* child : c.getChildren())
        collectFills (*child, out);
}
} // namespace

//==============================================================================
TEST (VandrelLookAndFeel, PalettesHoldTheThemeTable)
{
    // index, dark, light; derived entries are listed with their computed values.
    const juce::uint32 table[32][3] = {
        { 0, 0xffead03d, 0xffead03d }, { 1, 0xffe3d996, 0xffe3d996 }, { 2, 0xffff7f91, 0xffff7f91 },
        { 3, 0xff73c0e4, 0xff73c0e4 }, { 4, 0xffe6e6e6, 0xff333333 }, { 5, 0xff282828, 0xffdfdfdf },
        { 6, 0xff808080, 0x00000000 }, { 7, 0xffbababa, 0x00000000 }, { 8, 0xffe6e6e6, 0xff333333 },
        { 9, 0xffe6e6e6, 0xff333333 }, { 10, 0xffffffff, 0xffffffff }, { 11, 0xccffffff, 0xcc000000 },
        { 12, 0xffdedede, 0xff191919 }, { 13, 0xff999999, 0xff999999 }, { 14, 0xffef8693, 0xffff7f91 },
        { 15, 0xff86bee0, 0xff73c0e4 }, { 16, 0xfffee952, 0xfffee952 }, { 17, 0xff505050, 0xffbfbfbf },
        { 18, 0xff646464, 0xff323232 }, { 19, 0xff808080, 0xff808080 }, { 20, 0xff808080, 0xff4b4b4b },
        { 21, 0xff808080, 0xff000000 }, { 22, 0xff000000, 0xff000000 }, { 23, 0xe6000000, 0xe6000000 },
        { 24, 0xff2b2b2b, 0xffdedede }, { 25, 0x00000000, 0x00000000 }, { 26, 0x00000000, 0x00000000 },
        { 27, 0xff2b2b2b, 0xffdddddd }, { 28, 0xff727272, 0xff777777 }, { 29, 0xff9a9a9a, 0xff555555 },
        { 30, 0xffd6d6d6, 0xff7a7a7a }, { 31, 0xffa4a4a4, 0xff989898 },
    };

    const auto dark = VandrelLookAndFeel::makeDarkPalette();
    const auto light = VandrelLookAndFeel::makeLightPalette();
    EXPECT_TRUE (dark.isDark);
    EXPECT_FALSE (light.isDark);

    for (const auto& row : table)
    {
        // The first column is used as the subscript, so a row is tied to its palette entry by its
        // number and not by its place in the table.
        const auto i = (size_t) row[0];
        EXPECT_EQ (dark.colours[i].getARGB(), row[1]) << "dark entry " << i;
        EXPECT_EQ (light.colours[i].getARGB(), row[2]) << "light entry " << i;
    }

    // A new look and feel starts in the light theme.
    VandrelLookAndFeel lf;
    EXPECT_FALSE (lf.palette.isDark);
    EXPECT_EQ (lf.colour (4), light.colours[4]);
}

TEST (VandrelLookAndFeel, EveryIconParsesAtItsDesignSizeInItsArtColours)
{
    struct Expected { Icon icon; float w, h; std::set<juce::uint32> fills; };
    const Expected table[] = {
        { Icon::toggleOn, 20, 20, { 0xff000000, 0xffead03d } }, { Icon::toggleOff, 20, 20, { 0xff000000 } },
        { Icon::settingsLight, 26, 26, { 0xff000000 } }, { Icon::settingsDark, 26, 26, { 0xff808080 } },
        { Icon::dragLight, 22, 22, { 0xff333333 } }, { Icon::dragDark, 22, 22, { 0xff808080 } },
        { Icon::presetLight, 22, 22, { 0xff333333 } }, { Icon::presetDark, 22, 22, { 0xff808080 } },
        { Icon::randomLight, 22, 22, { 0xff333333 } }, { Icon::randomDark, 22, 22, { 0xff808080 } },
        { Icon::lockBadgeRed, 30, 30, { 0xffff7f91 } }, { Icon::lockBadgeGreen, 30, 30, { 0xffffffff } },
        { Icon::lockOnLight, 20, 20, { 0xff333333 } }, { Icon::lockOnDark, 20, 20, { 0xffbababa } },
        { Icon::lockOffLight, 20, 20, { 0xff333333 } }, { Icon::lockOffDark, 20, 20, { 0xffbababa } },
        { Icon::randomLockOff, 30, 30, { 0xff808080 } }, { Icon::randomLockOn, 30, 30, { 0xff808080, 0xfff2f2f2 } },
        { Icon::syncLight, 24, 10, { 0xff333333 } }, { Icon::syncDark, 24, 10, { 0xffb3b3b3 } },
        { Icon::arrowLeft, 44, 44, { 0xffffffff } }, { Icon::arrowRight, 44, 44, { 0xffffffff } },
        { Icon::pingPongLight, 28, 12, { 0xff333333 } }, { Icon::pingPongDark, 28, 12, { 0xffb3b3b3 } },
        { Icon::play, 12, 12, { 0xff000000 } }, { Icon::stop, 12, 12, { 0xff000000 } },
        { Icon::dice, 30, 30, { 0xff808080 } },
        { Icon::logoLeft, 200, 55, { 0xff7a7a7a } }, { Icon::logoRight, 200, 55, { 0xff7a7a7a } },
        { Icon::resize, 3.09f, 3.11f, { 0xffffffff } },
        { Icon::erase, 25, 24, { 0xff808080 } },
        { Icon::confirmLight, 16, 16, { 0xff1f1f1f } }, { Icon::confirmDark, 16, 16, { 0xffb3b3b3 } },
        { Icon::tails, 18, 14, { 0xff000000 } },
        { Icon::pendulumLight, 24, 20, { 0xff000000 } }, { Icon::pendulumDark, 24, 20, { 0xffbababa } },
        { Icon::loopLight, 24, 20, { 0xff000000 } }, { Icon::loopDark, 24, 20, { 0xffbababa } },
    };
    // A new icon changes the count and stops the test here until the table has a row for it.
    ASSERT_EQ (std::size (table), (size_t) Icon::count);

    const VandrelLookAndFeel lf;
    for (const auto& e : table)
    {
        auto& icon = lf.getIcon (e.icon);
        // Drawing an icon into an area fits these bounds to that area, so an origin other than
        // zero or a wrong size would shift or rescale the picture everywhere it is used.
        const auto bounds = icon.getDrawableBounds();
        EXPECT_NEAR (bounds.getX(), 0.0f, 1e-4f) << (int) e.icon;
        EXPECT_NEAR (bounds.getY(), 0.0f, 1e-4f) << (int) e.icon;
        EXPECT_NEAR (bounds.getWidth(), e.w, 1e-4f) << (int) e.icon;
        EXPECT_NEAR (bounds.getHeight(), e.h, 1e-4f) << (int) e.icon;

        std::set<juce::uint32> fills;
        collectFills (icon, fills);
        // The sets must be equal, so a stray extra colour in the art fails just as a missing one
        // does.
        EXPECT_EQ (fills, e.fills) << (int) e.icon;
    }
}

TEST (VandrelLookAndFeel, TintedIconsGetTheirArtColourBack)
{
    VandrelLookAndFeel lf;
    auto& tails = lf.getIcon (Icon::tails);
    // Twice the 18 x 14 design size, so the art is scaled by exactly two and its edges fall on
    // whole pixels.
    const juce::Rectangle<float> area (0, 0, 36, 28);

    // The first bar of the tails art fills (2..8, 2..26) at this scale.
    const auto probe = [&] (auto&& draw) { return render (36, 28, juce::Colours::white, draw).getPixelAt (5, 14); };

    // The order of these three draws is the test. Tinting looks for black in the art; had the red
    // draw left red behind, the blue draw would find no black to replace and the probe would still
    // be red. The untinted draw then shows that the blue one restored the art as well.
    const auto red = probe ([&] (juce::Graphics& g) { VandrelLookAndFeel::drawTinted (g, tails, area, juce::Colours::black, juce::Colours::red); });
    const auto blue = probe ([&] (juce::Graphics& g) { VandrelLookAndFeel::drawTinted (g, tails, area, juce::Colours::black, juce::Colours::blue); });
    const auto plain = probe ([&] (juce::Graphics& g) { tails.drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f); });
    EXPECT_EQ (red, juce::Colours::red);
    EXPECT_EQ (blue, juce::Colours::blue);
    EXPECT_EQ (plain, juce::Colours::black);

    // The routines restore too: the logo in both themes, then drawn untinted.
    std::set<juce::uint32> fills;
    // Going dark, light and dark again on one look and feel reuses the same drawables, so a colour
    // left over from one theme would carry into the next and show in the final fills.
    for (auto dark : { true, false, true })
    {
        lf.palette = dark ? VandrelLookAndFeel::makeDarkPalette() : VandrelLookAndFeel::makeLightPalette();
        render (200, 55, juce::Colours::white, [&] (juce::Graphics& g) {
            lf.drawLogo (g, 0, { 0, 0, 200, 55 }, true);
            lf.drawTailsIcon (g, { 0, 0, 18, 14 }, false);
        });
    }
    collectFills (lf.getIcon (Icon::logoLeft), fills);
    EXPECT_EQ (fills, std::set<juce::uint32> { 0xff7a7a7au });
    // collectFills only adds, so without this the logo's grey would still be in the set when the
    // tails are compared.
    fills.clear();
    collectFills (tails, fills);
    EXPECT_EQ (fills, std::set<juce::uint32> { 0xff000000u });
}

TEST (VandrelLookAndFeel, ScrollBarThumbOfEightPixelsOrLessDrawsNothing)
{
    VandrelLookAndFeel lf;
    juce::ScrollBar bar (true);
    const auto accent = lf.colour (0);

    // With the thumb starting at row 20, a size of 40 leaves 40 - 8 = 32 painted rows from row 24
    // to 55. A size of 9 leaves a single row, and 8 or less leaves none.
    struct Case { int thumbSize; bool over; int firstRow, rows; };
    // The thumb keeps 3 + 1 pixels clear at its top and 3 + 1 at its bottom.
    for (const auto& c : { Case { 8, false, 0, 0 }, Case { 3, false, 0, 0 }, Case { 9, false, 24, 1 }, Case { 40, true, 24, 32 } })
    {
        const auto image = render (12, 100, juce::Colours::transparentBlack, [&] (juce::Graphics& g) {
            lf.drawScrollbar (g, bar, 0, 0, 12, 100, true, 20, c.thumbSize, c.over, false);
        });

        int rows = 0, first = -1;
        for (int y = 0; y < 100; ++y)
            if (image.getPixelAt (4, y).getAlpha() > 0)
            {
                ++rows;
                // Keeps the first painted row: -1 means none found yet, and later rows leave the
                // value alone.
                first = first < 0 ? y : first;
            }
        EXPECT_EQ (rows, c.rows) << c.thumbSize;
        // Position and colour are compared for the tall thumb alone; the one-row thumb is judged
        // by its row count. The colour probe sits at 24 + 16 = row 40, far from both rounded ends.
        if (c.rows > 8)
        {
            EXPECT_EQ (first, c.firstRow) << c.thumbSize;
            EXPECT_EQ (image.getPixelAt (4, c.firstRow + c.rows / 2), c.over ? accent.brighter (0.3f) : accent);
            EXPECT_EQ (image.getPixelAt (11, c.firstRow + c.rows / 2).getAlpha(), 0); // width - 3 - 2 wide, from x + 1
        }
    }
}

TEST (VandrelLookAndFeel, NoteValueCellClampsItsFillAndRoundsOnlyTheGridCorners)
{
    VandrelLookAndFeel lf;
    lf.palette = VandrelLookAndFeel::makeDarkPalette();
    const auto background = juce::Colour (0xff102030);
    // Paints a fresh cell for each call over a background unlike the fill, so whatever a pixel
    // shows comes from that one draw.
    const auto cell = [&] (const juce::String& label, bool on, float fill) {
        return render (60, 40, background, [&] (juce::Graphics& g) { lf.drawNoteValueCell (g, { 0, 0, 60, 40 }, on, label, fill); });
    };

    // A point inside the cell, clear of the border and the label.
    EXPECT_EQ (cell ("2", true, 1.7f).getPixelAt (6, 33), lf.colour (0));
    EXPECT_EQ (cell ("2", true, -0.4f).getPixelAt (6, 33), background);
    EXPECT_EQ (cell ("2", false, 1.0f).getPixelAt (6, 33), background);
    // The fill works as opacity, not as a height: 0.5 of 255 rounds to an alpha of 128, blended
    // over the background.
    EXPECT_EQ (cell ("2", true, 0.5f).getPixelAt (6, 33), background.overlaidWith (lf.colour (0).withAlpha ((juce::uint8) 128)));

    // Which corner of the cell is round: top-left, top-right, bottom-left, bottom-right.
    const juce::Point<int> corners[] = { { 1, 1 }, { 58, 1 }, { 1, 38 }, { 58, 38 } };
    // The number is an index into `corners`, tied to the label alone. With -1 no index matches, so
    // all four corners must be square and show the border colour.
    const std::pair<const char*, int> rounded[] = { { "1/16", 0 }, { "1/2", 1 }, { "1", 2 }, { "8", 3 }, { "1/8", -1 }, { "4", -1 } };
    for (const auto& [label, roundCorner] : rounded)
    {
        const auto image = cell (label, true, 1.0f);
        for (int i = 0; i < 4; ++i)
        {
            const auto pixel = image.getPixelAt (corners[i].x, corners[i].y);
            // Rounding cuts this pixel off and leaves the background, while a square corner has
            // the border passing through it.
            if (i == roundCorner)
                EXPECT_EQ (pixel, background) << label << " corner " << i;
            else
                EXPECT_EQ (pixel, lf.colour (6)) << label << " corner " << i; // the border's inner half
        }
    }
}

TEST (VandrelLookAndFeel, EmptySlotLabelShowsPlusOrMinus)
{
    VandrelLookAndFeel lf;
    const auto ink = lf.colour (4);
    const auto label = [&] (bool open) {
        return render (40, 40, juce::Colours::white, [&] (juce::Graphics& g) { lf.drawEffectSlotLabel (g, { 0, 0, 40, 40 }, {}, open); });
    };

    // Area (5, -1, 38, 40): arms of 30 x 6 centred on (24, 19).
    const auto plus = label (false), minus = label (true);
    EXPECT_EQ (plus.getPixelAt (12, 19), ink);
    EXPECT_EQ (plus.getPixelAt (24, 8), ink);
    EXPECT_EQ (plus.getPixelAt (12, 8), juce::Colours::white);
    EXPECT_EQ (minus.getPixelAt (12, 19), ink);
    EXPECT_EQ (minus.getPixelAt (24, 8), juce::Colours::white);
    EXPECT_EQ (minus.getPixelAt (24, 30), juce::Colours::white);
}

} // namespace vandrel_look_and_feel_test
