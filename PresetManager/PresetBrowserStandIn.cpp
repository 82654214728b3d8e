/*
 * Turns previous and next presses into preset choices. Each step rebuilds the rows from the shown
 * packs, asks PresetOperations for the neighbour of currentFile and hands a file it finds to
 * onPresetChosen. The bar loads that file and then moves currentFile, which is the bar's own and
 * held here by reference, so the following step starts from there.
 */
#include "PresetBrowserStandIn.h"
#include "PresetManagerLookAndFeel.h"
#include "PresetOperations.h"

namespace PresetManager
{

std::unique_ptr<PresetBrowserLink> makePresetBrowser (juce::File& currentFile, PresetManagerProcessor& processor,
                                                      const PresetLibrary& library)
{
    return std::make_unique<PresetBrowserStandIn> (currentFile, processor, library);
}

PresetBrowserStandIn::PresetBrowserStandIn (juce::File& current, PresetManagerProcessor& p, const PresetLibrary& lib)
    : currentFile (current), processor (p), library (lib), table (lib, "*.kelo")
{
    juce::ignoreUnused (processor);
}

const juce::Array<juce::File>& PresetBrowserStandIn::getRows()
{
    table.refreshFromPacks (shownPacks);
    return table.rows;
}

// The callback's answer is not used: when loading fails the bar leaves currentFile alone, so the
// next press steps from the same preset.
void PresetBrowserStandIn::load (const PresetOperations::Step& step)
{
    // The step's file is one of the rows, so it is always the library's own.
    if (step.file != juce::File() && onPresetChosen != nullptr)
        onPresetChosen (step.file);
}

void PresetBrowserStandIn::pressPrevious()
{
    load (PresetOperations::selectPrevious (getRows(), currentFile, library.getInitPreset()));
}

void PresetBrowserStandIn::pressNext()
{
    load (PresetOperations::selectNext (getRows(), currentFile, library.getInitPreset()));
}

// Marks the path in the table only; stepping starts from currentFile, which stays as it is.
void PresetBrowserStandIn::setCurrentFile (const juce::File& file)
{
    table.currentPresetPath = file.getFullPathName();
}

void PresetBrowserStandIn::showPacks (const juce::Array<juce::File>& packs)
{
    shownPacks = library.keepListedPacks (packs);
}

void PresetBrowserStandIn::paint (juce::Graphics& g)
{
    // Under any other look the cast gives null and the text is drawn grey.
    auto* lf = dynamic_cast<PresetManagerLookAndFeel*> (&getLookAndFeel());
    g.fillAll (juce::Colours::black.withAlpha (0.85f));
    g.setColour (lf != nullptr ? lf->colour (17) : juce::Colours::grey);
    g.setFont (getPresetRegularFont().withHeight (22.0f));
    g.drawText ("Preset browser", getLocalBounds(), juce::Justification::centred, false);
}

void PresetBrowserStandIn::mouseUp (const juce::MouseEvent&)
{
    if (onMenuCloseRequest != nullptr)
        onMenuCloseRequest();
}

} // namespace PresetManager
