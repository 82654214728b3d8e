// The browser window's operations: what changes on disk is worked out by the
// library (PresetOperations, PackOperations, PackArchive); here the prompts
// open and close and the lists follow.
#include "PresetWindowMenu.h"
#include "../PackArchive.h"
#include "../PackOperations.h"

namespace PresetManager
{
// Keeps these prompts exclusive: the eight in the list are hidden except the one asked for, found
// by address. The pack chooser is not in the list because the name prompt may open over it;
// hideTheChooser decides that case.
void PresetWindowMenu::openPrompt (juce::Component& prompt, bool hideTheChooser)
{
    for (auto* other : std::initializer_list<juce::Component*> { &renamePackPrompt, &packImagePrompt, &deletePackPrompt, &exportPrompt,
                                                                 &namePrompt, &deletePresetPrompt, &createPackPrompt, &importNotice })
        if (other != &prompt)
            other->setVisible (false);
    // The chooser is closed through hideChooser so that its shade goes with it. Opening the
    // chooser itself skips this.
    if (hideTheChooser && &prompt != &packChooser)
        hideChooser();
    prompt.setVisible (true);
    prompt.toFront (false);
}

void PresetWindowMenu::hideChooser()
{
    packChooser.setVisible (false);
    presetMenu.shade.setVisible (false);
}

// Looks a pack up in a fresh listing and returns the library's own spelling of its path, or an
// empty File when it is no longer listed. The pack prompts call it on opening and again on
// confirming, since the folder can disappear in between.
juce::File PresetWindowMenu::listedPack (const juce::File& pack) const
{
    for (const auto& listed : library.listPacks())
        if (samePath (listed, pack))
            return listed;
    return {};
}

// Replaces the set of shown packs. The folders are refreshed first because the flags are matched
// to packModel.folders by index, and the search text goes into the model before updateLists uses
// it. The processor is not told of the selection here; callers that need that do it themselves.
void PresetWindowMenu::showOnly (const juce::Array<juce::File>& packs)
{
    presetMenu.refreshPacks();
    presetMenu.shownFlags = PresetOperations::flagsFor (presetMenu.packModel.folders, packs);
    presetMenu.presetModel.searchText = searchText;
    presetMenu.updateLists();
}

// For changes to the packs themselves: the lists are brought up to date first, so that the
// selection handed to the processor names folders as they are now.
void PresetWindowMenu::packsChanged()
{
    presetMenu.refreshPacks();
    presetMenu.updateLists();
    processor.setSelectedPacks (presetMenu.getShownPacks());
}

void PresetWindowMenu::showPacks (const juce::Array<juce::File>& packs)
{
    showOnly (library.keepListedPacks (packs));
}

// The rows must exist before the lookup. A current preset that is not among them gives index -1,
// which is passed on as it is.
void PresetWindowMenu::scrollToCurrentPreset()
{
    presetMenu.ensurePresetRows();
    presetMenu.presetList.showRow (presetMenu.presetModel.rows.indexOf (currentFile));
}

// Loads through the same handler as a click on the row, so both ways share one path. Success is
// read back from currentFile, which must name this file afterwards.
bool PresetWindowMenu::loadPreset (const juce::File& file)
{
    presetMenu.presetModel.rowFileClicked (file);
    return currentFile == file;
}

//==============================================================================
bool PresetWindowMenu::stepTo (const PresetOperations::Step& step, int rowOffset)
{
    // Going to the top first means the second showRow starts from the same position whichever way
    // the step went. With rowOffset 10, a preset in row 25 asks for row 35, so that rows after it
    // come into view too.
    presetMenu.presetList.showRow (0);
    const bool loaded = loadPreset (step.file);
    presetMenu.presetList.showRow (step.row + rowOffset);
    // Called whether or not the preset loaded, so a listener hears of attempts that
    // stepPastFailures then steps beyond.
    if (onPresetStepped)
        onPresetStepped();
    return loaded;
}

void PresetWindowMenu::stepPastFailures (const std::function<PresetOperations::Step (const juce::File&)>& select)
{
    // The bar's arrows step with the browser closed too.
    presetMenu.ensurePresetRows();

    // A preset that does not load stays where it is and is not current, so the
    // next step would only find it again: the step goes on from it instead, at
    // most once round the list.
    auto from = currentFile;
    // With 3 rows tries starts at 4 and the body runs at most 4 times. With no current preset from
    // is empty and the body never runs, so the arrows do nothing.
    for (int tries = presetMenu.presetModel.rows.size() + 1; from != juce::File() && --tries >= 0;)
    {
        // The selection starts from the preset tried last, not from currentFile, which a failed
        // load leaves unchanged. An empty result or a folder ends the search, as does a preset
        // that loads.
        const auto step = select (from);
        if (step.file == juce::File() || step.file.isDirectory() || stepTo (step, 10))
            return;
        from = step.file;
    }
}

// The selector takes its starting file as a parameter because stepPastFailures moves that start
// along after a failure.
void PresetWindowMenu::selectNextPreset()
{
    stepPastFailures ([this] (const juce::File& from)
                      { return PresetOperations::selectNext (presetMenu.presetModel.rows, from, library.getInitPreset()); });
}

void PresetWindowMenu::selectPreviousPreset()
{
    stepPastFailures ([this] (const juce::File& from)
                      { return PresetOperations::selectPrevious (presetMenu.presetModel.rows, from, library.getInitPreset()); });
}

// Draws from all packs: they are all switched on, and stay on afterwards. Unlike the next and
// previous steps it makes a single attempt, and onPresetStepped is not called.
void PresetWindowMenu::selectRandomPreset()
{
    presetMenu.ensurePresetRows();
    presetMenu.refreshPacks();
    // The flags are filled after the refresh and before updateLists, so that the rows drawn from
    // below are built with each pack shown.
    presetMenu.shownFlags.fill (true);
    presetMenu.updateLists();

    const auto step = PresetOperations::selectRandom (presetMenu.presetModel.rows, random);
    if (step.file == juce::File() || step.file.isDirectory())
        return;
    loadPreset (step.file);
    presetMenu.presetList.showRow (step.row);
}

// Both tag fields are set before showOnly, which updates the lists from the model. The packs shown
// are those the library finds for the letter together with the search text in force.
void PresetWindowMenu::applyPresetFilter (bool tagFilterOn, const juce::String& letter)
{
    presetMenu.presetModel.tagFilterOn = tagFilterOn;
    presetMenu.presetModel.tagFilterLetter = letter;
    showOnly (PresetOperations::findPacksMatchingFilter (library, letter, searchText));
}

void PresetWindowMenu::searchPresets()
{
    searchText = searchField.getText();
    // Empty text leaves the remembered packs as they are. Otherwise they are taken before showOnly
    // below replaces the selection, so that clearSearch has something to go back to.
    if (searchText.isNotEmpty())
    {
        rememberedShownPacks.clearQuick();
        for (const auto& pack : presetMenu.getShownPacks())
            rememberedShownPacks.add (pack.getFullPathName());
    }
    showOnly (PresetOperations::findPacksMatchingSearch (library, searchText));
}

void PresetWindowMenu::clearSearch()
{
    searchClearButton.setVisible (false);
    searchIcon.setVisible (true);
    searchField.clear();
    // Must be empty before showOnly at the end, which copies it into the preset model; otherwise
    // the old search would still apply to the rows.
    searchText = {};

    // With nothing remembered, clearing falls back to showing every pack, and the processor is
    // told of that selection as well.
    if (rememberedShownPacks.isEmpty())
    {
        for (const auto& pack : presetMenu.packModel.folders)
            rememberedShownPacks.add (pack.getFullPathName());
        processor.setSelectedPacks (presetMenu.packModel.folders);
    }

    juce::Array<juce::File> remembered;
    for (const auto& path : rememberedShownPacks)
        remembered.add (juce::File (path));
    showOnly (remembered);
}

//==============================================================================
void PresetWindowMenu::showSavePrompt()
{
    // Starts the save sequence: this prompt asks for the name, confirmPresetName moves on to the
    // pack chooser, and savePresetFromBrowser writes the preset.
    saveFlow.open();
    namePrompt.textBox.clear();
    namePrompt.textBox.setVisible (true);
    namePrompt.title = namePrompt.titles[ConfirmActionPanel::savePreset];
    namePrompt.setSubjectAndNote (", please type name", {});
    namePrompt.joiner = namePrompt.target = {};
    // Passing false leaves the chooser and its shade as they are under the name prompt.
    openPrompt (namePrompt, false);
    // The title, joiner and target are assigned as plain fields, so the repaint is asked for here.
    // The other prompts do the same.
    namePrompt.repaint();
}

void PresetWindowMenu::confirmPresetName()
{
    // A refused name (an empty one too) keeps the prompt open with its text and says why.
    const auto check = saveFlow.confirmName (namePrompt.textBox.getText());
    if (! check.isValid())
    {
        namePrompt.showRefusal (check.reason);
        return;
    }

    // The chooser reads the folder again before it is shown, so that hasUserPacks below answers
    // for the packs on disk now.
    packChooser.refreshFromPresetsFolder();
    namePrompt.setVisible (false);
    openPrompt (packChooser);
    presetMenu.shade.setVisible (true);
    presetMenu.shade.toFront (false);
    // The factory packs take no presets: a new user's first save makes a pack here.
    if (packChooser.hasUserPacks())
        packChooser.stopNamingPack();
    else
        packChooser.startNamingPack();
}

void PresetWindowMenu::cancelPackStep()
{
    // Cancelling a new pack goes back to the tiles, where there are any to go back to.
    if (packChooser.isNamingPack() && packChooser.hasUserPacks())
        packChooser.stopNamingPack();
    else
        hideChooser();
}

// Confirms the pack step. A name being typed is first made into a pack, then the save flow writes
// the preset, and only a saved outcome gets past the switch to make the new file current and close
// the chooser.
void PresetWindowMenu::savePresetFromBrowser()
{
    if (packChooser.isNamingPack())
    {
        // A refused pack name ends here with the chooser still open and still naming, so the text
        // can be corrected.
        if (! saveFlow.makePack (packChooser.packNameBox.getText()))
        {
            packChooser.repaint();
            return;
        }
        packChooser.showMadePack (saveFlow.getChosenPack());
    }

    // Every outcome but saved returns with the chooser open and the current preset unchanged.
    // After confirmAgain the same button runs this method again.
    switch (saveFlow.confirm (processor))
    {
        case SaveFlow::Outcome::notReady:
        case SaveFlow::Outcome::confirmAgain:
        case SaveFlow::Outcome::failed:
            // What the dialog now says shows at once: a refusal that waits for
            // the next repaint reads as a confirm that did nothing.
            packChooser.repaint();
            return;
        case SaveFlow::Outcome::saved:
            break;
    }

    const auto target = saveFlow.getTarget();
    const auto pack = saveFlow.getChosenPack();
    // The current preset is held in three places: here, in the processor and in the preset model.
    // They are set together so that the bar and the list name the same file.
    currentFile = target;
    processor.setCurrentPreset (target.getFullPathName());
    presetMenu.presetModel.currentPresetPath = target.getFullPathName();

    // A pack click toggles, so it is sent only for a hidden pack; sent for a shown one it would
    // hide the pack just saved into.
    if (! presetMenu.getShownPacks().contains (pack))
        presetMenu.packModel.onPackClicked (pack);

    hideChooser();
    // The lists are updated before the lookup, because the new file has no row until then.
    presetMenu.updateLists();
    presetMenu.presetList.showRow (presetMenu.presetModel.rows.indexOf (target));
}

void PresetWindowMenu::showDeletePresetPrompt()
{
    deletePresetPrompt.textBox.setVisible (false);
    deletePresetPrompt.title = deletePresetPrompt.titles[ConfirmActionPanel::deletePreset];
    deletePresetPrompt.setSubjectAndNote (getBaseName (currentFile), "are you sure you want to delete this preset?");
    deletePresetPrompt.joiner = deletePresetPrompt.target = {};
    openPrompt (deletePresetPrompt);
    deletePresetPrompt.repaint();
}

void PresetWindowMenu::deleteCurrentPreset()
{
    // deletePreset works out the neighbour to load next from the rows, so they must be filled
    // before the file goes.
    presetMenu.ensurePresetRows();
    const auto outcome = PresetOperations::deletePreset (library, presetMenu.presetModel.rows, currentFile);
    if (! outcome.deleted)
    {
        deletePresetPrompt.showRefusal (PresetOperations::deleteRefusal);
        return;
    }

    deletePresetPrompt.setVisible (false);
    // Cleared before the lists update, so that nothing here still points at the deleted file. If
    // there is no next preset it stays empty.
    currentFile = juce::File();
    presetMenu.updateLists();
    if (outcome.next.file != juce::File())
    {
        loadPreset (outcome.next.file);
        presetMenu.presetList.showRow (outcome.next.row);
    }
}

//==============================================================================
void PresetWindowMenu::toggleCreatePackPrompt()
{
    if (createPackPrompt.isVisible())
    {
        createPackPrompt.setVisible (false);
        return;
    }
    openPrompt (createPackPrompt);
}

void PresetWindowMenu::createPack()
{
    const auto outcome = PackOperations::createPack (library, createPackPrompt.textBox.getText());
    if (outcome.result.failed())
    {
        createPackPrompt.showRefusal (outcome.result.getErrorMessage());
        return;
    }
    createPackPrompt.textBox.clear();
    createPackPrompt.setVisible (false);
    // A new pack is shown and scrolled to like an imported one.
    revealImportedPacks ({ outcome.pack });
}

void PresetWindowMenu::showRenamePackPrompt()
{
    // The pack is fixed when the prompt opens, so a later request in the menu does not change what
    // the confirm acts on. A pack that is no longer listed opens nothing.
    subjectPack = listedPack (presetMenu.packModel.requestedPack);
    if (subjectPack == juce::File())
        return;
    renamePackPrompt.title = renamePackPrompt.titles[ConfirmActionPanel::renamePack];
    renamePackPrompt.setSubjectAndNote (subjectPack.getFileName(), {});
    renamePackPrompt.joiner = " to ";
    renamePackPrompt.target = {};
    renamePackPrompt.textBox.setVisible (true);
    openPrompt (renamePackPrompt);
    renamePackPrompt.repaint();
}

void PresetWindowMenu::renamePackOrPreset()
{
    const auto pack = listedPack (subjectPack);
    if (pack == juce::File())
    {
        renamePackPrompt.showRefusal (PackOperations::packGone);
        return;
    }

    // Taken before the rename, while the shown packs still carry the old path.
    const auto wasShown = presetMenu.getShownPacks().contains (pack);
    const auto outcome = PackOperations::renamePack (library, pack, renamePackPrompt.textBox.getText());
    if (outcome.result.failed())
    {
        renamePackPrompt.showRefusal (outcome.result.getErrorMessage());
        return;
    }

    renamePackPrompt.textBox.clear();
    renamePackPrompt.setVisible (false);
    presetMenu.refreshPacks();
    // Flags belong to positions, not to names, and a rename can move the pack. If a hidden pack
    // ends up at index 5, flag 5 is set to hidden, whatever stood there before.
    const auto index = presetMenu.packModel.folders.indexOf (outcome.pack);
    if (index >= 0)
        presetMenu.shownFlags.set (index, wasShown);
    // isAChildOf compares paths without touching the disk, so it still works with the old folder
    // gone. Only the file name is carried over, which takes presets to lie directly in their
    // pack's folder.
    if (currentFile.isAChildOf (pack))
    {
        // The processor too: the bar follows its current preset, which would name the old path.
        currentFile = outcome.pack.getChildFile (currentFile.getFileName());
        processor.setCurrentPreset (currentFile.getFullPathName());
        presetMenu.presetModel.currentPresetPath = currentFile.getFullPathName();
    }
    packsChanged();
}

void PresetWindowMenu::showDeletePackPrompt()
{
    subjectPack = listedPack (presetMenu.packModel.requestedPack);
    if (subjectPack == juce::File())
        return;
    deletePackPrompt.textBox.setVisible (false);
    deletePackPrompt.title = deletePackPrompt.titles[ConfirmActionPanel::deletePack];
    deletePackPrompt.setSubjectAndNote (subjectPack.getFileName(), "are you sure you want to delete this pack?");
    deletePackPrompt.joiner = deletePackPrompt.target = {};
    openPrompt (deletePackPrompt);
    deletePackPrompt.repaint();
}

void PresetWindowMenu::deletePack()
{
    const auto pack = listedPack (subjectPack);
    if (pack == juce::File())
    {
        deletePackPrompt.showRefusal (PackOperations::packGone);
        return;
    }
    if (PackOperations::deletePack (library, pack).failed())
    {
        deletePackPrompt.showRefusal (subjectPack.getFileName() + PackOperations::somethingWentWrong);
        return;
    }
    deletePackPrompt.setVisible (false);
    // Tested by path, so it works after the folder is deleted. Without it the next step or delete
    // would start from a file that no longer exists.
    if (currentFile.isAChildOf (pack))
        currentFile = juce::File();
    packsChanged();
}

void PresetWindowMenu::showPackImagePrompt()
{
    subjectPack = listedPack (presetMenu.packModel.requestedPack);
    if (subjectPack == juce::File())
        return;
    // Cleared on each opening, so that an image picked earlier for another pack cannot be applied
    // to this one.
    chosenImage = juce::File();
    packImagePrompt.textBox.setVisible (false);
    packImagePrompt.title = packImagePrompt.titles[ConfirmActionPanel::changeImage];
    packImagePrompt.setSubjectAndNote (subjectPack.getFileName(), " to ");
    packImagePrompt.joiner = {};
    packImagePrompt.target = "file to select";
    openPrompt (packImagePrompt);
    packImagePrompt.repaint();

    // The answer arrives later, when the window may be gone, so the callback holds a SafePointer
    // and checks it before anything else. A cancelled chooser leaves chosenImage empty and the
    // prompt open.
    FileChooserSeam::launch (packImagePrompt.imageChooser,
                             { "Select a png or jpeg image.", library.getStockImagesFolder(), "*.png; *.jpeg; *.jpg",
                               juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles },
                             [safe = SafePointer<PresetWindowMenu> (this)] (const juce::Array<juce::File>& files)
                             {
                                 if (safe == nullptr || files.isEmpty())
                                     return;
                                 // The choice brings both the image to use and the text to show as
                                 // target. Nothing is written to the pack until setCustomPackImage
                                 // runs.
                                 const auto choice = PackOperations::choosePackImage (files.getFirst());
                                 safe->chosenImage = choice.image;
                                 safe->packImagePrompt.target = choice.target;
                                 safe->packImagePrompt.repaint();
                             });
}

void PresetWindowMenu::setCustomPackImage()
{
    const auto pack = listedPack (subjectPack);
    // Both conditions are refused with the prompt left open. If both hold, the missing pack is the
    // one reported.
    if (pack == juce::File() || chosenImage == juce::File())
    {
        packImagePrompt.showRefusal (pack == juce::File() ? PackOperations::packGone : PackOperations::noImageChosen);
        return;
    }
    if (PackOperations::setCustomPackImage (library, pack, chosenImage).failed())
    {
        packImagePrompt.showRefusal (pack.getFileName() + PackOperations::somethingWentWrong);
        return;
    }
    packImagePrompt.setVisible (false);
    // The callback is optional. It receives the image the library now finds under the pack's name,
    // not the file the user picked.
    if (presetMenu.packModel.onPackImageChanged)
        presetMenu.packModel.onPackImageChanged (library.findPackImage (pack.getFileName()));
    presetMenu.updateLists();
}

void PresetWindowMenu::showExportPackPrompt()
{
    subjectPack = listedPack (presetMenu.packModel.requestedPack);
    if (subjectPack == juce::File())
        return;
    exportPrompt.textBox.setVisible (false);
    exportPrompt.title = exportPrompt.titles[ConfirmActionPanel::exportPack];
    exportPrompt.setSubjectAndNote (subjectPack.getFileName(), {});
    exportPrompt.joiner = exportPrompt.target = {};
    // Picking a folder is the confirmation here, so the prompt opens without buttons and closes
    // from the chooser's callback.
    exportPrompt.confirmButton.setVisible (false);
    exportPrompt.cancelButton.setVisible (false);
    for (auto* other : std::initializer_list<juce::Component*> { &renamePackPrompt, &packImagePrompt, &deletePackPrompt,
                                                                 &namePrompt, &deletePresetPrompt, &packChooser, &importNotice })
        other->setVisible (false);
    presetMenu.shade.setVisible (false);
    exportPrompt.setVisible (true);
    exportPrompt.toFront (false);

    FileChooserSeam::launch (exportPrompt.exportChooser,
                             { "Select where to export the pack.", {}, "*",
                               juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories },
                             [safe = SafePointer<PresetWindowMenu> (this)] (const juce::Array<juce::File>& folders)
                             {
                                 if (safe == nullptr)
                                     return;
                                 // Looked up again because the folder chooser can stay open for
                                 // any length of time.
                                 const auto pack = safe->listedPack (safe->subjectPack);
                                 if (! folders.isEmpty() && folders.getFirst().isDirectory() && pack != juce::File())
                                 {
                                     // A prompt that closes reads as an archive written: a failure
                                     // stays, says why, and takes a click to close.
                                     if (const auto exported = PackArchive::exportPack (safe->library, pack, folders.getFirst()); exported.failed())
                                     {
                                         // The button was hidden on opening, so it has to come
                                         // back before a failure is shown, or the prompt could not
                                         // be dismissed with it.
                                         safe->exportPrompt.cancelButton.setVisible (true);
                                         safe->exportPrompt.showRefusal (exported.getErrorMessage());
                                         return;
                                     }
                                 }
                                 safe->exportPrompt.setVisible (false);
                             });
}

void PresetWindowMenu::importPackArchives (const juce::Array<juce::File>& archives)
{
    importErrors.clear();
    juce::StringArray newPackNotes;
    // Packs that came in are revealed before any report, so one bad archive does not keep the
    // others from showing. importArchives fills both lists, the errors and the notes; with both
    // empty no notice opens.
    revealImportedPacks (PackArchive::importArchives (library, archives, importErrors, newPackNotes));
    if (importErrors.isEmpty() && newPackNotes.isEmpty())
        return;
    importNotice.setReport (importErrors, newPackNotes);
    openPrompt (importNotice);
}

void PresetWindowMenu::revealImportedPacks (const juce::Array<juce::File>& packs)
{
    // Shown, never toggled: importing a pack again must not hide it.
    auto& menu = presetMenu;
    // The refresh brings new folders into the model, so that the loop below can find their index
    // and set their flag. Paths are compared with samePath, so a different spelling of the same
    // folder still matches.
    menu.refreshPacks();
    for (const auto& pack : packs)
        for (int i = 0; i < menu.packModel.folders.size(); ++i)
            if (samePath (menu.packModel.folders[i], pack))
                menu.shownFlags.set (i, true);
    menu.updateLists();
    processor.setSelectedPacks (menu.getShownPacks());

    // With several packs the scrolling is repeated for each, and the last one decides where both
    // lists end up.
    for (const auto& pack : packs)
    {
        // Packs have rows of their own in the preset list. A pack in row 40 asks for row 58, which
        // brings its first presets into view; row 0 and a pack not found (-1) both end at the top.
        const auto row = menu.presetModel.rows.indexOf (pack);
        menu.presetList.showRow (0);
        menu.presetList.showRow (row > 0 ? row + 18 : 0);
        const auto tile = menu.packModel.folders.indexOf (pack);
        // The call scrolls just far enough to show a row, so starting at the top leaves the target
        // near the lower edge. Tile 7 asks for row 9, which keeps two more rows visible below it.
        menu.packList.scrollToEnsureRowIsOnscreen (0);
        menu.packList.scrollToEnsureRowIsOnscreen (tile > 0 ? tile + 2 : 0);
    }
}
} // namespace PresetManager
