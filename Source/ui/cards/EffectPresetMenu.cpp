/*
 * Lists an effect's preset files in a scrolling popup with a Close and a Save button below, and
 * reports what is pressed through the functions passed in. Showing the popup reads the folder
 * again and then repeats the layout, since the list's height follows the number of files. Mouse
 * moves record the row or button under the pointer, and a press acts on that record, not on its
 * own position. The functions may delete the popup, so the handlers run a copy and touch nothing
 * afterwards.
 */
#include "EffectPresetMenu.h"
#include "EffectPresetFiles.h"
#include "Source/ui/VandrelLookAndFeel.h"

namespace
{
const juce::Colour dimmedRow (0xff5a5537), lightRow (0xffded5ae), lightHover (0xffe8c84a), dimmedText (0xffb9b7ab);

VandrelLookAndFeel* vandrelLookAndFeel (juce::Component& c) { return dynamic_cast<VandrelLookAndFeel*> (&c.getLookAndFeel()); }

juce::Font textFont() { return getRegularFont().withHeight (24.0f); }

/** A strip button's shape with one bottom corner rounded. */
juce::Path stripShape (juce::Rectangle<float> r, bool roundLeft)
{
    juce::Path p;
    // Held to half the shorter side so that the curve fits a very small strip: one 8 high gets 4.
    const auto radius = juce::jmin (5.0f, r.getWidth() / 2.0f, r.getHeight() / 2.0f);
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius,
                           false, false, roundLeft, ! roundLeft);
    return p;
}
} // namespace

//==============================================================================
EffectPresetMenu::EffectPresetMenu (const juce::File& f, std::function<void (const juce::File&)> onSelect)
    : folder (f), select (std::move (onSelect))
{
}

void EffectPresetMenu::refresh()
{
    files = EffectPresetFiles::list (folder);
    // The old row number may stand for another file, or none, in the new list.
    hoveredRow = -1;
    repaint();
}

int EffectPresetMenu::rowAt (int y) const noexcept
{
    // Row 0 is "Default", so the last file has row files.size(). Row 0 takes y from 6 to 40 and
    // row 1 from 47 to 81; 43 lies between them and gives -1.
    for (int i = 0; i <= files.size(); ++i)
        if (41 * i + 5 < y && y < 41 * i + 41)
            return i;
    return -1;
}

juce::String EffectPresetMenu::rowLabel (int row) const
{
    return row == 0 ? juce::String ("Default") : files[row - 1].getFileNameWithoutExtension();
}

void EffectPresetMenu::setHoveredRow (int row)
{
    hoveredRow = row;
    setMouseCursor (row >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void EffectPresetMenu::mouseMove (const juce::MouseEvent& e) { setHoveredRow (rowAt (e.y)); }
void EffectPresetMenu::mouseExit (const juce::MouseEvent&)   { setHoveredRow (-1); }

void EffectPresetMenu::mouseDown (const juce::MouseEvent&)
{
    if (hoveredRow < 0 || hoveredRow > files.size() || select == nullptr)
        return;
    // Copied: the action may close the popup and with it this list.
    const auto chosen = hoveredRow == 0 ? juce::File() : files[hoveredRow - 1];
    auto action = select;
    action (chosen);
}

void EffectPresetMenu::paint (juce::Graphics& g)
{
    auto* lf = vandrelLookAndFeel (*this);
    if (lf == nullptr)
        return;

    const auto dark = lf->palette.isDark;
    g.fillAll (lf->colour (5));
    g.setFont (textFont());

    for (int i = 0; i <= files.size(); ++i)
    {
        const juce::Rectangle<int> row (0, rowGap + (rowHeight + rowGap) * i, getWidth(), rowHeight);
        const auto hovered = i == hoveredRow;
        g.setColour (hovered ? (dark ? lf->colour (0) : lightHover) : (dark ? dimmedRow : lightRow));
        g.fillRect (row);
        // Dimmed text goes on resting dark rows; the hover colours and the light rows take black.
        g.setColour (dark && ! hovered ? dimmedText : juce::Colours::black);
        g.drawText (rowLabel (i), row, juce::Justification::centred, true);
    }
}

//==============================================================================
EffectPresetMenuViewport::EffectPresetMenuViewport (const juce::File& folder, std::function<void (const juce::File&)> select,
                                                    std::function<void()> save, std::function<void()> close)
    : list (folder, std::move (select)), saveAction (std::move (save)), closeAction (std::move (close))
{
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setScrollBarThickness (12);
    viewport.getVerticalScrollBar().setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (viewport);
}

void EffectPresetMenuViewport::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto s = juce::jmin (41, h);
    const auto y0 = h - s;
    // For a popup 300 x 400, s is 41, y0 359 and half 147: Close spans x from 2 to 150, Save from
    // 150 to 298. A width of 4 or less gives half -1 and both areas no width.
    const auto half = (juce::jmax (w - 4, 0) - 2) / 2;

    viewport.setBounds (-3, 0, juce::jmax (0, w + 6), juce::jmax (0, h - s - 1));
    closeArea = { 2, y0 + 2, half + 1, s + 2 };
    separator = { half + 2, y0, 2, s + 4 };
    saveArea = { half + 3, y0 + 2, half + 1, s + 2 };
    // Set after the viewport, whose height goes into the sum: 12 files in a viewport 358 high give
    // 13 rows, 478 against 358, so the height is the larger of 550 and 533.
    list.setBounds (0, 0, viewport.getWidth(), EffectPresetFiles::listHeight (list.getFiles().size(), viewport.getHeight()));
}

void EffectPresetMenuViewport::visibilityChanged()
{
    if (! isVisible())
        return;
    // Before resized(), which sizes the list by the number of files found.
    list.refresh();
    resized();
}

void EffectPresetMenuViewport::mouseMove (const juce::MouseEvent& e)
{
    const auto set = [this] (bool save, bool close)
    {
        // Moves within the same button end here, without a repaint.
        if (saveHovered == save && closeHovered == close)
            return;
        saveHovered = save;
        closeHovered = close;
        setMouseCursor (save || close ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    };

    if (saveArea.contains (e.getPosition()))
        set (true, false);
    else if (closeArea.contains (e.getPosition()))
        set (false, true);
    else
        mouseExit (e);
}

void EffectPresetMenuViewport::mouseExit (const juce::MouseEvent&)
{
    if (! saveHovered && ! closeHovered)
        return;
    saveHovered = closeHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void EffectPresetMenuViewport::mouseDown (const juce::MouseEvent&)
{
    // Copied first: an action may delete this popup.
    if (saveHovered && saveAction != nullptr)
    {
        auto action = saveAction;
        action();
    }
    else if (closeHovered && closeAction != nullptr)
    {
        auto action = closeAction;
        action();
    }
}

void EffectPresetMenuViewport::paint (juce::Graphics& g)
{
    auto* lf = vandrelLookAndFeel (*this);
    if (lf == nullptr)
        return;

    const auto dark = lf->palette.isDark;
    juce::Path panel;
    panel.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 5.0f, 5.0f, false, false, true, true);
    g.reduceClipRegion (panel);
    g.fillAll (dark ? juce::Colour (0xff303030) : lightRow);

    auto& bar = viewport.getVerticalScrollBar();
    if (! dark && bar.isVisible())
    {
        // The bar's bounds are in the viewport's coordinates, which start 3 pixels left of the
        // popup; the backing begins 4 pixels before the bar.
        const auto barArea = getLocalArea (&viewport, bar.getBounds());
        g.setColour (juce::Colour (0xffdfdfdf));
        g.fillRect (barArea.withLeft (barArea.getX() - 4));
    }

    g.setFont (textFont());
    const auto drawStrip = [&] (juce::Rectangle<int> a, bool hovered, bool left, const juce::String& text)
    {
        // The fill runs out to the popup's edges: at 300 wide Close covers 0 to 148 and Save 151
        // to 300, leaving the separator's place free.
        const auto shape = left ? juce::Rectangle<float> ((float) a.getX() - 2.0f, (float) a.getY() - 1.0f, (float) a.getWidth(), (float) a.getHeight() + 2.0f)
                                : juce::Rectangle<float> ((float) a.getX() + 1.0f, (float) a.getY() - 1.0f, (float) a.getWidth() + 1.0f, (float) a.getHeight() + 2.0f);
        if (hovered || dark)
        {
            g.setColour (hovered ? (dark ? lf->colour (0) : lightHover) : dimmedRow);
            g.fillPath (stripShape (shape, left));
        }
        g.setColour (hovered || ! dark ? juce::Colours::black : dimmedText);
        // Both areas reach 4 pixels below the popup, so the text is raised to sit nearer the
        // middle of the visible strip.
        g.drawText (text, a.translated (left ? -2 : 2, -2), juce::Justification::centred, true);
    };

    drawStrip (closeArea, closeHovered, true, "Close");
    drawStrip (saveArea, saveHovered, false, "Save");

    if (! dark)
    {
        // The dark theme draws no line: the panel's background shows between the two fills.
        g.setColour (juce::Colour (0xffdfdfdf));
        g.fillRect (separator.withTrimmedBottom (1));
    }
}
