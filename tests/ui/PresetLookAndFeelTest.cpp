/*
 * Checks the preset browser's look and feel and its small widgets by drawing them into off-screen
 * images and comparing single pixels or counts of pixels with palette colours. One group of tests
 * calls the drawing methods directly on a black image; the other puts real buttons under a host
 * component that supplies the look and feel, then takes a snapshot. The palette test pins the
 * colour table, and later tests look colours up by the same indices. The button test also writes
 * its snapshots to a picture sheet for viewing by eye.
 */
#include "PresetManager/PresetButtons.h"
#include "PresetManager/PresetLabels.h"
#include "ContactSheet.h"
#include "UiTestSupport.h"
#include <gtest/gtest.h>
#include <set>

namespace preset_look_and_feel_test
{

using namespace PresetManager;
// The editor's own arrow button of that name may share the translation unit.
using ::PresetManager::LeftRightButton;

namespace
{
/** The distinct colours of a drawable's visible fills and strokes. */
void collectColours (const juce::Component& c, std::set<juce::uint32>& out)
{
    // Drawables are components, so a composite icon is walked through its children; nodes that are
    // not shapes add nothing themselves but are still descended into.
    if (auto* shape = dynamic_cast<const juce::DrawableShape*> (&c))
    {
        // A shape keeps a stroke fill even when its stroke has no width. Transparent black stands
        // in for it then, and the filter below drops that, so only colours that really show are
        // collected.
        const auto stroked = shape->getStrokeType().getStrokeThickness() > 0.0f;
        for (const auto& fill : { shape->getFill(), stroked ? shape->getStrokeFill() : juce::FillType (juce::Colours::transparentBlack) })
            if (fill.isColour() && ! fill.colour.isTransparent())
                out.insert (fill.colour.getARGB());
    }
    for (auto* child : c.getChildren())
        collectColours (*child, out);
}

std::set<juce::uint32> coloursOf (const juce::Drawable& d)
{
    std::set<juce::uint32> out;
    collectColours (d, out);
    return out;
}

/** A component holding the preset look and feel, so children find it as their parent's. */
struct Host : juce::Component
{
    // The child is only referenced, so it must outlive the host: callers declare it first or keep
    // it in a longer-lived container.
    explicit Host (juce::Component& child, int w, int h)
    {
        setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (child);
        setBounds (0, 0, w, h);
        child.setBounds (0, 0, w, h);
    }
    // The lookAndFeel member is destroyed before the Component base, so the pointer to it is
    // cleared here; JUCE asserts when a look and feel dies while a component still uses it.
    ~Host() override { setLookAndFeel (nullptr); }

    // A background no palette colour has, so probes see only what the child drew.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff203040)); }

    // Tests may swap its palette after construction, since the colours are read when the child
    // paints, not when it is added.
    PresetManagerLookAndFeel lookAndFeel;
};

// Opaque black means "nothing drawn here" to the tests that probe these images. The software image
// type keeps the pixels in memory, independent of the platform's native renderer.
juce::Image blank (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics (image).fillAll (juce::Colours::black);
    return image;
}
} // namespace

//==============================================================================
TEST (PresetLookAndFeel, PalettesHoldTheThemeTable)
{
    // index, dark, light; the derived entries (8 light, 22) with their computed values.
    const juce::uint32 table[23][3] = {
        { 0, 0xffffffff, 0xffffffff }, { 1, 0xffdedede, 0xff191919 }, { 2, 0xff999999, 0xff999999 },
        { 3, 0xff7afcb7, 0xff7afcb7 }, { 4, 0xffff77bd, 0xffff77bd }, { 5, 0xfffee952, 0xfffee952 },
        { 6, 0xff646464, 0xff323232 }, { 7, 0xff808080, 0xff808080 }, { 8, 0xff808080, 0xff4b4b4b },
        { 9, 0xff808080, 0xff000000 }, { 10, 0xff000000, 0xff000000 }, { 11, 0xe6000000, 0xe6000000 },
        { 12, 0xff2b2b2b, 0xffdddddd }, { 13, 0xff727272, 0xff777777 }, { 14, 0xffffffff, 0xff000000 },
        { 15, 0xff343434, 0xff343434 }, { 16, 0xff4d4d4d, 0xff4d4d4d }, { 17, 0xff8b8b8b, 0xff8b8b8b },
        { 18, 0xffffffff, 0xffffffff }, { 19, 0xff242424, 0xff242424 }, { 20, 0xffd6d6d6, 0xff7a7a7a },
        { 21, 0xffd6d6d6, 0xff3e3e3e }, { 22, 0xffa4a4a4, 0xff989898 },
    };

    const auto dark = makeDarkPalette();
    const auto light = makeLightPalette();
    EXPECT_TRUE (dark.isDark);
    EXPECT_FALSE (light.isDark);
    for (const auto& row : table)
    {
        // The first column is the index itself, so a failure names the palette entry rather than
        // the table row.
        EXPECT_EQ (dark.colours[row[0]].getARGB(), row[1]) << "dark " << row[0];
        EXPECT_EQ (light.colours[row[0]].getARGB(), row[2]) << "light " << row[0];
    }

    // An unfilled record: transparent but for 17, 18 and 19.
    const Palette unfilled;
    for (size_t i = 0; i < 23; ++i)
    {
        // The three exceptions hold the same values as rows 17 to 19 of the table, which are equal
        // in both themes; 0 is fully transparent black.
        const auto expected = i == 17 ? 0xff8b8b8bu : i == 18 ? 0xffffffffu : i == 19 ? 0xff242424u : 0u;
        EXPECT_EQ (unfilled.colours[i].getARGB(), expected) << i;
    }
}

TEST (PresetLookAndFeel, StartsLightAndIconsHoldOnlyTheirTintColour)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PresetManagerLookAndFeel lf;
    EXPECT_FALSE (lf.palette.isDark);
    // Entry 14 tells the themes apart: black in the light palette, white in the dark one.
    EXPECT_EQ (lf.colour (14), juce::Colour (0xff000000));

    const std::set<juce::uint32> white { 0xffffffff }, grey { 0xff808080 };
    // The list holds addresses of the icon members, so the first star gives the member and the
    // second the drawable it holds.
    for (auto* icon : { &lf.saveIcon, &lf.loadIcon, &lf.closeIcon, &lf.createIcon, &lf.shopIcon, &lf.searchIcon,
                        &lf.diskIcon, &lf.trashIcon, &lf.randomIcon, &lf.menuIcon })
        EXPECT_EQ (coloursOf (**icon), white);

    // The triangles are tinted by replacing their grey; they come back grey.
    for (auto* icon : { &lf.nextIcon, &lf.previousIcon })
    {
        EXPECT_EQ (coloursOf (**icon), grey);
        auto image = blank (18, 20);
        juce::Graphics g (image);
        // Tinting swaps colours in the shared drawable itself, so the grey must be put back after
        // drawing, or the next tint would find nothing to replace. The colours are collected again
        // below to prove it.
        PresetManagerLookAndFeel::drawTinted (g, **icon, { 0.0f, 0.0f, 18.0f, 20.0f },
                                              juce::Colour (PresetManagerLookAndFeel::triangleArt), juce::Colours::red);
        EXPECT_EQ (image.getPixelAt (9, 10), juce::Colours::red);
        EXPECT_EQ (coloursOf (**icon), grey);
    }
}

TEST (PresetLookAndFeel, ScrollbarDrawsOnlyAYellowThumbAndNothingBelowSixPixels)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (const bool dark : { false, true })
    {
        PresetManagerLookAndFeel lf;
        lf.palette = dark ? makeDarkPalette() : makeLightPalette();
        juce::ScrollBar bar (true);

        auto image = blank (12, 100);
        {
            juce::Graphics g (image);
            lf.drawScrollbar (g, bar, 0, 0, 12, 100, true, 20, 40, false, false);
        }
        // The thumb starts at 20 and is 40 long, so it covers y 20 to 60: y 40 is its middle and y
        // 10 lies above it, where a track would show.
        EXPECT_EQ (image.getPixelAt (4, 40), juce::Colour (0xfffee952)) << dark;
        EXPECT_EQ (image.getPixelAt (4, 10), juce::Colours::black) << "no track";
        EXPECT_EQ (image.getPixelAt (10, 40), juce::Colours::black) << "right margin";

        auto small = blank (12, 100);
        {
            juce::Graphics g (small);
            lf.drawScrollbar (g, bar, 0, 0, 12, 100, true, 20, 5, false, false);
        }
        // A thumb of 5 at 20 would cover y 20 to 25; the probe runs from 18 to 27 to catch a stray
        // edge on either side.
        for (int y = 18; y < 28; ++y)
            EXPECT_EQ (small.getPixelAt (4, y), juce::Colours::black) << y;
    }
}

TEST (PresetLookAndFeel, ShopButtonFollowsTheDarkFlagNotTheColours)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case { bool dark, accent, highlighted; juce::uint32 expected; };
    const Case cases[] = {
        { false, true, false, 0xff65ff82 }, { false, true, true, 0xff8bffa1 },
        { true, false, false, 0xffe6e6e6 }, { false, false, false, 0xff333333 },
    };
    for (const auto& c : cases)
    {
        PresetManagerLookAndFeel lf;
        // Light colours with the dark flag: only the flag may decide.
        lf.palette = makeLightPalette();
        // The third case shows the point: with light colours but the flag set, the arrow must come
        // out as 0xffe6e6e6, not the 0xff333333 of the last case.
        lf.palette.isDark = c.dark;
        juce::Image image (juce::Image::ARGB, 26, 26, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            lf.drawShopButton (g, { 0, 0, 26, 26 }, c.highlighted, c.accent);
        }
        // A point inside the arrow head.
        EXPECT_EQ (image.getPixelAt (21, 5).getARGB(), c.expected) << c.dark << c.accent << c.highlighted;
    }
}

//==============================================================================
TEST (PresetWidgets, ButtonsDrawOnlyUnderThePresetLookAndFeel)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SaverButton saver;
    saver.setBounds (0, 0, 18, 18);
    juce::Component plain;
    plain.addAndMakeVisible (saver);
    plain.setBounds (0, 0, 18, 18);
    // Alpha 0 shows that not even a background was painted, as the plain parent draws nothing
    // either.
    EXPECT_EQ (uitest::pixelAt (saver, 9, 9).getAlpha(), 0) << "default look and feel: nothing";

    SaverButton themed;
    Host host (themed, 18, 18);
    host.lookAndFeel.palette = makeDarkPalette();
    EXPECT_EQ (uitest::pixelAt (host, 3, 14), juce::Colour (0xff727272)) << "palette colour 13 at rest";
}

TEST (PresetWidgets, EmptySwatchTurnsWhiteUnderTheMouse)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PresetManagerLookAndFeel lf;
    for (const bool over : { false, true })
    {
        auto image = blank (24, 24);
        {
            juce::Graphics g (image);
            lf.drawEmptyColourSwatch (g, { 0, 0, 24, 24 }, over, true);
        }
        // The resting grey equals palette entry 17. The three probes hit the ring at the top edge,
        // a point inside it clear of the slash, and the centre that the slash crosses.
        EXPECT_EQ (image.getPixelAt (12, 1), over ? juce::Colours::white : juce::Colour (0xff8b8b8b)) << "rim";
        EXPECT_EQ (image.getPixelAt (8, 8), juce::Colours::black) << "inner disc";
        EXPECT_EQ (image.getPixelAt (12, 12), over ? juce::Colours::white : juce::Colour (0xff8b8b8b)) << "slash";
    }
}

TEST (PresetWidgets, HoverLabelStaysHiddenWhileInactiveAndTooltipLowersItsText)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component target;
    juce::PMMouseHoverLabel label (target);
    // Shown first, so that the hidden state checked below is the work of mouseHoverChanged and not
    // just the starting state.
    label.setVisible (true);

    label.mouseHoverChanged (true);
    EXPECT_FALSE (label.isVisible());

    label.active = true;
    label.mouseHoverChanged (true);
    EXPECT_TRUE (label.isVisible());
    label.mouseHoverChanged (false);
    EXPECT_FALSE (label.isVisible());
    // The label is hidden at this point, so a pinned label is not merely kept: the mouse leaving
    // brings it back into view.
    label.pinned = true;
    label.mouseHoverChanged (false);
    EXPECT_TRUE (label.isVisible());

    CustomPresetTooltip tooltip;
    tooltip.setText ("Save preset");
    EXPECT_EQ (tooltip.getText(), "save preset");
}

//==============================================================================
TEST (PresetWidgets, EveryIconButtonTakesItsStateColourInBothThemes)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // The normal and over fields are palette indices, looked up in the current theme for each
    // check.
    struct Row { std::unique_ptr<PresetButtonBase> button; int w, h, normal, over; };
    std::vector<Row> rows;
    // Takes ownership of the raw pointer, so the buttons live in rows until the test ends.
    const auto add = [&rows] (PresetButtonBase* b, int w, int h, int normal, int over) { rows.push_back ({ std::unique_ptr<PresetButtonBase> (b), w, h, normal, over }); };
    add (new SaveLoadButton (true), 22, 22, 13, 14);
    add (new SaveLoadButton (false), 22, 22, 13, 14);
    add (new LeftRightButton (true), 18, 18, 13, 14);
    add (new LeftRightButton (false), 18, 18, 13, 14);
    add (new CloseButton2(), 40, 30, 13, 14);
    add (new IconMenuButton2(), 40, 33, 13, 14);
    add (new IconMenuButton(), 22, 18, 13, 14);
    add (new SaverButton(), 18, 18, 13, 14);
    add (new CreateNewButton(), 18, 18, 13, 14);
    // Entries 17 and 18 are the same in both themes, so these buttons look alike in light and
    // dark, unlike those on 13 and 14.
    add (new Save2Button(), 22, 22, 17, 18);
    add (new TrashButton(), 22, 22, 17, 18);
    add (new RandomPresetButton(), 24, 24, 17, 18);
    // The search button has the same index twice: hovering must not change its colour.
    add (new SearchButton(), 18, 18, 17, 17);

    const int cell = 48;
    juce::Image sheet (juce::Image::ARGB, cell * (int) rows.size(), cell * 4, true, juce::SoftwareImageType());
    juce::Graphics sheetGraphics (sheet);

    for (const bool dark : { false, true })
    {
        for (size_t i = 0; i < rows.size(); ++i)
        {
            auto& row = rows[i];
            // A new host per theme adopts the same button; when it goes out of scope the button is
            // detached, not deleted, and is free for the next host.
            Host host (*row.button, row.w, row.h);
            host.lookAndFeel.palette = dark ? makeDarkPalette() : makeLightPalette();

            for (const bool over : { false, true })
            {
                // Sets the hover state directly, so no mouse or visible window is needed.
                row.button->setState (over ? juce::Button::buttonOver : juce::Button::buttonNormal);
                const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
                const auto wanted = host.lookAndFeel.colour (over ? row.over : row.normal);

                int hits = 0;
                for (int y = 0; y < image.getHeight(); ++y)
                    for (int x = 0; x < image.getWidth(); ++x)
                        hits += image.getPixelAt (x, y) == wanted;
                // Only exact matches count, since antialiased edges blend with the background.
                // More than four are asked for, so a few chance pixels do not pass.
                EXPECT_GT (hits, 4) << "button " << i << (dark ? " dark" : " light") << (over ? " over" : "");

                // Sheet rows from the top: light, light hovered, dark, dark hovered.
                const int row4 = (dark ? 2 : 0) + (over ? 1 : 0);
                // Centres the button in its cell: the third button, 18 wide, starts at 2 * 48 + 15
                // = 111.
                sheetGraphics.drawImageAt (image, (int) i * cell + (cell - row.w) / 2, row4 * cell + (cell - row.h) / 2);
            }
        }
    }
    contactsheet::save (sheet.rescaled (sheet.getWidth() * 3, sheet.getHeight() * 3), "preset-buttons.png");
}

} // namespace preset_look_and_feel_test
