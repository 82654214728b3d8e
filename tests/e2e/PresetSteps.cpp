#include "PresetSteps.h"
#include "PresetManager/browser/PresetWindowMenu.h"
#include "Source/EffectChain.h"
#include "Source/Parameters.h"
#include "Source/PluginEditor.h"
#include "Source/PluginProcessor.h"
#include <iostream>

namespace e2e
{
namespace
{
/** One fixture preset: its name, the factory pack it lies in and its one effect. */
struct Probe
{
    const char* name;
    int pack, effect;
};

// Two per pack, each with an effect of its own, so every load changes the chain.
constexpr Probe probes[] = { { "Probe 1 A", 0, 0 },  { "Probe 1 B", 0, 1 },  { "Probe 2 A", 1, 2 },  { "Probe 2 B", 1, 3 },
                             { "Probe 3 A", 2, 4 },  { "Probe 3 B", 2, 5 },  { "Probe 4 A", 3, 6 },  { "Probe 4 B", 3, 7 },
                             { "Probe 5 A", 4, 8 },  { "Probe 5 B", 4, 9 },  { "Probe 6 A", 5, 10 }, { "Probe 6 B", 5, 11 } };

const juce::StringArray factoryNames { "1 - Essentials", "2 - Motion", "3 - Multi-FX", "4 - Glitch", "Anniversary", "V1 Presets" };

juce::File probeFile (const Probe& probe)
{
    return Vandrel2::getFactoryPackFolders()[probe.pack].getChildFile (juce::String (probe.name) + Vandrel2::presetExtension);
}

class PresetPath
{
public:
    PresetPath (Vandrel& p, TopLevelComponent& r, PointerDriver& d, const StepReport& s)
        : processor (p), root (r), driver (d), step (s)
    {
    }

    bool run()
    {
        return openBrowser() && factoryPacksComeFirst() && loadByClick() && stepNextAndPrevious() && namePromptAnswers()
            && saveIntoANewPack() && findBySearch() && renameThePack() && deleteWithItsConfirmation() && closeBrowser();
    }

private:
    PresetManager::PresetManager& bar() { return root.presetBar; }
    PresetManager::PresetWindowMenu& window() { return dynamic_cast<PresetManager::PresetWindowMenu&> (*bar().presetWindow); }
    PresetManager::PresetMenu& menu() { return window().presetMenu; }
    EffectChain::Order chain() { return EffectChain::normaliseOrder (processor.getCustomState().getValue (ParamIds::Proc)); }
    static EffectChain::Order chainOfProbe (const Probe& probe) { return EffectChain::normaliseOrder (chainOf ({ probe.effect })); }
    static juce::String shown (const juce::File& f) { return PresetManager::PresetManager::getDisplayName (f); }

    /** The bar, the processor and the chain all name this preset. */
    bool isCurrent (const juce::File& f, const Probe* probe)
    {
        return bar().getShownName() == shown (f) && processor.getCurrentPresetFile() == f
            && (probe == nullptr || chain() == chainOfProbe (*probe));
    }

    static const Probe* findProbe (const juce::File& f)
    {
        for (const auto& probe : probes)
            if (probeFile (probe) == f)
                return &probe;
        return nullptr;
    }

    /** The row of an entry of one of the browser's lists, scrolled into view; null when it is not listed. */
    template <typename Cell>
    static Cell* cellOf (juce::TableListBox& list, const juce::Array<juce::File>& entries, const juce::File& f)
    {
        const auto index = entries.indexOf (f);
        if (index < 0)
            return nullptr;
        list.scrollToEnsureRowIsOnscreen (index);
        return dynamic_cast<Cell*> (list.getCellComponent (1, index));
    }

    PresetManager::FileItemPreset* rowOf (const juce::File& f)
    {
        return cellOf<PresetManager::FileItemPreset> (menu().presetList, menu().presetModel.rows, f);
    }

    PresetManager::FileItemPack* tileOf (const juce::File& pack)
    {
        return cellOf<PresetManager::FileItemPack> (menu().packList, menu().packModel.folders, pack);
    }

    juce::StringArray listedNames()
    {
        juce::StringArray names;
        for (const auto& f : menu().presetModel.rows)
            names.add (f.getFileName());
        return names;
    }

    //==============================================================================
    bool openBrowser()
    {
        return step ("the bar's menu button opens the browser",
                     driver.click (bar().browserOpenButton) && waitUntil ([&] { return window().isShowing(); }));
    }

    bool factoryPacksComeFirst()
    {
        const auto& folders = menu().packModel.folders;
        bool first = folders.size() >= factoryNames.size();
        for (int i = 0; first && i < factoryNames.size(); ++i)
        {
            auto* tile = tileOf (folders[i]);
            first = folders[i].getFileName() == factoryNames[i] && tile != nullptr && tile->isShowing()
                 && tile->getFile() == folders[i];
        }
        return step ("the six factory packs are the first tiles, in their order", first);
    }

    bool loadByClick()
    {
        const auto& probe = probes[2];
        auto* row = rowOf (probeFile (probe));
        return step (juce::String ("\"") + probe.name + "\" is a row of the list", row != nullptr && row->isShowing())
            && step ("a click on it loads it: the bar shows its name, the chain is its own",
                     driver.click (*row) && waitUntil ([&] { return isCurrent (probeFile (probe), &probe); }));
    }

    bool stepNextAndPrevious()
    {
        // The list's own order decides what comes next, whatever else the factory packs hold.
        const auto from = probeFile (probes[2]);
        const auto list = PresetManager::PresetOperations::getSteppingList (menu().presetModel.rows);
        const auto next = list[(list.indexOf (from) + 1) % juce::jmax (1, list.size())];
        return step ("next loads \"" + shown (next) + "\"",
                     driver.click (bar().nextButton) && waitUntil ([&] { return isCurrent (next, findProbe (next)); }))
            && step ("previous loads \"" + shown (from) + "\" and its chain again",
                     driver.click (bar().previousButton) && waitUntil ([&] { return isCurrent (from, &probes[2]); }));
    }

    bool namePromptAnswers()
    {
        auto& prompt = window().namePrompt;
        return step ("the browser's save button opens the name prompt",
                     driver.click (window().saveButton) && waitUntil ([&] { return prompt.isShowing(); }))
            && step ("its cancel closes it", driver.click (prompt.cancelButton) && waitUntil ([&] { return ! prompt.isVisible(); }))
            && step ("the bar's save button opens it again, empty",
                     driver.click (bar().saveButton)
                         && waitUntil ([&] { return prompt.isShowing() && prompt.textBox.isEmpty(); }))
            && step ("confirm without a name says why and keeps the prompt",
                     driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return prompt.getRefusal().isNotEmpty() && prompt.isShowing(); }));
    }

    bool saveIntoANewPack()
    {
        auto& prompt = window().namePrompt;
        auto& chooser = window().packChooser;
        const auto note = [&] { return window().saveFlow.getNote(); };

        return step ("a typed name leads to the pack step, which asks for a new pack: there is none of the user's yet",
                     driver.typeInto (prompt.textBox, "First Save") && driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return chooser.isShowing() && chooser.isNamingPack() && ! prompt.isVisible(); }))
            && step ("confirm without a pack name says why",
                     driver.click (chooser.confirmButton) && waitUntil ([&] { return note().isNotEmpty() && chooser.isShowing(); }))
            && step ("a factory pack's name is refused as taken",
                     driver.typeInto (chooser.packNameBox, factoryNames[0]) && driver.click (chooser.confirmButton)
                         && waitUntil ([&] { return note().contains ("exists") && chooser.isShowing(); }))
            && step ("a new name makes the pack and saves the preset into it",
                     driver.typeInto (chooser.packNameBox, "My First Pack") && driver.click (chooser.confirmButton)
                         && waitUntil ([&] { return ! chooser.isVisible() && saved().existsAsFile(); }))
            && step ("the bar shows the saved preset", waitUntil ([&] { return isCurrent (saved(), nullptr); }));
    }

    bool findBySearch()
    {
        auto& search = window().searchField;
        const juce::StringArray found { "My First Pack", "First Save.kelo" };
        return step ("the search lists the new pack with the saved preset alone",
                     driver.typeInto (search, "First Save") && driver.pressKey ("Return")
                         && waitUntil ([&] { return listedNames() == found; }))
            && step ("its row is in view", rowOf (saved()) != nullptr && rowOf (saved())->isShowing())
            && step ("clearing the search lists the factory presets again",
                     driver.click (window().searchClearButton)
                         && waitUntil ([&] { return menu().presetModel.rows.contains (probeFile (probes[0])); }));
    }

    bool renameThePack()
    {
        auto* tile = tileOf (packFolder);
        if (! step ("the new pack has a tile", tile != nullptr && tile->isShowing()))
            return false;
        auto& prompt = window().renamePackPrompt;
        if (! step ("its menu opens the edit buttons",
                    driver.click (tile->menuButton) && waitUntil ([&] { return tile->editPanel.isVisible(); }))
            || ! step ("\"Rename\" opens the rename prompt",
                       driver.click (tile->editPanel.buttons[0]) && waitUntil ([&] { return prompt.isShowing(); })))
            return false;

        const auto oldFile = saved();
        packFolder = packFolder.getSiblingFile ("Renamed Pack");
        return step ("confirm moves the pack with the preset, which stays current",
                     driver.typeInto (prompt.textBox, "Renamed Pack") && driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return ! prompt.isVisible() && saved().existsAsFile() && ! oldFile.exists()
                                                    && isCurrent (saved(), nullptr); }));
    }

    bool deleteWithItsConfirmation()
    {
        auto& prompt = window().deletePresetPrompt;
        return step ("the delete button asks about the current preset",
                     driver.click (window().deleteButton)
                         && waitUntil ([&] { return prompt.isShowing() && prompt.subject == "First Save"; }))
            && step ("cancel keeps it", driver.click (prompt.cancelButton)
                                            && waitUntil ([&] { return ! prompt.isVisible(); }) && saved().existsAsFile())
            && step ("asked again, confirm deletes it and its row",
                     driver.click (window().deleteButton) && waitUntil ([&] { return prompt.isShowing(); })
                         && driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return ! prompt.isVisible() && ! saved().exists()
                                                    && ! menu().presetModel.rows.contains (saved()); }));
    }

    bool closeBrowser()
    {
        return step ("the bar's close button closes the browser",
                     driver.click (bar().browserCloseButton) && waitUntil ([&] { return ! window().isVisible(); }));
    }

    juce::File saved() const { return packFolder.getChildFile ("First Save.kelo"); }

    Vandrel& processor;
    TopLevelComponent& root;
    PointerDriver& driver;
    const StepReport& step;
    juce::File packFolder { Vandrel2::getPresetsFolder().getChildFile ("My First Pack") };
};
} // namespace

void writeFactoryFixture()
{
    Vandrel writer;
    for (const auto& probe : probes)
    {
        const auto file = probeFile (probe);
        file.getParentDirectory().createDirectory();
        writer.getCustomState().setValue (ParamIds::Proc, chainOf ({ probe.effect }));
        if (! writer.savePreset (file.getFullPathName()))
            std::cerr << "the fixture preset " << file.getFullPathName() << " could not be saved\n";
    }
}

bool checkPresetPath (Vandrel& processor, TopLevelComponent& root, PointerDriver& driver, const StepReport& step)
{
    return PresetPath (processor, root, driver, step).run();
}
} // namespace e2e
