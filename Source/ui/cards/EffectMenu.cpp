/*
 * Draws the effect icons, sets them out in a grid and scrolls that grid inside a panel with
 * rounded bottom corners. The filler given to the panel waits until the menu is first asked for or
 * shown, then adds the items, and a press on an enabled item runs the action it was added with.
 * Items keep two orders: the array's adding order, which gives the index callers use, and the
 * sorted names, which give the place in the grid.
 */
#include "EffectMenu.h"
#include "EffectMenuIcons.h"
#include "Source/ui/VandrelLookAndFeel.h"

namespace
{
/** The rounded rectangle of a panel hanging below a card's header: square top corners. */
juce::Path bottomRoundedPanel (juce::Rectangle<float> area)
{
    juce::Path p;
    p.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 5.0f, 5.0f, false, false, true, true);
    return p;
}
} // namespace

//==============================================================================
EffectIcon::EffectIcon (const juce::String& itemName, std::unique_ptr<juce::Drawable> light, std::unique_ptr<juce::Drawable> highlight,
                        std::unique_ptr<juce::Drawable> dark, std::function<void()> onChoose)
    : name (itemName), lightPicture (std::move (light)), highlightPicture (std::move (highlight)),
      darkPicture (std::move (dark)), action (std::move (onChoose))
{
    setName (itemName);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void EffectIcon::mouseEnter (const juce::MouseEvent&)
{
    // A dimmed item already has the highlight picture; leaving hover false lets it fall back to
    // the theme's picture when it is enabled again under the pointer.
    hover = isEnabled();
    repaint();
}

void EffectIcon::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void EffectIcon::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled() && action != nullptr)
        action();
}

void EffectIcon::setDimmed (bool dimmed)
{
    setEnabled (! dimmed);
    // Kept apart from isEnabled(), which is also false while a parent is disabled; paint() goes by
    // this flag.
    dimmedFlag = dimmed;
    if (dimmed)
        hover = false;
    repaint();
}

void EffectIcon::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    const auto lit = hover || dimmedFlag;
    auto* picture = lit ? highlightPicture.get() : lf->palette.isDark ? darkPicture.get() : lightPicture.get();
    if (picture != nullptr)
        picture->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);

    // Set here, at the scale the window draws, so the name stays sharp and
    // large enough to read at the smallest window.
    using State = EffectMenuIcons::State;
    g.setColour (EffectMenuIcons::inkOf (lit ? State::lit : lf->palette.isDark ? State::unlitDark : State::unlitLight));
    g.setFont (getMediumFont().withHeight (getNameHeight (juce::Component::getApproximateScaleFactorForComponent (this))));
    g.drawFittedText (name, getNameArea().getSmallestIntegerContainer(), juce::Justification::centred, 2, 0.8f);
}

juce::Rectangle<float> EffectIcon::getNameArea() const
{
    // The tile's lower band, below its picture, in the tile's 74 x 78 design
    // drawn centred in the item's bounds.
    const auto tile = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                          .appliedTo (juce::Rectangle<float> (74.0f, 78.0f), getLocalBounds().toFloat());
    // A 73 x 75 cell is limited by its height: unit is 75 / 78, about 0.96, the tile is 71.2 wide
    // and 0.9 in from the left, and the name band starts 36.5 down and is 36.5 high.
    const auto unit = tile.getWidth() / 74.0f;
    return { tile.getX() + 2.0f * unit, tile.getY() + 38.0f * unit, 70.0f * unit, 38.0f * unit };
}

float EffectIcon::getNameHeight (float windowScale) const
{
    // 14 design pixels, raised where the window shrinks them below the readable size.
    const auto unit = (float) getWidth() / 74.0f;
    // Half the band is the limit so that two lines fit: in a 73 x 75 cell 14 design pixels come to
    // 13.8, and raising stops at 18.3.
    return juce::jmin (getNameArea().getHeight() * 0.5f, readableTextHeight (14.0f * unit, windowScale));
}

//==============================================================================
void EffectMenu::addItem (const juce::String& name, std::unique_ptr<juce::Drawable> light, std::unique_ptr<juce::Drawable> highlight,
                          std::unique_ptr<juce::Drawable> dark, std::function<void()> action)
{
    addAndMakeVisible (items.add (new EffectIcon (name, std::move (light), std::move (highlight), std::move (dark), std::move (action))));
    // Names must differ: the set holds equal ones once, and resized() places one item for each
    // entry.
    if (name != "CLEAR")
        sortedNames.insert (name);
}

void EffectMenu::setItemEnabled (int itemIndex, bool enabled)
{
    if (auto* item = items[itemIndex])
        item->setDimmed (! enabled);
}

juce::StringArray EffectMenu::getGridOrder() const
{
    juce::StringArray order;
    if (! items.isEmpty())
        order.add (items.getFirst()->name);
    for (const auto& name : sortedNames)
        order.add (name);
    return order;
}

void EffectMenu::resized()
{
    // The area loses a pixel at the top and the left; each row and cell is
    // followed by a gap. Cells shrink only when the menu is too small.
    const auto area = getLocalBounds().withTrimmedLeft (1).withTrimmedTop (1);
    // Full-size cells need a menu 309 wide: less the trimmed pixel and four gaps, 292 / 4 is 73.
    // At 269 the cells shrink to 63.
    const auto cellW = juce::jmin (cellWidth, juce::jmax (0, (area.getWidth() - gap * columns) / columns));
    // Rounded up, with one added for the first item: 28 names make 29 cells and (28 + 1 + 3) / 4 =
    // 8 rows.
    const auto rows = ((int) sortedNames.size() + 1 + columns - 1) / columns;
    const auto cellH = juce::jmin (cellHeight, juce::jmax (0, (area.getHeight() - gap * rows) / juce::jmax (1, rows)));

    int position = 0;
    const auto place = [&] (EffectIcon* item)
    {
        if (item == nullptr)
            return;
        const auto x = area.getX() + gap + (cellW + gap) * (position % columns);
        const auto y = area.getY() + gap + (cellH + gap) * (position / columns);
        item->setBounds (x, y, cellW, cellH);
        ++position;
    };

    if (! items.isEmpty())
        place (items.getFirst());
    for (const auto& name : sortedNames)
        for (auto* item : items)
            if (item->name == name && item != items.getFirst())
            {
                place (item);
                break;
            }
}

//==============================================================================
EffectMenuViewport::EffectMenuViewport()
{
    // False because the menu is a member, which the viewport must not delete.
    viewport.setViewedComponent (&menu, false);
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setScrollBarThickness (12);
    viewport.getVerticalScrollBar().setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (viewport);
}

void EffectMenuViewport::setFiller (std::function<void (EffectMenu&)> fill)
{
    filler = std::move (fill);
}

EffectMenu& EffectMenuViewport::getMenu()
{
    // Taken out first: the filler may ask for the menu again.
    if (auto fill = std::move (filler))
    {
        // Emptied by hand, as a moved-from function has no specified value; isFilled() and a
        // nested call both test it.
        filler = nullptr;
        fill (menu);
        // Adding children does not trigger a layout, and the menu's size may have been set while
        // it was still empty.
        menu.resized();
    }
    return menu;
}

void EffectMenuViewport::visibilityChanged()
{
    if (isVisible())
        getMenu();
}

void EffectMenuViewport::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    g.reduceClipRegion (bottomRoundedPanel (getLocalBounds().toFloat()));
    g.fillAll (lf->colour (24));
}

void EffectMenuViewport::resized()
{
    // Five pixels stay free at the bottom, the height of the rounded corners: a panel 400 high
    // gets a viewport from 7 to 395.
    viewport.setBounds (0, 7, getWidth(), juce::jmax (0, getHeight() - 12));
    menu.setBounds (0, 0, viewport.getWidth(), menuHeight);
}
