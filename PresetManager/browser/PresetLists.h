#pragma once

#include "FileItemPack.h"
#include "FileItemPreset.h"
#include "../FileTable.h"

namespace PresetManager
{
/** The pack list's model: one tile per listed pack, with the shown flags of
    the preset menu (message thread only). */
class FileTableDirectories : public juce::TableListBoxModel
{
public:
    FileTableDirectories (const PresetLibrary& library, juce::Array<bool>& shownFlags);

    std::function<void (const juce::File&)> onPackClicked;
    std::function<void()> onDeleteRequest, onRenameRequest, onImageRequest;
    std::function<void (const juce::File&)> onPackImageChanged;
    std::function<void()> onExportRequest;
    std::function<void (const juce::File&)> onPackFocus;
    /** The pack of the last edit request; always one of the library's listed packs. */
    juce::File requestedPack;
    juce::Array<juce::File> folders;

    /** The packs as the library's listing has them (message thread). */
    void refresh (const LibraryListing* listing) { folders = listing != nullptr ? listing->getPacks() : juce::Array<juce::File>(); }
    /** The listed pictures' count (LibraryListing::getImagesGeneration) the tiles are made for (message thread). */
    int imagesGeneration = 0;

    int getNumRows() override { return folders.size(); }
    void paintRowBackground (juce::Graphics& g, int, int, int, bool) override { g.fillAll (juce::Colours::transparentBlack); }
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell (int row, int column, bool selected, juce::Component* existing) override;

private:
    const PresetLibrary& library;
    juce::Array<bool>& shownFlags;
};

/** The preset list's model with its rows: at most one tag picker open (message thread only). */
class PresetListModel : public FileTable
{
public:
    explicit PresetListModel (const PresetLibrary& library);

    /** A row's tag picker wrote a tag (message thread). */
    std::function<void (const juce::File&)> onTagWritten;

    juce::Component* refreshComponentForCell (int row, int column, bool selected, juce::Component* existing) override;

private:
    const PresetLibrary& library;
};

/** The preset list: the arrows step through presets without a modifier, and
    every key still reaches the parents (message thread only). */
class FileTableCustom : public juce::TableListBox
{
public:
    std::function<void()> onPreviousKey, onNextKey;
    /** The path whose row the arrows bring into view. */
    std::function<int()> getCurrentRow;

    /** Brings a row into view by the least scroll (message thread). */
    void showRow (int row);

    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    void moveScrollBar();
};

/** The cover over the pack list while the save dialog is open. */
class EmptyShell : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xA6000000)); }
};
} // namespace PresetManager
