/*
 * Walks through the preset browser with the real mouse and keyboard: it loads, steps, saves,
 * searches, renames and deletes, and checks the result in the editor's models, in the files on
 * disk and, for refusals, in the screen's own pixels. writeFactoryFixture has to put the probe
 * presets on disk before the library is listed. PresetPath then runs its steps in one fixed order
 * and stops at the first failure, because each leaves behind what later ones use: the presets
 * saved early are overwritten, found, renamed and at last deleted. The steps share packFolder,
 * from which saved() gets its path, so the rename has to update it.
 */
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
    // The file's name without its extension, which probeFile adds.
    const char* name;
    // pack is an index into the list of factory pack folders, from 0; effect is an id as chainOf
    // takes it.
    int pack, effect;
};

// Two per pack, each with an effect of its own, so every load changes the chain.
constexpr Probe probes[] = { { "Probe 1 A", 0, 0 },  { "Probe 1 B", 0, 1 },  { "Probe 2 A", 1, 2 },  { "Probe 2 B", 1, 3 },
                             { "Probe 3 A", 2, 4 },  { "Probe 3 B", 2, 5 },  { "Probe 4 A", 3, 6 },  { "Probe 4 B", 3, 7 },
                             { "Probe 5 A", 4, 8 },  { "Probe 5 B", 4, 9 },  { "Probe 6 A", 5, 10 }, { "Probe 6 B", 5, 11 } };

// The order counts: factoryPacksComeFirst compares the tiles with it by position. The first two
// names also serve as names already taken when a pack is made or renamed.
const juce::StringArray factoryNames { "1 - Essentials", "2 - Motion", "3 - Multi-FX", "4 - Glitch", "Anniversary", "V1 Presets" };

juce::File probeFile (const Probe& probe)
{
    // The folder list must hold at least six entries, since the probes use packs 0 to 5.
    return Vandrel2::getFactoryPackFolders()[probe.pack].getChildFile (juce::String (probe.name) + Vandrel2::presetExtension);
}

// One walk through the browser on a shared processor, window and library. A method that reports
// steps returns false at the first that fails. The members are mostly references, step among them,
// so an object must not outlive the call that made it.
class PresetPath
{
public:
    PresetPath (Vandrel& p, TopLevelComponent& r, PointerDriver& d, const StepReport& s, juce::File rendersFolder)
        : processor (p), root (r), driver (d), step (s), renders (std::move (rendersFolder))
    {
    }

    bool run()
    {
        // The order is part of the test. namePromptAnswers leaves its prompt open for
        // saveIntoANewPack, saveOverAPreset needs the preset saved before it, and
        // deleteWithItsConfirmation needs the one that renameThePack left current.
        return openBrowser() && factoryPacksComeFirst() && loadByClick() && stepNextAndPrevious() && namePromptAnswers()
            && saveIntoANewPack() && saveIntoTheUsersPack() && saveOverAPreset() && findBySearch() && refuseTakenPackNames()
            && renameThePack() && deleteWithItsConfirmation() && closeBrowser();
    }

private:
    PresetManager::PresetManager& bar() { return root.presetBar; }
    // The cast to a reference throws if the window is of another type, so a wrong type cannot go
    // unnoticed.
    PresetManager::PresetWindowMenu& window() { return dynamic_cast<PresetManager::PresetWindowMenu&> (*bar().presetWindow); }
    PresetManager::PresetMenu& menu() { return window().presetMenu; }
    // Both this and chainOfProbe go through normaliseOrder, so two chains are compared in one form
    // whatever form the state holds.
    EffectChain::Order chain() { return EffectChain::normaliseOrder (processor.getCustomState().getValue (ParamIds::Proc)); }
    static EffectChain::Order chainOfProbe (const Probe& probe) { return EffectChain::normaliseOrder (chainOf ({ probe.effect })); }
    static juce::String shown (const juce::File& f) { return PresetManager::PresetManager::getDisplayName (f); }

    /** The bar, the processor and the chain all name this preset. */
    bool isCurrent (const juce::File& f, const Probe* probe)
    {
        // A null probe leaves out the chain, for presets whose effects the fixture does not know,
        // such as those saved during the run.
        return bar().getShownName() == shown (f) && processor.getCurrentPresetFile() == f
            && (probe == nullptr || chain() == chainOfProbe (*probe));
    }

    static const Probe* findProbe (const juce::File& f)
    {
        for (const auto& probe : probes)
            if (probeFile (probe) == f)
                return &probe;
        // Null is a normal answer: the factory packs may hold presets besides the probes, and
        // isCurrent then checks the name and the file alone.
        return nullptr;
    }

    /** The row of an entry of one of the browser's lists, scrolled into view; null when it is not listed. */
    template <typename Cell>
    static Cell* cellOf (juce::TableListBox& list, const juce::Array<juce::File>& entries, const juce::File& f)
    {
        // The index in the entries is used as the row number, so the entries have to be the very
        // list that this table shows.
        const auto index = entries.indexOf (f);
        if (index < 0)
            return nullptr;
        // Has to come before the cell is asked for: a JUCE table keeps components just for the
        // rows in view and gives null for others.
        list.scrollToEnsureRowIsOnscreen (index);
        // Column ids of a JUCE table start at 1. A cell of another type, such as a heading among
        // the presets, comes out as null.
        return dynamic_cast<Cell*> (list.getCellComponent (1, index));
    }

    // The list owns the component and may replace it when its rows change, so after such a step
    // the row is asked for again and the old pointer is dropped.
    PresetManager::FileItemPreset* rowOf (const juce::File& f)
    {
        return cellOf<PresetManager::FileItemPreset> (menu().presetList, menu().presetModel.rows, f);
    }

    PresetManager::FileItemPack* tileOf (const juce::File& pack)
    {
        return cellOf<PresetManager::FileItemPack> (menu().packList, menu().packModel.folders, pack);
    }

    // The rows hold pack headings as well as presets, so the names of both come back, in the order
    // shown; a preset's name keeps its extension.
    juce::StringArray listedNames()
    {
        juce::StringArray names;
        for (const auto& f : menu().presetModel.rows)
            names.add (f.getFileName());
        return names;
    }

    //==============================================================================
    /** An area of a component as the X server shows it. */
    static juce::Image onScreen (const juce::Component& c, juce::Rectangle<int> local)
    {
        const auto logical = c.localAreaToGlobal (local).toFloat();
        // The area grows to whole pixels, so none at the edge is lost: one from 10.5 to 20.2 is
        // read from 10 to 21.
        return grabScreen (juce::Desktop::getInstance().getDisplays().logicalToPhysical (logical).getSmallestIntegerContainer());
    }

    /** Pixels of the refusals' orange text (anti-aliased ones included), never of the grey or white around it. */
    static int orangePixels (const juce::Image& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // The differences are worked out as int, so they may be negative. A pixel of 255,
                // 165, 0 gives 255 and 90 and counts; any grey or white gives 0 and 0. Half
                // blended with white it is about 255, 210, 128, giving 127 and 45, which still
                // counts.
                n += (c.getRed() - c.getBlue() > 70 && c.getRed() - c.getGreen() > 40) ? 1 : 0;
            }
        return n;
    }

    /** Pixels that differ between two pictures of one area. */
    static int changedPixels (const juce::Image& a, const juce::Image& b)
    {
        // Pictures of different sizes cannot be compared pixel by pixel, so the whole first one
        // counts as changed: 633 by 70 gives 44310.
        if (a.getBounds() != b.getBounds())
            return a.getWidth() * a.getHeight();
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    }

    /** The head of a prompt as the screen shows it, kept as a picture for a person to look at. */
    juce::String keepPicture (const juce::Component& prompt, const juce::String& name)
    {
        const auto file = renders.getChildFile (name);
        // A JUCE file stream appends to a file that exists, so a picture from an earlier run has
        // to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        // The area is in the prompt's own coordinates; onScreen turns it into screen pixels.
        juce::PNGImageFormat().writeImageToStream (onScreen (prompt, { 0, 0, 633, 160 }), out);
        return file.getFullPathName();
    }

    /** A prompt's refusal, drawn in orange under its buttons, is on screen within
        moments: one that waits for some later repaint reads as a dead button. */
    bool refusalShows (const juce::Component& prompt, const juce::String& pictureName)
    {
        // Looks at the strip from y 126 to 152 on the real screen, because the refusal's text can
        // be set before it is painted. At least 20 pixels keep a few stray ones from passing as
        // text. The limit of two seconds, not the usual thirty, is what makes this a check of
        // promptness.
        const auto shown = waitUntil ([&] { return orangePixels (onScreen (prompt, { 0, 126, 633, 26 })) >= 20; }, 2000);
        // The picture is taken after the wait, whether the text came or not, so a failed step
        // shows what was there instead.
        return step ("the refusal is on screen at once: " + keepPicture (prompt, pictureName), shown);
    }

    // Searches the cells of the grid, as a tile's place is a row and a column here and not one
    // index. It does not scroll, so a pack has to be among the rows in view to be found.
    PresetManager::FileItemPackPreview* chooserTileOf (const juce::File& pack)
    {
        auto& chooser = window().packChooser;
        // A cell without a tile, as a last row that is not full may have, gives null and is
        // skipped.
        for (int row = 0; row < chooser.packChooserModel.getNumRows(); ++row)
            for (int column = 1; column <= PresetManager::FileTableDir2::columns; ++column)
                if (auto* tile = dynamic_cast<PresetManager::FileItemPackPreview*> (chooser.packTable.getCellComponent (column, row));
                    tile != nullptr && tile->getFile() == pack)
                    return tile;
        return nullptr;
    }

    //==============================================================================
    bool openBrowser()
    {
        // The window shows before the library is read, so the second wait is needed before any
        // later step looks at rows or tiles.
        return step ("the bar's menu button opens the browser",
                     driver.click (bar().browserOpenButton) && waitUntil ([&] { return window().isShowing(); }))
            && step ("the library is listed, away from the message thread", waitUntil ([&] { return window().isListed(); }));
    }

    bool factoryPacksComeFirst()
    {
        const auto& folders = menu().packModel.folders;
        // With fewer than six folders the loop does not run, which keeps folders[i] inside the
        // list. The first mismatch ends it too.
        bool first = folders.size() >= factoryNames.size();
        for (int i = 0; first && i < factoryNames.size(); ++i)
        {
            auto* tile = tileOf (folders[i]);
            // Compares the folder in the model and also the file of the tile itself, so a tile
            // that shows another pack than its row is caught.
            first = folders[i].getFileName() == factoryNames[i] && tile != nullptr && tile->isShowing()
                 && tile->getFile() == folders[i];
        }
        return step ("the six factory packs are the first tiles, in their order", first);
    }

    bool loadByClick()
    {
        const auto& probe = probes[2];
        // May be null; the first step below tests that, and the && keeps the click from using it
        // then.
        auto* row = rowOf (probeFile (probe));
        return step (juce::String ("\"") + probe.name + "\" is a row of the list", row != nullptr && row->isShowing())
            && step ("a click on it loads it: the bar shows its name, the chain is its own",
                     driver.click (*row) && waitUntil ([&] { return isCurrent (probeFile (probe), &probe); }));
    }

    bool stepNextAndPrevious()
    {
        // The list's own order decides what comes next, whatever else the factory packs hold.
        const auto from = probeFile (probes[2]);
        // The rows include pack headings, which are no presets to load, so their positions are
        // handed over along with the rows.
        const auto list = PresetManager::PresetOperations::getSteppingList (menu().presetModel.rows, menu().presetModel.packRowPositions);
        // Wraps round: from index 11 of 12 entries the next is 0. jmax keeps the modulo from
        // dividing by zero on an empty list, and a preset that is not listed has index -1, which
        // leads to the first entry.
        const auto next = list[(list.indexOf (from) + 1) % juce::jmax (1, list.size())];
        // The next preset may be no probe, and then its chain is not checked. The way back ends on
        // a probe, so there the chain must match again.
        return step ("next loads \"" + shown (next) + "\"",
                     driver.click (bar().nextButton) && waitUntil ([&] { return isCurrent (next, findProbe (next)); }))
            && step ("previous loads \"" + shown (from) + "\" and its chain again",
                     driver.click (bar().previousButton) && waitUntil ([&] { return isCurrent (from, &probes[2]); }));
    }

    bool namePromptAnswers()
    {
        auto& prompt = window().namePrompt;
        // Opening waits for isShowing, which needs the parents visible too; closing waits for the
        // prompt's own isVisible, so a hidden parent does not pass for a closed prompt. The last
        // step leaves the prompt open with its refusal, and saveIntoANewPack types into it.
        return step ("the browser's save button opens the name prompt",
                     driver.click (window().saveButton) && waitUntil ([&] { return prompt.isShowing(); }))
            && step ("its cancel closes it", driver.click (prompt.cancelButton) && waitUntil ([&] { return ! prompt.isVisible(); }))
            && step ("the bar's save button opens it again, empty",
                     driver.click (bar().saveButton)
                         && waitUntil ([&] { return prompt.isShowing() && prompt.textBox.isEmpty(); }))
            && step ("confirm without a name says why and keeps the prompt",
                     driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return prompt.getRefusal().isNotEmpty() && prompt.isShowing(); }))
            && refusalShows (prompt, "e2e-refusal-no-name.png");
    }

    bool saveIntoANewPack()
    {
        auto& prompt = window().namePrompt;
        auto& chooser = window().packChooser;
        // The refusals of the pack step come from the save flow, not from the chooser; a lambda
        // asks for the note afresh at each poll.
        const auto note = [&] { return window().saveFlow.getNote(); };

        // Starts in the name prompt left open before, and needs a presets folder without packs of
        // the user's, or the chooser would offer tiles instead of asking for a name. The preset's
        // name is typed once and has to last through both refusals; typeInto empties the pack's
        // field each time, so the accepted name replaces the refused one.
        return step ("a typed name leads to the pack step, which asks for a new pack: there is none of the user's yet",
                     driver.typeInto (prompt.textBox, "First Save") && driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return chooser.isShowing() && chooser.isNamingPack() && ! prompt.isVisible(); }))
            && step ("confirm without a pack name says why",
                     driver.click (chooser.confirmButton) && waitUntil ([&] { return note().isNotEmpty() && chooser.isShowing(); }))
            && refusalShows (chooser, "e2e-refusal-no-pack-name.png")
            && step ("a factory pack's name is refused as taken",
                     driver.typeInto (chooser.packNameBox, factoryNames[0]) && driver.click (chooser.confirmButton)
                         && waitUntil ([&] { return note().contains ("exists") && chooser.isShowing(); }))
            && refusalShows (chooser, "e2e-refusal-taken-pack-name.png")
            && step ("a new name makes the pack and saves the preset into it",
                     driver.typeInto (chooser.packNameBox, "My First Pack") && driver.click (chooser.confirmButton)
                         && waitUntil ([&] { return ! chooser.isVisible() && saved().existsAsFile(); }))
            && step ("the bar shows the saved preset", waitUntil ([&] { return isCurrent (saved(), nullptr); }));
    }

    bool saveIntoTheUsersPack()
    {
        auto& prompt = window().namePrompt;
        auto& chooser = window().packChooser;
        // Set inside the first step's condition, because the tile exists once the chooser is open,
        // and used again two steps later. The cast gives auto* its type.
        auto* tile = static_cast<PresetManager::FileItemPackPreview*> (nullptr);
        const auto second = packFolder.getChildFile ("Second Save.kelo");

        // The empty note between the tile's click and the confirm matters: the pack has no preset
        // of this name yet, so nothing may be asked and a single confirm has to save.
        // saveOverAPreset covers the other case.
        return step ("the browser's save button and a new name lead to the pack step, which offers the user's pack",
                     driver.click (window().saveButton) && waitUntil ([&] { return prompt.isShowing() && prompt.textBox.isEmpty(); })
                         && driver.typeInto (prompt.textBox, "Second Save") && driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return chooser.isShowing() && ! chooser.isNamingPack(); })
                         && (tile = chooserTileOf (packFolder)) != nullptr && tile->isShowing())
            && step ("confirm before a pack is chosen says why",
                     driver.click (chooser.confirmButton)
                         && waitUntil ([&] { return window().saveFlow.getNote().isNotEmpty() && chooser.isShowing(); }))
            && refusalShows (chooser, "e2e-refusal-no-pack-chosen.png")
            && step ("a click on the pack's tile chooses it, and one confirm saves the preset there",
                     driver.click (*tile) && waitUntil ([&] { return chooser.getChosenPack() == packFolder.getFullPathName(); })
                         && window().saveFlow.getNote().isEmpty() && driver.click (chooser.confirmButton)
                         && waitUntil ([&] { return ! chooser.isVisible() && second.existsAsFile() && isCurrent (second, nullptr); }));
    }

    bool saveOverAPreset()
    {
        auto& prompt = window().namePrompt;
        auto& chooser = window().packChooser;
        auto* tile = static_cast<PresetManager::FileItemPackPreview*> (nullptr);
        const juce::Rectangle<int> headline (0, 0, 633, 70);
        // Taken inside the step, when the chooser is open and its tile not yet clicked, to compare
        // the headline before and after.
        juce::Image before;
        // The file exists before and after the overwrite, so its stamp is what tells that it was
        // written again.
        const auto written = PresetManager::getModificationStamp (saved());

        // The second step checks the question twice, as the headline's text and as more than 50
        // changed pixels on screen within two seconds, since the text can change without a
        // repaint. The third step is given true and cannot fail; it puts the picture's path into
        // the report. The last waits for a new stamp.
        return step ("the bar's save button and the first preset's name lead to the pack step",
                     driver.click (bar().saveButton) && waitUntil ([&] { return prompt.isShowing(); })
                         && driver.typeInto (prompt.textBox, "First Save") && driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return chooser.isShowing() && ! chooser.isNamingPack(); })
                         && (tile = chooserTileOf (packFolder)) != nullptr)
            && step ("choosing the pack that holds it asks before overwriting, on screen at once",
                     ! (before = onScreen (chooser, headline)).isNull() && driver.click (*tile)
                         && window().saveFlow.hasOverwriteWarning()
                         && chooser.getHeadline() == "are you sure you want to overwrite First Save?"
                         && waitUntil ([&] { return changedPixels (before, onScreen (chooser, headline)) > 50; }, 2000))
            && step ("the question as the screen shows it: " + keepPicture (chooser, "e2e-overwrite-question.png"), true)
            && step ("one confirm overwrites it and closes the dialog",
                     driver.click (chooser.confirmButton)
                         && waitUntil ([&] { return ! chooser.isVisible() && PresetManager::getModificationStamp (saved()) != written
                                                    && isCurrent (saved(), nullptr); }));
    }

    bool findBySearch()
    {
        auto& search = window().searchField;
        // The whole list has to equal this: the pack's heading, then the one preset. Any further
        // row fails the step.
        const juce::StringArray found { "My First Pack", "First Save.kelo" };
        // The typed text is followed by Return before the rows are checked. Afterwards the search
        // is cleared, so that later steps find the full list; the first probe stands for the
        // factory presets.
        return step ("the search lists the new pack with the saved preset alone",
                     driver.typeInto (search, "First Save") && driver.pressKey ("Return")
                         && waitUntil ([&] { return listedNames() == found; }))
            && step ("its row is in view", rowOf (saved()) != nullptr && rowOf (saved())->isShowing())
            && step ("clearing the search lists the factory presets again",
                     driver.click (window().searchClearButton)
                         && waitUntil ([&] { return menu().presetModel.rows.contains (probeFile (probes[0])); }));
    }

    bool refuseTakenPackNames()
    {
        auto& prompt = window().createPackPrompt;
        const auto thumbnail = Vandrel2::getSettingsFolder().getChildFile ("thumbnails/My First Pack.png");
        // Taken before the attempt, to show that a refused name leaves the existing pack's image
        // unwritten.
        const auto thumbnailStamp = PresetManager::getModificationStamp (thumbnail);
        // The typed name differs from the pack's in case alone, so a comparison that minds case
        // would let it through. The check of the files comes after the refusal, when any harm
        // would already be done.
        return step ("\"+\" opens the create-pack prompt", driver.click (window().createPackButton) && waitUntil ([&] { return prompt.isShowing(); }))
            && step ("the name of the user's pack, in other case, is refused in the prompt",
                     driver.typeInto (prompt.textBox, "my first pack") && driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return prompt.getRefusal().contains ("exists") && prompt.isShowing(); }))
            && refusalShows (prompt, "e2e-refusal-create-taken.png")
            && step ("the pack keeps its presets and its image",
                     saved().existsAsFile() && PresetManager::getModificationStamp (thumbnail) == thumbnailStamp)
            && step ("cancel closes the prompt", driver.click (prompt.cancelButton) && waitUntil ([&] { return ! prompt.isVisible(); }));
    }

    /** Opens the rename prompt from the pack's tile. */
    bool openRenamePrompt()
    {
        // Looked up at each call: renameThePack opens the prompt twice, and the list may have
        // replaced the tile in between.
        auto* tile = tileOf (packFolder);
        if (! step ("the new pack has a tile", tile != nullptr && tile->isShowing()))
            return false;
        auto& prompt = window().renamePackPrompt;
        // The second call comes after a refusal and a cancel, so the check for an empty box and no
        // refusal shows that neither is carried over.
        return step ("its menu opens the edit buttons",
                     driver.click (tile->menuButton) && waitUntil ([&] { return tile->editPanel.isVisible(); }))
            && step ("\"Rename\" opens the rename prompt, empty and without a refusal",
                     driver.click (tile->editPanel.buttons[0])
                         && waitUntil ([&] { return prompt.isShowing() && prompt.textBox.isEmpty() && prompt.getRefusal().isEmpty(); }));
    }

    bool renameThePack()
    {
        auto& prompt = window().renamePackPrompt;
        const auto red = PresetManager::PresetLibrary::getTagColour ("r");
        auto* row = rowOf (saved());
        // The row is fetched again while waiting, as the click may rebuild the list. The lambda
        // writes to the outer row, so the next step clicks in the panel of the component that
        // exists now.
        if (! step ("the saved preset's tag swatch opens its picker",
                    row != nullptr && driver.click (row->tagSwatch) && waitUntil ([&] { return (row = rowOf (saved())) != nullptr && row->tagPanel.isVisible(); }))
            || ! step ("its red swatch tags it red",
                       driver.click (row->tagPanel.swatches[4]) && waitUntil ([&] { return rowOf (saved()) != nullptr && rowOf (saved())->tagSwatch.colour == red; })))
            return false;

        // A refused rename must leave the preset where it was, which existsAsFile confirms. The
        // prompt is then cancelled and opened again for the real rename.
        if (! openRenamePrompt()
            || ! step ("a factory pack's name is refused: never merged into it",
                       driver.typeInto (prompt.textBox, factoryNames[1]) && driver.click (prompt.confirmButton)
                           && waitUntil ([&] { return prompt.getRefusal().contains ("exists") && prompt.isShowing(); })
                           && saved().existsAsFile())
            || ! refusalShows (prompt, "e2e-refusal-rename-taken.png")
            || ! step ("cancel closes it", driver.click (prompt.cancelButton) && waitUntil ([&] { return ! prompt.isVisible(); }))
            || ! openRenamePrompt())
            return false;

        // Has to be read before packFolder changes, since saved() builds its path from that
        // member.
        const auto oldFile = saved();
        // From here saved() names the place the preset should move to, ahead of the rename itself;
        // all later steps use the new folder.
        packFolder = packFolder.getSiblingFile ("Renamed Pack");
        // Both sides are checked, the new file there and the old one gone, so a copy would not
        // pass as a move. The tag is looked up by the new path, which shows that it went along
        // with the file.
        return step ("confirm moves the pack with the preset, which stays current",
                     driver.typeInto (prompt.textBox, "Renamed Pack") && driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return ! prompt.isVisible() && saved().existsAsFile() && ! oldFile.exists()
                                                    && isCurrent (saved(), nullptr); }))
            && step ("its row keeps the red tag", waitUntil ([&] { return rowOf (saved()) != nullptr && rowOf (saved())->tagSwatch.colour == red; }));
    }

    bool deleteWithItsConfirmation()
    {
        auto& prompt = window().deletePresetPrompt;
        // The button acts on the current preset, which is still First Save after the rename. The
        // cancel is tried first, while there is a file left to keep; after the confirm both the
        // file and its row have to go.
        return step ("the delete button asks about the current preset",
                     driver.click (window().deleteButton)
                         && waitUntil ([&] { return prompt.isShowing() && prompt.subject == "First Save"; }))
            && step ("cancel keeps it", driver.click (prompt.cancelButton)
                                            && waitUntil ([&] { return ! prompt.isVisible(); }) && saved().existsAsFile())
            && step ("asked again, confirm deletes it and its row",
                     driver.click (window().deleteButton) && waitUntil ([&] { return prompt.isShowing(); })
                         && driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return ! prompt.isVisible() && ! saved().exists()
                                                    && ! menu().presetModel.rows.contains (saved()); }))
            && deleteSecondSave();
    }

    bool deleteSecondSave()
    {
        auto& prompt = window().deletePresetPrompt;
        const auto second = packFolder.getChildFile ("Second Save.kelo");
        // Asked for after the first deletion, which changed the rows. The preset has to be loaded
        // before the delete button is pressed, because the prompt takes the current preset as its
        // subject.
        auto* row = rowOf (second);
        return step ("the second preset loads by a click",
                     row != nullptr && driver.click (*row) && waitUntil ([&] { return isCurrent (second, nullptr); }))
            && step ("and goes the same way",
                     driver.click (window().deleteButton) && waitUntil ([&] { return prompt.isShowing() && prompt.subject == "Second Save"; })
                         && driver.click (prompt.confirmButton)
                         && waitUntil ([&] { return ! prompt.isVisible() && ! second.exists(); }));
    }

    bool closeBrowser()
    {
        // Comes last, since the steps before it work inside the open browser.
        return step ("the bar's close button closes the browser",
                     driver.click (bar().browserCloseButton) && waitUntil ([&] { return ! window().isVisible(); }));
    }

    // Worked out at each call and not stored, so it follows packFolder through the rename.
    juce::File saved() const { return packFolder.getChildFile ("First Save.kelo"); }

    Vandrel& processor;
    TopLevelComponent& root;
    PointerDriver& driver;
    const StepReport& step;
    const juce::File renders;
    // The folder need not exist at the start; saveIntoANewPack makes it by typing this same name.
    juce::File packFolder { Vandrel2::getPresetsFolder().getChildFile ("My First Pack") };
};
} // namespace

void writeFactoryFixture()
{
    // A processor of its own, so that writing the presets does not touch the chain of the one
    // under test.
    Vandrel writer;
    for (const auto& probe : probes)
    {
        const auto file = probeFile (probe);
        file.getParentDirectory().createDirectory();
        // Set before the save, so that the preset is written with this chain: Probe 2 A gets
        // effect 2 in the first slot and six empty ones.
        writer.getCustomState().setValue (ParamIds::Proc, chainOf ({ probe.effect }));
        // A failure is reported and the loop goes on with the other probes; a preset that is
        // missing then fails the step that looks for it.
        if (! writer.savePreset (file.getFullPathName()))
            std::cerr << "the fixture preset " << file.getFullPathName() << " could not be saved\n";
    }
}

bool checkPresetPath (Vandrel& processor, TopLevelComponent& root, PointerDriver& driver, const StepReport& step,
                      const juce::File& renders)
{
    // The object lives until run returns, so its references to the arguments stay valid
    // throughout.
    return PresetPath (processor, root, driver, step, renders).run();
}
} // namespace e2e
