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
    const auto firstVisible = list.getViewport()->getViewPositionY() / rowHeight;
    const auto packRow = FileTable::getHeaderPackRow (model.packRowPositions, firstVisible);

    if (juce::isPositiveAndBelow (packRow, model.rows.size()) && model.rows.getReference (packRow).isDirectory())
        show (model.rows.getReference (packRow));
    else
        hide();
}

void PackHeader::show (const juce::File& pack)
{
    if (list.getHeaderHeight() == 0)
        list.setHeaderHeight (list.getRowHeight());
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

void PackHeader::hide()
{
    banner.setVisible (false);
    if (list.getHeaderHeight() > 0)
        list.setHeaderHeight (0);
}
} // namespace PresetManager
