// A contact sheet of the editor's art for a person to look at, not a check:
// disabled by default, run with
//   vandrel_tests --gtest_also_run_disabled_tests --gtest_filter='EditorArt.DISABLED_*'
// It writes PNG files into the folder named by VANDREL_CONTACT_SHEET_DIR, or
// into "contact-sheet" below the working folder (the build tree).
#include "ContactSheet.h"
#include "Source/ui/EditorResources.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include <gtest/gtest.h>

namespace editor_art_contact_sheet
{

namespace
{
using Icon = VandrelLookAndFeel::Icon;

using contactsheet::save;

/** One theme's column: every icon of the theme at 3x, then the drawing routines. */
void drawTheme (juce::Graphics& g, VandrelLookAndFeel& lf, bool dark, juce::Rectangle<int> area)
{
    // One look-and-feel object serves both columns, so the palette is set before anything is
    // drawn; without this the second column would keep the colours of the first.
    lf.palette = dark ? VandrelLookAndFeel::makeDarkPalette() : VandrelLookAndFeel::makeLightPalette();
    g.setColour (dark ? juce::Colour (0xff1a1a1a) : juce::Colour (0xffe4e4e4));
    g.fillRect (area);

    // Icons that come in a dark and a light variant are chosen by the flag; the entries without a
    // choice appear unchanged in both columns, so they can be judged against either background.
    const Icon themed[] = {
        dark ? Icon::settingsDark : Icon::settingsLight, dark ? Icon::dragDark : Icon::dragLight,
        dark ? Icon::presetDark : Icon::presetLight, dark ? Icon::randomDark : Icon::randomLight,
        Icon::lockBadgeRed, Icon::lockBadgeGreen, dark ? Icon::lockOnDark : Icon::lockOnLight,
        dark ? Icon::lockOffDark : Icon::lockOffLight, Icon::randomLockOff, Icon::randomLockOn,
        dark ? Icon::syncDark : Icon::syncLight, dark ? Icon::pingPongDark : Icon::pingPongLight,
        Icon::dice, Icon::erase, dark ? Icon::confirmDark : Icon::confirmLight,
        dark ? Icon::pendulumDark : Icon::pendulumLight, dark ? Icon::loopDark : Icon::loopLight,
        Icon::toggleOn, Icon::toggleOff, Icon::play, Icon::stop,
    };

    // The pen starts 10 pixels inside the column; x and y hold the top left corner of the next
    // icon.
    int x = area.getX() + 10, y = area.getY() + 10;
    for (auto icon : themed)
    {
        auto& d = lf.getIcon (icon);
        const auto b = d.getDrawableBounds();
        // The cell takes the drawable's own proportions, so fitting the icon into it scales by
        // exactly 3 with no margin: a 20 by 24 drawing gets a 60 by 72 cell.
        const juce::Rectangle<float> cell ((float) x, (float) y, b.getWidth() * 3.0f, b.getHeight() * 3.0f);
        g.setColour (juce::Colours::grey.withAlpha (0.25f));
        // The frame lies one pixel outside the cell, so it shows the drawable's bounds without
        // covering the art.
        g.drawRect (cell.expanded (1.0f), 1.0f);
        d.drawWithin (g, cell, juce::RectanglePlacement::centred, 1.0f);
        x += (int) cell.getWidth() + 14;
        // The test runs after the pen has moved on, so it decides where the next icon goes. In the
        // column from 0 to 900 an icon starts at 760 at the latest, which leaves 140 pixels,
        // enough for art up to 46 units wide at 3x. The row step of 104 likewise has room for art
        // up to 34 units high.
        if (x > area.getRight() - 140)
        {
            x = area.getX() + 10;
            y += 104;
        }
    }

    // Steps below the last icon row. With the rows that follow, the column ends at 374 plus 104
    // for each wrap, so two wraps end at 582 and a third would run past the sheet's height of 640.
    y += 110;
    // Each call hands out the next full-width strip, inset by 10 on both sides, and moves y past
    // it plus a gap of 12. The calls therefore have to stay in top-to-bottom order.
    auto row = [&] (int h) { auto r = juce::Rectangle<int> (area.getX() + 10, y, area.getWidth() - 20, h); y += h + 12; return r; };

    auto r = row (60);
    lf.drawLogo (g, 0, r.removeFromLeft (200).toFloat(), false);
    lf.drawLogo (g, 1, r.removeFromLeft (200).toFloat(), false);
    lf.drawLogo (g, 0, r.removeFromLeft (200).toFloat(), true);

    // Taking a new strip drops what was left of the old one. Each removeFromLeft below shrinks r,
    // so the order of the calls is the order on the sheet; together they use 670 of the strip's
    // 880 pixels.
    r = row (44);
    lf.drawRoundToggle (g, r.removeFromLeft (44), true);
    lf.drawRoundToggle (g, r.removeFromLeft (44), false);
    // The small toggles are centred in the 44 pixel strip, 10 pixels from its top and bottom.
    lf.drawRoundToggleSmall (g, r.removeFromLeft (24).withSizeKeepingCentre (24, 24), true);
    lf.drawRoundToggleSmall (g, r.removeFromLeft (24).withSizeKeepingCentre (24, 24), false);
    r.removeFromLeft (10);
    lf.drawCircleToggle (g, r.removeFromLeft (30).toFloat().withSizeKeepingCentre (24, 24), true);
    lf.drawCircleToggle (g, r.removeFromLeft (30).toFloat().withSizeKeepingCentre (24, 24), false);
    lf.drawLockIcon (g, r.removeFromLeft (30).toFloat(), true);
    lf.drawLockIcon (g, r.removeFromLeft (30).toFloat(), false);
    lf.drawSyncIcon (g, r.removeFromLeft (40).toFloat(), true);
    lf.drawSyncIcon (g, r.removeFromLeft (40).toFloat(), false);
    lf.drawTailsIcon (g, r.removeFromLeft (30).toFloat(), true);
    lf.drawTailsIcon (g, r.removeFromLeft (30).toFloat(), false);
    lf.drawEraseIcon (g, r.removeFromLeft (36).toFloat(), false);
    lf.drawEraseIcon (g, r.removeFromLeft (36).toFloat(), true);
    lf.drawRandomIcon (g, r.removeFromLeft (36).toFloat());
    lf.drawPageArrow (g, r.removeFromLeft (48).toFloat(), true, false);
    lf.drawPageArrow (g, r.removeFromLeft (48).toFloat(), false, true);
    lf.drawPendulumIcon (g, r.removeFromLeft (30).toFloat(), 1.0f);
    lf.drawLoopIcon (g, r.removeFromLeft (30).toFloat(), 0.5f);

    r = row (84);
    const char* labels[] = { "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8" };
    // Four columns by two rows of 56 by 42 cells, which fill the strip's height of 84. Cell 5,
    // labelled "2", lands in column 1 of row 1. Cells 2 and 5 both get the flag, but only cell 2
    // gets the full 1.0, so the two values can be compared apart.
    for (int i = 0; i < 8; ++i)
        lf.drawNoteValueCell (g, juce::Rectangle<int> (r.getX() + 56 * (i % 4), r.getY() + 42 * (i / 4), 56, 42).toFloat(),
                              i == 2 || i == 5, labels[i], i == 2 ? 1.0f : 0.45f);
    // The grid was placed from r's corner without shrinking r, so its 224 pixels are taken off
    // here, plus a gap of 16.
    r.removeFromLeft (240);
    lf.drawEffectSlotLabel (g, r.removeFromLeft (40).removeFromTop (30).toFloat(), {}, false);
    lf.drawEffectSlotLabel (g, r.removeFromLeft (40).removeFromTop (30).toFloat(), {}, true);
    lf.drawEffectSlotLabel (g, r.removeFromLeft (160).removeFromTop (30).toFloat(), "Delay", false);
    for (auto highlighted : { true, false })
    {
        // The menu item fills its whole clip, as a button's paint has it.
        const auto item = r.removeFromLeft (160).removeFromTop (40);
        // Restores the clip at the end of each pass. Clips only ever shrink, so without it the
        // second item, which lies to the right of the first, would be clipped away entirely.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (item);
        lf.drawModeMenuItem (g, item.toFloat(), highlighted, "Sequencer", getMediumFont().withHeight (20.0f));
    }

    r = row (30);
    g.setColour (lf.colour (11));
    g.setFont (getMediumFont().withHeight (27.0f));
    g.drawText ("Macro", r.removeFromLeft (200), juce::Justification::centredLeft);
    g.setColour (lf.colour (12));
    g.setFont (getRegularFont().withHeight (18.0f));
    g.drawText ("Mix 100 %   Output 0.0 dB", r, juce::Justification::centredLeft);
}
} // namespace

TEST (EditorArt, DISABLED_WritesContactSheet)
{
    VandrelLookAndFeel lf;
    juce::Image sheet (juce::Image::ARGB, 1800, 640, true);
    {
        juce::Graphics g (sheet);
        drawTheme (g, lf, false, { 0, 0, 900, 640 });
        drawTheme (g, lf, true, { 900, 0, 900, 640 });
    }
    save (sheet, "icons.png");

    // The wordmark and the header art large, to judge their shapes.
    juce::Image marks (juce::Image::ARGB, 1600, 480, true);
    {
        juce::Graphics g (marks);
        g.fillAll (juce::Colour (0xffe4e4e4));
        // The dark column was drawn last and left its palette in lf, so the light one has to be
        // set again for this light sheet.
        lf.palette = VandrelLookAndFeel::makeLightPalette();
        lf.drawLogo (g, 0, { 0, 0, 800, 220 }, false);
        lf.drawLogo (g, 1, { 800, 0, 800, 220 }, false);
        auto bypass = juce::Drawable::createFromSVG (*juce::parseXML (EditorResources::getBypassArtSvg()));
        juce::Graphics::ScopedSaveState state (g);
        // Keeps the enlarged art in the lower half, off the logos above.
        g.reduceClipRegion (0, 240, 1600, 240);
        // Scales first and then moves, so the art's point (793, 430) lands at (800, 360), the
        // middle of the clipped strip. The strip then shows the art from 393 to 1193 across and
        // from 370 to 490 down.
        bypass->draw (g, 1.0f, juce::AffineTransform::scale (2.0f).translated (-793.0f * 2.0f + 800.0f, -430.0f * 2.0f + 360.0f));
    }
    save (marks, "marks.png");

    // Film-strip frames 0, 63 and 127 of both themes, over their backgrounds' colour.
    juce::Image frames (juce::Image::ARGB, 3 * 288, 2 * 288, true);
    {
        juce::Graphics g (frames);
        for (int t = 0; t < 2; ++t)
        {
            const auto strip = EditorResources::getMacroFilmStrip (t == 1);
            const auto background = EditorResources::getBackground (t == 1);
            for (int i = 0; i < 3; ++i)
            {
                const int frame = i == 0 ? 0 : (i == 1 ? 63 : 127);
                // The source square is the one the knob covers in the whole-editor picture below,
                // so each frame is seen over the background it really sits on. It is drawn first,
                // to show through wherever the frame is transparent.
                g.drawImage (background, i * 288, t * 288, 288, 288, 72, 149, 288, 288);
                // Frames are stacked downwards, 288 pixels each: frame 63 starts at 18144 and
                // frame 127 at 36576, so the strip has to be at least 36864 pixels high.
                g.drawImage (strip, i * 288, t * 288, 288, 288, 0, frame * 288, 288, 288);
            }
        }
    }
    save (frames, "knob-frames.png");

    // The whole editor as far as the art goes: background, knob, logos, titles.
    for (auto dark : { false, true })
    {
        // The palette and the flag passed to the resource getters are separate, and both have to
        // name the same theme or the drawn icons and the background would not match.
        lf.palette = dark ? VandrelLookAndFeel::makeDarkPalette() : VandrelLookAndFeel::makeLightPalette();
        juce::Image editor (juce::Image::ARGB, 1586, 1020, true);
        juce::Graphics g (editor);
        g.drawImageAt (EditorResources::getBackground (dark), 0, 0);
        g.drawImage (EditorResources::getMacroFilmStrip (dark), 72, 149, 288, 288, 0, 80 * 288, 288, 288);
        juce::Drawable::createFromSVG (*juce::parseXML (EditorResources::getFooterLogoSvg (dark)))
            ->drawWithin (g, { 728, 945, 152, 36 }, juce::RectanglePlacement::centred, 1.0f);
        lf.drawLogo (g, 0, { 60, 0, 200, 55 }, false);
        lf.drawLogo (g, 1, { 1300, 0, 200, 55 }, false);
        lf.drawRandomIcon (g, { 1200, 12, 30, 30 });
        lf.drawEraseIcon (g, { 1250, 15, 25, 24 }, false);
        lf.getThemedIcon (Icon::settingsLight, Icon::settingsDark).drawWithin (g, { 30, 18, 24, 24 }, juce::RectanglePlacement::centred, 1.0f);
        g.setColour (lf.colour (11));
        g.setFont (getMediumFont().withHeight (27.0f));
        // The title's box is centred on 217, within a pixel of the knob's centre at 216, and ends
        // at 128, above the knob's top at 149.
        g.drawText ("Macro", juce::Rectangle<int> (52, 101, 330, 27), juce::Justification::centred);
        save (editor, dark ? "editor-dark.png" : "editor-light.png");

        if (dark)
        {
            // Drawn over the finished dark editor, so this has to stay after the save above, or
            // the overlay would end up in editor-dark.png too. The art is stretched over the whole
            // picture, whatever its own proportions.
            juce::Drawable::createFromSVG (*juce::parseXML (EditorResources::getBypassArtSvg()))
                ->drawWithin (g, { 0, 0, 1586, 1020 }, juce::RectanglePlacement::stretchToFit, 1.0f);
            save (editor, "bypass.png");
        }
    }
}

} // namespace editor_art_contact_sheet
