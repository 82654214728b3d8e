#include "PackHeader.h"

namespace PresetManager
{
PackBanner::PackBanner (const PresetLibrary& lib, juce::Component& l) : FileItemPreset (lib), list (l)
{
    // The banner itself is hovered, not the swatch it paints over; a pack loads nothing, so no hand.
    setInterceptsMouseClicks (true, false);
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void PackBanner::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    list.mouseWheelMove (e.getEventRelativeTo (&list), wheel);
}

//==============================================================================
PackHeader::PackHeader (const PresetLibrary& lib, juce::TableListBox& l, const FileTable& m)
    : banner (lib, l), list (l), model (m)
{
    banner.setVisible (false);
}

juce::File PackHeader::getShownPack() const
{
    return banner.isVisible() ? shownPack : juce::File();
}

void PackHeader::invalidate()
{
    shownPack = juce::File();
    shownImagesGeneration = -1;
}

void PackHeader::update()
{
    follow (false);
}

void PackHeader::poll()
{
    follow (true);
}

void PackHeader::follow (bool lookUpPicture)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // Showing or hiding the banner lays the list out again, which may scroll it
    // and call back here: that call is taken up once this one is done.
    if (following)
    {
        followAgain = true;
        return;
    }
    const juce::ScopedValueSetter<bool> busy (following, true);

    // Settles in a round or two; the bound only keeps a layout that went on moving from looping.
    for (int round = 0; round < 4; ++round)
    {
        followAgain = false;
        const auto packRow = findPackRow();
        if (packRow >= 0)
            show (model.rows.getReference (packRow), lookUpPicture);
        else
            hide();
        if (! followAgain)
            break;
    }
}

int PackHeader::findPackRow() const
{
    const auto rowHeight = juce::jmax (1, list.getRowHeight());
    const auto& view = *list.getViewport();
    const auto first = view.getViewPositionY() / rowHeight;
    auto packRow = FileTable::getHeaderPackRow (model.packRowPositions, first);

    // At the list's end the banner's room is the last row's: taking it back would
    // pull the view up by a row, onto a row that calls for the banner again, and
    // the last row could never be scrolled into view. The banner stays there,
    // naming the pack whose own row is the first below it.
    if (packRow < 0 && banner.isVisible() && list.getHeaderHeight() > 0 && model.packRowPositions.contains (first))
    {
        const auto endWithoutBanner = juce::jmax (0, getContentHeight() - (view.getViewHeight() + list.getHeaderHeight()));
        if (view.getViewPositionY() > endWithoutBanner)
            packRow = first;
    }
    return juce::isPositiveAndBelow (packRow, model.rows.size()) ? packRow : -1;
}

void PackHeader::show (const juce::File& pack, bool lookUpPicture)
{
    if (list.getHeaderHeight() == 0)
    {
        // The rows move down to make room; a list scrolled to its end scrolls on
        // by the banner's height, so its last row stays in view.
        auto& view = *list.getViewport();
        const auto atEnd = view.getViewPositionY() > 0 && view.getViewPositionY() + view.getViewHeight() >= getContentHeight();
        list.setHeaderHeight (list.getRowHeight());
        if (atEnd)
            view.setViewPosition (view.getViewPositionX(), juce::jmax (0, getContentHeight() - view.getViewHeight()));
    }
    banner.setVisible (true);

    // Keyed by the pack, not by its row: after a refresh another pack may sit at
    // the same row and must not keep this one's picture. The listing says when
    // the picture folders changed (the library's watch keeps it up to date);
    // the picture itself is looked up and decoded on a worker, and only a
    // changed file is decoded again. The disk is never asked here.
    if (pack == shownPack && ! lookUpPicture)
        return;
    const auto generation = model.listing != nullptr ? model.listing->getImagesGeneration() : 0;
    if (pack == shownPack && generation == shownImagesGeneration)
        return;

    shownPack = pack;
    shownImagesGeneration = generation;
    banner.setEntry (pack, { true, false, {} }, generation);
    banner.repaint();
}

int PackHeader::getContentHeight() const
{
    const auto* content = list.getViewport()->getViewedComponent();
    return content != nullptr ? content->getHeight() : 0;
}

void PackHeader::hide()
{
    banner.setVisible (false);
    if (list.getHeaderHeight() > 0)
        list.setHeaderHeight (0);
}
} // namespace PresetManager
