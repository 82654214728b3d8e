/*
 * Fills the pack list and the preset list with row components, and adds arrow keys and scrolling
 * to the table. Both models reuse the component the list box hands back, create and wire one only
 * when it is missing or of another type, and then set it from the row's present data, since a
 * component may move between rows. Clicks go out through std::function members that the owner may
 * leave empty. A click on a tag swatch is only noted, and takes effect when its row is next
 * refreshed.
 */
#include "PresetLists.h"

namespace PresetManager
{
FileTableDirectories::FileTableDirectories (const PresetLibrary& lib, juce::Array<bool>& flags)
    : library (lib), shownFlags (flags)
{
}

juce::Component* FileTableDirectories::refreshComponentForCell (int row, int, bool, juce::Component* existing)
{
    auto* tile = dynamic_cast<FileItemPack*> (existing);
    if (tile == nullptr)
    {
        // The list box hands over ownership of the old component, so one that cannot be reused is
        // deleted here; null is fine.
        delete existing;
        tile = new FileItemPack (library);
        tile->onClick = [this] (const juce::File& f) { if (onPackClicked) onPackClicked (f); };
        tile->onOpen = [this] (const juce::File& f) { if (onPackFocus) onPackFocus (f); };

        // Pointers to the members, not copies, so a handler assigned after the tile was made is
        // still called. Their order ties buttons 0 to 3 to rename, image, export and delete.
        const std::function<void()>* requests[] = { &onRenameRequest, &onImageRequest, &onExportRequest, &onDeleteRequest };
        for (size_t i = 0; i < 4; ++i)
            tile->editPanel.buttons[i].onClick = [this, tile, request = requests[i]]
            {
                // The request functions take no argument, so the pack must be stored before one is
                // called.
                requestedPack = tile->getFile();
                tile->closeEditPanel();
                if (*request)
                    (*request)();
            };

        // Only the newest tile hears of a new picture; the list box may delete it, so it is guarded.
        onPackImageChanged = [safe = juce::Component::SafePointer<FileItemPack> (tile)] (const juce::File& f)
        {
            if (safe != nullptr && safe->onImageChanged)
                safe->onImageChanged (f);
        };
    }

    // A tile that shows this pack with the same listed pictures keeps its lookup.
    const auto folder = juce::isPositiveAndBelow (row, folders.size()) ? folders[row] : juce::File();
    static const juce::Identifier madeFor { "imagesGeneration" };
    // A row past the end gives an empty file, which is set anew each time.
    if (tile->getFile() != folder || folder == juce::File() || (int) tile->getProperties()[madeFor] != imagesGeneration)
    {
        tile->setFile (folder);
        tile->getProperties().set (madeFor, imagesGeneration);
    }
    // A row without a flag counts as not shown.
    tile->setShown (juce::isPositiveAndBelow (row, shownFlags.size()) && shownFlags[row]);
    tile->resized();
    return tile;
}

//==============================================================================
PresetListModel::PresetListModel (const PresetLibrary& lib) : FileTable (lib, "*.kelo"), library (lib) {}

juce::Component* PresetListModel::refreshComponentForCell (int row, int, bool, juce::Component* existing)
{
    auto* item = dynamic_cast<FileItemPreset*> (existing);
    if (item == nullptr)
    {
        delete existing;
        item = new FileItemPreset (library);
        item->onClick = [this, item] (const juce::File& f)
        {
            // A click on a pack row ends here and never reaches rowFileClicked.
            if (item->isPackRow())
                item->setMouseCursor (juce::MouseCursor::NormalCursor);
            else
                rowFileClicked (f);
        };
        item->onTagWritten = [this] (const juce::File& f) { if (onTagWritten) onTagWritten (f); };
        item->onTagSwatchClick = [this, item]
        {
            // Remembers the row by file name and whether its picker was open, because the refresh
            // below decides on the toggle and would otherwise close it.
            tagPanelRowName = item->getFile().getFileName();
            tagPanelWasOpen = item->tagPanel.isVisible();
            if (onTagPanelToggle)
                onTagPanelToggle();
        };
        item->onDoubleClick = [this] { if (onRowDoubleClicked) onRowDoubleClicked(); };
    }

    const auto entry = juce::isPositiveAndBelow (row, rows.size()) ? rows[row] : juce::File();
    FileItemPreset::Facts facts;
    if (listing != nullptr)
    {
        facts.isPack = listing->isPack (entry);
        facts.usesMpe = listing->hasMpeMarker (entry);
        facts.tagText = listing->hasFile (entry) ? listing->getTagText (entry) : juce::String();
    }
    item->setEntry (entry, facts, listing != nullptr ? listing->getImagesGeneration() : 0);
    // An empty row's path would equal an unset current path, hence the check for a non-empty one.
    item->setCurrent (item->getFile().getFullPathName().equalsIgnoreCase (currentPresetPath) && currentPresetPath.isNotEmpty());

    // The row noted by the swatch click flips its picker, and clearing the name makes that happen
    // once. Any other refresh closes the picker of its row.
    if (item->getFile().getFileName() == tagPanelRowName && tagPanelRowName.isNotEmpty())
    {
        item->tagPanel.setVisible (! tagPanelWasOpen);
        tagPanelWasOpen = item->tagPanel.isVisible();
        tagPanelRowName = {};
    }
    else
    {
        item->tagPanel.setVisible (false);
    }
    item->resized();
    return item;
}

//==============================================================================
void FileTableCustom::showRow (int row)
{
    if (row < 0)
        return;
    auto* vp = getViewport();
    const auto rh = getRowHeight(), viewH = vp->getViewHeight(), y = vp->getViewPositionY();
    // With rows 30 tall and a view of 100 at position 0, row 5 ends at 180, so the view moves to
    // 80; row 1 is in view already and moves nothing.
    if (row * rh < y)
        vp->setViewPosition (vp->getViewPositionX(), row * rh);
    else if ((row + 1) * rh > y + viewH)
        vp->setViewPosition (vp->getViewPositionX(), juce::jmax (0, (row + 1) * rh - viewH));
}

bool FileTableCustom::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const auto code = key.getKeyCode();
    const auto* action = (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey) ? &onPreviousKey
                       : (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey) ? &onNextKey : nullptr;
    if (action == nullptr)
        return false;
    // The step comes first, so that getCurrentRow is asked after it and can give the row just
    // reached.
    if (*action)
        (*action)();
    if (getCurrentRow)
        showRow (getCurrentRow());
    return false; // the parents see every key too
}

void FileTableCustom::moveScrollBar()
{
    // Without a header the bar starts one row down. The position is set, not added to, so repeated
    // calls do not push it further.
    if (getHeaderHeight() != 0)
        return;
    auto& bar = getViewport()->getVerticalScrollBar();
    bar.setBounds (bar.getX(), getRowHeight(), bar.getWidth(), bar.getHeight());
}

void FileTableCustom::resized()
{
    // The base class lays out the viewport and its bar, so the bar is moved afterwards or the move
    // could be undone.
    juce::TableListBox::resized();
    moveScrollBar();
}
} // namespace PresetManager
