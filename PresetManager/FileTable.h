#pragma once

#include "PresetLibrary.h"
#include <set>

namespace PresetManager
{

/** The preset list's rows: for each shown pack its pack row (the folder) and its
    presets by path, INIT first without a search, loose root presets last with one,
    optionally kept to one tag letter. Drawing and clicks are the browser's; this
    holds what it draws (message thread only). */
class FileTable : public juce::TableListBoxModel
{
public:
    FileTable (const PresetLibrary& library, juce::String wildcard);

    std::function<void (const juce::File&)> onFileClicked;
    std::function<void()> onRowDoubleClicked;
    std::function<void()> onTagPanelToggle;
    /** The list's view moved or changed size: scrolled, refilled or laid out again. */
    std::function<void()> onListScrolled;
    bool tagPanelWasOpen = false;
    juce::Array<int> packRowPositions;
    juce::String tagPanelRowName;
    const juce::String wildcard;
    bool tagFilterOn = false;
    juce::String tagFilterLetter;
    juce::File folder;
    juce::Array<juce::File> rows;
    juce::String currentPresetPath;
    juce::uint32 rowColour = 0;
    juce::String searchText;

    /** Rebuilds the rows from the shown packs; packs that are not the library's own are skipped (message thread). */
    void refreshFromPacks (juce::Array<juce::File> packs);
    /** Rebuilds the rows from folder alone (message thread). */
    void refreshPresetList();

    /** Calls onFileClicked for a preset row; a pack row loads nothing (message thread). */
    void rowFileClicked (const juce::File& file);

    /** The pack row whose header shows when row firstVisible is the first visible
        row, or -1 when the header hides (any thread). */
    static int getHeaderPackRow (const juce::Array<int>& packRows, int firstVisible);

    int getNumRows() override { return rows.size(); }
    void paintRowBackground (juce::Graphics& g, int, int, int, bool) override { g.fillAll (juce::Colour (rowColour)); }
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    void listWasScrolled() override { if (onListScrolled) onListScrolled(); }

private:
    /** Keeps the pack rows (the given paths) and the presets that carry the filter's letter. */
    void applyTagFilter (bool ignoreCase, const std::set<juce::String>& packPaths);
    juce::Array<juce::File> listMatching (const juce::File& where) const;

    const PresetLibrary& library;
};

/** The save dialog's pack chooser: the user packs by path in rows of four, empty
    strings after the last one (message thread only). */
class FileTableDir2 : public juce::TableListBoxModel
{
public:
    explicit FileTableDir2 (const PresetLibrary& library);

    std::function<void (const juce::File&)> onPackChosen;
    juce::String selectedPack;
    std::vector<std::vector<juce::String>> rows;

    /** Rebuilds the rows from the library's packs, without the factory packs (message thread). */
    void refresh();

    int getNumRows() override { return (int) rows.size(); }
    void paintRowBackground (juce::Graphics& g, int, int, int, bool) override { g.fillAll (juce::Colours::transparentBlack); }
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}

    static constexpr int columns = 4;

private:
    const PresetLibrary& library;
};

} // namespace PresetManager
