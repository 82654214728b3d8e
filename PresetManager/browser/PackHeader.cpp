#include "PackHeader.h"

namespace PresetManager
{
PackHeader::PackHeader (const PresetLibrary& lib, juce::TableListBox& l, const FileTable& m)
    : banner (lib), library (lib), list (l), model (m)
{
    // The list under it takes the wheel and the clicks; a pack banner loads nothing anyway.
    banner.setInterceptsMouseClicks (false, false);
    banner.setVisible (false);
}

juce::File PackHeader::getShownPack() const
{
    return banner.isVisible() ? shownPack : juce::File();
}

void PackHeader::invalidate()
{
    shownPack = shownImage = juce::File();
    shownImageStamp = 0;
}

void PackHeader::poll()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto rowHeight = juce::jmax (1, list.getRowHeight());
    const auto& view = *list.getViewport();
    auto packRow = FileTable::getHeaderPackRow (model.packRowPositions, view.getViewPositionY() / rowHeight);

    // At the list's end the banner's room is the last row's: taking it back would
    // pull the view up by a row, onto a row that calls for the banner again, and
    // the last row could never be scrolled into view. The banner stays there,
    // for the pack the pulled-up view would show.
    if (! juce::isPositiveAndBelow (packRow, model.rows.size()) && banner.isVisible() && list.getHeaderHeight() > 0)
    {
        const auto endWithoutBanner = juce::jmax (0, getContentHeight() - (view.getViewHeight() + list.getHeaderHeight()));
        if (view.getViewPositionY() > endWithoutBanner)
            packRow = FileTable::getHeaderPackRow (model.packRowPositions, endWithoutBanner / rowHeight);
    }

    if (juce::isPositiveAndBelow (packRow, model.rows.size()) && model.rows.getReference (packRow).isDirectory())
        show (model.rows.getReference (packRow));
    else
        hide();
}

void PackHeader::show (const juce::File& pack)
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
    // the same row and must not keep this one's picture. The lookup itself is a
    // few file checks; only a changed file is decoded again.
    const auto image = library.findPackImage (pack.getFileName());
    const auto stamp = getModificationStamp (image);
    if (pack == shownPack && image == shownImage && stamp == shownImageStamp)
        return;

    shownPack = pack;
    shownImage = image;
    shownImageStamp = stamp;
    banner.setFile (pack);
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
