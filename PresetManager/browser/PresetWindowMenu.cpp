/*
 * Frames the preset menu with header buttons, a search field, the colour filter and the prompts,
 * and connects them. The constructor adds the children, gives them the dark look and calls
 * wireCallbacks, which ties the controls to the operations. A chosen preset comes back from
 * presetMenu through onPresetChosen and is loaded by the owner's callback or, without one, by the
 * processor. Work that needs the library's listing waits in listedActions until a listing arrives.
 * Layout and painting use fixed coordinates, so resized, paint, paintOverChildren and getFrame
 * must be changed together.
 */
#include "PresetWindowMenu.h"

namespace PresetManager
{
std::unique_ptr<PresetBrowserLink> makePresetBrowser (juce::File& currentFile, PresetManagerProcessor& processor,
                                                      const PresetLibrary& library)
{
    return std::make_unique<PresetWindowMenu> (currentFile, processor, library);
}

// Members are built in declaration order, so catalogue and library exist before presetMenu,
// saveFlow and packChooser use them. Those must be given the member library and not the parameter
// lib, which ends with the constructor. currentFile is a reference to the caller's variable,
// written when the window itself loads a preset, so that variable has to outlive the window.
PresetWindowMenu::PresetWindowMenu (juce::File& current, PresetManagerProcessor& p, PresetLibrary lib)
    : catalogue (LibraryCatalogue::forLibrary (lib)), library (lib.withListedImages (catalogue)),
      presetMenu (library, *catalogue), saveFlow (library), packChooser (library, saveFlow),
      currentFile (current), processor (p)
{
    // PresetManagerLookAndFeel starts with the light palette, so the dark one is set explicitly.
    lookAndFeel.palette = makeDarkPalette();
    presetMenu.lookAndFeel.palette = makeDarkPalette();
    setLookAndFeel (&lookAndFeel);

    juce::Component* shown[] = { &presetMenu, &importButton, &createPackButton, &shopIcon, &shopTextButton, &searchIcon,
                                 &saveButton, &deleteButton, &randomButton, &colourFilterButton, &previousButton, &nextButton };
    for (auto* c : shown)
        addAndMakeVisible (c);
    colourFilterButton.filled = false;
    // Fully transparent but still clickable: the button lies over the "More Packs" text that paint
    // draws in the same rectangle.
    shopTextButton.setAlpha (0.0f);
    shopTextButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addChildComponent (searchClearButton);
    addChildComponent (filterCloseButton);

    addAndMakeVisible (searchField);
    addChildComponent (colourFilterPanel);
    // Later children lie on top, so the prompts cover what was added before them.
    // addChildComponent leaves them hidden until they are opened.
    for (auto* prompt : { &renamePackPrompt, &packImagePrompt, &deletePackPrompt, &exportPrompt, &namePrompt, &deletePresetPrompt })
        addChildComponent (prompt);
    addChildComponent (packChooser);
    addChildComponent (createPackPrompt);
    addChildComponent (importNotice);

    createPackPrompt.title = createPackPrompt.titles[ConfirmActionPanel::createPack];
    createPackPrompt.textBox.clear();
    createPackPrompt.textBox.setVisible (true);

    searchField.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    searchField.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xFF808080));
    searchField.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    searchField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    searchField.setTextToShowWhenEmpty ("Search by name", juce::Colour (0xFF808080));

    // The browser keeps its own dark look in both themes, whatever its owner sets on it.
    for (auto* child : getChildren())
        if (child != &presetMenu)
            child->setLookAndFeel (&lookAndFeel);

    wireCallbacks();

    // A prompt that closes hands the keyboard focus to its parent: here, and not on to the
    // search field, which would keep the keyboard from the host.
    setWantsKeyboardFocus (true);

    // The IDs make these buttons reachable through findChildWithID, so changing one breaks any
    // lookup that uses it.
    saveButton.setComponentID ("presetSaveB");
    previousButton.setComponentID ("presetLefty");
    nextButton.setComponentID ("presetRighty");
    importButton.setComponentID ("presetImportB");
    createPackButton.setComponentID ("presetCreateB");
    deleteButton.setComponentID ("presetDeleteB");
    randomButton.setComponentID ("presetRandomB");
    colourFilterButton.setComponentID ("presetFilterByC");
    shopTextButton.setComponentID ("presetFakeShop");
}

PresetWindowMenu::~PresetWindowMenu()
{
    // Members are destroyed in reverse order of declaration, so lookAndFeel goes before
    // saveButton, the step buttons and presetMenu, which are declared ahead of it. Clearing the
    // looks here keeps any child from still using it then.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    importChooser.reset();
}

void PresetWindowMenu::wireCallbacks()
{
    shopIcon.onClick = [this]
    {
        if (onOpenLink != nullptr)
            onOpenLink (shopAddress);
    };
    // Goes through shopIcon's handler at the time of the click, so replacing that handler changes
    // both buttons.
    shopTextButton.onClick = [this] { shopIcon.onClick(); };
    importButton.onClick = [this]
    {
        // The dialog answers later, so importChooser keeps the chooser alive meanwhile, and the
        // safe pointer covers a window deleted before the answer. An empty list means nothing was
        // picked, and no import starts.
        FileChooserSeam::launch (importChooser,
                                 { "Select the packs to import (*.zkelo files).", {}, "*.zkelo",
                                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                       | juce::FileBrowserComponent::canSelectMultipleItems },
                                 [safe = SafePointer<PresetWindowMenu> (this)] (const juce::Array<juce::File>& files)
                                 {
                                     if (safe != nullptr && ! files.isEmpty())
                                         safe->importPackArchives (files);
                                 });
    };
    previousButton.onClick = [this] { selectPreviousPreset(); };
    nextButton.onClick = [this] { selectNextPreset(); };

    colourFilterButton.onClick = [this]
    {
        // The filter button and its close button share one place in the header, so one is hidden
        // whenever the other is shown.
        colourFilterButton.setVisible (false);
        filterCloseButton.setVisible (true);
        colourFilterPanel.setVisible (true);
    };
    filterCloseButton.onClick = [this]
    {
        // Closing the panel does not touch the filter; allTags below lifts it.
        colourFilterButton.setVisible (true);
        filterCloseButton.setVisible (false);
        colourFilterPanel.setVisible (false);
    };
    colourFilterPanel.allTags.onClick = [this]
    {
        colourFilterButton.filled = false;
        filterLetter = "e";
        applyPresetFilter (false, "e");
    };
    // Swatches, tag letters and filterColours are matched by index: swatch 2 uses letters[2] and
    // filterColours[2]. A change to one of them has to be made in all three. The letter is
    // captured by value, so the handler does not depend on this local reference.
    const auto& letters = PresetLibrary::getTagLetters();
    for (size_t i = 0; i < colourFilterPanel.swatches.size(); ++i)
        colourFilterPanel.swatches[i].onClick = [this, i, letter = letters[(int) i]]
        {
            colourFilterButton.filled = true;
            colourFilterButton.colour = juce::Colour (filterColours[i]);
            filterLetter = letter;
            applyPresetFilter (true, letter);
        };

    // Most operations below take two steps: a button or a pack's menu opens a prompt, and the
    // prompt's confirm button carries the operation out. Saving has one more, as the name prompt
    // and the pack chooser are confirmed separately.
    createPackButton.onClick = [this] { toggleCreatePackPrompt(); };
    saveButton.onClick = [this] { showSavePrompt(); };
    namePrompt.confirmButton.onClick = [this] { confirmPresetName(); };
    packChooser.cancelButton.onClick = [this] { cancelPackStep(); };
    packChooser.confirmButton.onClick = [this] { savePresetFromBrowser(); };
    packChooser.newPackButton.onClick = [this] { packChooser.startNamingPack(); };
    deleteButton.onClick = [this] { showDeletePresetPrompt(); };
    deletePresetPrompt.confirmButton.onClick = [this] { deleteCurrentPreset(); };
    createPackPrompt.confirmButton.onClick = [this] { createPack(); };
    presetMenu.packModel.onDeleteRequest = [this] { showDeletePackPrompt(); };
    presetMenu.packModel.onRenameRequest = [this] { showRenamePackPrompt(); };
    presetMenu.packModel.onImageRequest = [this] { showPackImagePrompt(); };
    presetMenu.packModel.onExportRequest = [this] { showExportPackPrompt(); };
    deletePackPrompt.confirmButton.onClick = [this] { deletePack(); };
    renamePackPrompt.confirmButton.onClick = [this] { renamePackOrPreset(); };
    packImagePrompt.confirmButton.onClick = [this] { setCustomPackImage(); };

    searchField.onReturnKey = [this] { searchPresets(); };
    // Typing only swaps the search icon for the clear button; the search itself runs on the return
    // key. Emptying the field by hand clears the search just as the clear button does.
    searchField.onTextChange = [this]
    {
        const auto typed = searchField.getText().isNotEmpty();
        searchClearButton.setVisible (typed);
        searchIcon.setVisible (! typed);
        if (! typed)
            clearSearch();
    };
    searchClearButton.onClick = [this] { clearSearch(); };
    randomButton.onClick = [this] { selectRandomPreset(); };

    // The owner's callback is looked up when the request comes, so it can be set after
    // construction or left empty.
    presetMenu.onCloseRequest = [this] { if (onMenuCloseRequest) onMenuCloseRequest(); };
    presetMenu.onSelectedPacksChanged = [this] (const juce::Array<juce::File>& packs) { processor.setSelectedPacks (packs); };
    // Without its file INIT is the built-in reset, and current all the same: the
    // load that follows then finds it current and only fades.
    presetMenu.onInitChosen = [this]
    {
        processor.loadInitPreset();
        processor.setCurrentPreset (library.getInitPreset().getFullPathName());
        currentFile = library.getInitPreset();
    };

    // The preset bar loads what is chosen; without a bar (tests) the window loads it itself.
    presetMenu.onPresetChosen = [this] (const juce::File& f)
    {
        // The result tells presetMenu whether to move its current row. On the window's own path
        // the processor's current preset and currentFile change only after a successful load, so a
        // failed one leaves both as they were.
        if (onPresetChosen)
            return onPresetChosen (f);
        if (! processor.loadPresetWithFade (f))
            return false;
        processor.setCurrentPreset (f.getFullPathName());
        currentFile = f;
        return true;
    };
    presetMenu.presetList.onPreviousKey = [this] { if (onPreviousKey) onPreviousKey(); };
    presetMenu.presetList.onNextKey = [this] { if (onNextKey) onNextKey(); };
    presetMenu.onListed = [this]
    {
        // The queue is emptied before anything runs: an action that reaches listedActions again
        // cannot disturb this loop, and no action runs twice. clear is needed because a moved-from
        // vector has no promised content.
        auto actions = std::move (listedActions);
        listedActions.clear();
        for (auto& action : actions)
            action();
    };
}

// Runs the action before returning when a listing is already there; otherwise it is queued, and
// queued actions run in the order they came.
void PresetWindowMenu::whenListed (std::function<void()> action)
{
    if (isListed())
        action();
    else
        listedActions.push_back (std::move (action));
}

//==============================================================================
void PresetWindowMenu::visibilityChanged()
{
    // Showing the window fills the rows that listPresetsWhenShown put off; hiding it does nothing
    // here.
    if (isVisible())
        presetMenu.ensurePresetRows();
}

void PresetWindowMenu::mouseDown (const juce::MouseEvent& e)
{
    // The frame's right and bottom edges are exclusive: x from 438 to 1294 counts as inside and
    // 1295 as outside.
    if (! getFrame().contains (e.getPosition()) && onOutsideClick)
        onOutsideClick();
}

void PresetWindowMenu::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xD9000000));
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (438.0f, 20.0f, 856.0f, 862.0f, 8.0f);

    // A divider between the step buttons: previous ends at 1066 and next starts at 1083.
    g.setColour (paletteColour (lookAndFeel, 13));
    g.fillRect (1073, 37, 2, 14);

    g.setColour (juce::Colour (0xFFB8B8B8));
    g.setFont (regularFont (27.0f));
    // Centred where the design puts it (464..528) but wide enough for the title in our typeface.
    g.drawText (titleText, 456, 25, 80, 40, juce::Justification::centred, true);
    g.setFont (regularFont (18.5f));
    g.drawText ("More Packs", 458, 838, 125, 40, juce::Justification::centred, true);

    g.setColour (paletteColour (lookAndFeel, 15));
    g.fillRect (1115, 20, 2, 46);
}

// Drawn after the children, so the border and dividers stay visible where a child reaches under
// them.
void PresetWindowMenu::paintOverChildren (juce::Graphics& g)
{
    g.setColour (paletteColour (lookAndFeel, 15));
    // Divides the two lists: with presetMenu at x 440, the pack list ends at 622 and the preset
    // list starts at 648.
    g.fillRect (628, 20, 2, 862);
    g.fillRect (437, 64, 858, 2);
    g.fillRect (437, 835, 192, 2);
    g.drawRoundedRectangle (438.0f, 20.0f, 857.0f, 863.0f, 12.0f, 8.0f);

    g.setColour (juce::Colour (0xFFB8B8B8));
    // One bar in each gap between the filter, random, save and delete buttons. The first, at 1162,
    // lies between the filter button's end at 1154 and the random button's start at 1173.
    for (auto x : { 1162, 1204, 1248 })
        g.fillRect (x, 38, 2, 14);
}

void PresetWindowMenu::resized()
{
    // The window's own size is not consulted. presetMenu places its lists relative to this corner,
    // so moving it moves them against the dividers painted here.
    presetMenu.setBounds (440, 50, 854, 818);
    importButton.setBounds (541, 35, 18, 18);
    createPackButton.setBounds (570, 35, 18, 18);
    shopIcon.setBounds (571, 848, 18, 18);
    searchIcon.setBounds (660, 35, 18, 18);
    // Centred on the search icon it replaces: 661 + 8 and 660 + 9 both give 669. filterCloseButton
    // sits on colourFilterButton in the same way.
    searchClearButton.setBounds (661, 36, 16, 16);
    saveButton.setBounds (1217, 33, 22, 22);
    deleteButton.setBounds (1255, 33, 22, 22);
    randomButton.setBounds (1173, 33, 24, 24);
    colourFilterButton.setBounds (1132, 33, 22, 22);
    filterCloseButton.setBounds (1135, 36, 16, 16);
    previousButton.setBounds (1048, 35, 18, 18);
    nextButton.setBounds (1083, 35, 18, 18);
    colourFilterPanel.setBounds (982, 25, 146, 38);
    // The prompts share one rectangle over the preset list, from x 636 to 1289 against the list's
    // 648 to 1286, and leave the pack list uncovered.
    for (auto* prompt : std::initializer_list<juce::Component*> { &renamePackPrompt, &packImagePrompt, &deletePackPrompt, &exportPrompt,
                                                                  &namePrompt, &deletePresetPrompt, &packChooser, &createPackPrompt,
                                                                  &importNotice })
        prompt->setBounds (636, 75, 653, 790);
    searchField.setBounds (695, 25, 340, 40);
    // Changes the text already in the field as well as what is typed later.
    searchField.applyFontToAllText (regularFont (27.0f));
    shopTextButton.setBounds (458, 838, 125, 40);
}
} // namespace PresetManager
