#pragma once

#include "FileTable.h"
#include "PresetOperations.h"
#include "PresetBrowserLink.h"

namespace PresetManager
{

/** The browser window until the full one is built: it steps through the shown
    packs' presets as the full window's previous and next buttons do, and shows
    a plain panel that any click closes. */
class PresetBrowserStandIn : public PresetBrowserLink
{
public:
    /** (message thread) */
    PresetBrowserStandIn (juce::File& currentFile, PresetManagerProcessor& processor, const PresetLibrary& library);

    void pressPrevious() override;
    void pressNext() override;
    void pressSave() override {}
    void setCurrentFile (const juce::File& file) override;
    void showPacks (const juce::Array<juce::File>& packs) override;
    void scrollToCurrentPreset() override {}

    /** A dark panel with a short note (message thread). */
    void paint (juce::Graphics&) override;
    /** Any click closes the window (message thread). */
    void mouseUp (const juce::MouseEvent&) override;

    /** The preset list the stepping walks, rebuilt from the shown packs on each step (message thread). */
    const juce::Array<juce::File>& getRows();

private:
    void load (const PresetOperations::Step& step);

    juce::File& currentFile;
    PresetManagerProcessor& processor;
    const PresetLibrary& library;
    juce::Array<juce::File> shownPacks;
    FileTable table;
};

} // namespace PresetManager
