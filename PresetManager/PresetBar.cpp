#include "PresetBar.h"

namespace PresetManager
{

PresetManager::PresetManager (PresetManagerProcessor& p)
    : processor (p),
      library (PresetLibrary::fromPlatform()),
      presetWindow (makePresetBrowser (currentFile, p, library))
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // The save button has the hand cursor and is buffered to an image by its own constructor.
    startTimer (50);

    // Thousands of files in a large library: never on the host's thread, and
    // once for every instance and editor of the process.
    tagging = StartupTagging::forLibrary (library);
    presetWindow->listPresetsWhenShown();

    browserOpenButton.onClick = [this] { openBrowser(); if (onBrowserOpened != nullptr) onBrowserOpened(); };
    browserCloseButton.onClick = [this] { closeBrowser(); };
    nameButton.onClick = [this]
    {
        if (isBrowserOpen())
        {
            closeBrowser();
            return;
        }
        openBrowser();
        presetWindow->scrollToCurrentPreset();
        if (onBrowserOpened != nullptr)
            onBrowserOpened();
    };
    // Opens the window even when it is open already, and never tells onBrowserOpened.
    saveButton.onClick = [this] { openBrowser(); presetWindow->pressSave(); };
    previousButton.onClick = [this] { presetWindow->pressPrevious(); };
    nextButton.onClick = [this] { presetWindow->pressNext(); };

    for (auto* b : std::initializer_list<juce::Component*> { &previousButton, &nextButton, &browserOpenButton })
    {
        b->setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (*b);
    }
    browserCloseButton.setLookAndFeel (&lookAndFeel);
    addChildComponent (browserCloseButton);

    addAndMakeVisible (nameButton);
    nameButton.setAlpha (0.0f);
    nameButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // The processor resolves the stored text against the library, so this is the library's own file or none.
    // Whether it is there the listing says, never the disk: the list marks it once it is listed.
    const auto current = processor.getCurrentPresetFile();
    if (current.getFullPathName().contains ("kelo"))
    {
        currentFile = current;
        presetWindow->whenListed ([safe = SafePointer<PresetManager> (this), current]
        {
            if (safe != nullptr && safe->currentFile == current && getNameToShow (current, safe->presetWindow->getListing().get()).isNotEmpty())
                safe->presetWindow->setCurrentFile (current);
        });
    }
    checkedListing = presetWindow->getListing();
    shownName = getNameToShow (currentFile, checkedListing.get());
    checkedFile = currentFile;

    syncPackSelection();

    presetWindow->onPresetChosen = [this] (const juce::File& file) { return choosePreset (file); };
    setLookAndFeel (&lookAndFeel);
    presetWindow->setLookAndFeel (&lookAndFeel);
    presetWindow->onOutsideClick = [this] { closeBrowser(); };
    presetWindow->onMenuCloseRequest = [this] { closeBrowser(); };
    saveButton.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (saveButton);
    presetWindow->onPreviousKey = [this] { previousButton.onClick(); };
    presetWindow->onNextKey = [this] { nextButton.onClick(); };

    // Bounds in the owner's coordinates, from the bar's design position x = 595.
    const std::pair<juce::PMMouseHoverLabel*, std::pair<juce::String, juce::Rectangle<int>>> labels[] = {
        { &previousLabel, { "Previous Preset", { 977, 52, 140, 24 } } },
        { &nextLabel, { "Next Preset", { 1005, 52, 110, 24 } } },
        { &saveLabel, { "Save Preset", { 632, 53, 110, 24 } } },
        { &openLabel, { "Open Preset Browser", { 565, 52, 186, 24 } } },
        { &closeLabel, { "Close Preset Browser", { 565, 52, 186, 24 } } },
    };
    for (const auto& [label, textAndBounds] : labels)
    {
        label->setText (textAndBounds.first, juce::dontSendNotification);
        label->setBounds (textAndBounds.second);
    }
}

PresetManager::~PresetManager()
{
    setLookAndFeel (nullptr);
    for (auto* c : std::initializer_list<juce::Component*> { &previousButton, &nextButton, &browserOpenButton,
                                                             &browserCloseButton, &saveButton, presetWindow.get() })
        c->setLookAndFeel (nullptr);
}

void PresetManager::syncPackSelection()
{
    // Only the library's listed packs, so a selection naming nothing listed
    // counts as empty. The listing is the disk's answer: the bar waits for it
    // rather than ask the disk itself.
    presetWindow->whenListed ([safe = SafePointer<PresetManager> (this)]
    {
        if (safe == nullptr)
            return;
        auto& window = *safe->presetWindow;
        const auto listed = window.getListedPacks();
        juce::Array<juce::File> selected;
        for (const auto& pack : safe->processor.getStoredPacks())
            for (const auto& p : listed)
                if (samePath (p, pack))
                    selected.addIfNotAlreadyThere (p);
        if (selected.isEmpty())
        {
            selected = listed;
            safe->processor.setSelectedPacks (selected);
        }
        window.showPacks (selected);
    });
}

//==============================================================================
void PresetManager::openBrowser()
{
    presetWindow->setVisible (true);
    browserCloseButton.setVisible (true);
    browserOpenButton.setVisible (false);
}

void PresetManager::closeBrowser()
{
    presetWindow->setVisible (false);
    browserCloseButton.setVisible (false);
    browserOpenButton.setVisible (true);
    if (onBrowserClosed != nullptr)
        onBrowserClosed();
}

bool PresetManager::choosePreset (const juce::File& file)
{
    // A file that did not load is not shown as the preset playing.
    if (! processor.loadPresetWithFade (file))
        return false;

    currentFile = file;
    processor.setCurrentPreset (file.getFullPathName());
    checkedListing = presetWindow->getListing();
    shownName = getNameToShow (currentFile, checkedListing.get());
    checkedFile = currentFile;
    repaint();
    return true;
}

juce::String PresetManager::getNameToShow (const juce::File& preset, const LibraryListing* listing)
{
    // A preset whose file is gone is named no more: the sound stays as it is,
    // but no file holds it. INIT is the built-in reset, file or not. Before the
    // first listing the file counts as there: the listing soon tells.
    const auto name = getDisplayName (preset);
    const auto isInit = name == "INIT" && preset.getFileName().startsWith ("00 INIT");
    return isInit || (preset != juce::File() && (listing == nullptr || listing->hasFile (preset))) ? name : juce::String();
}

void PresetManager::timerCallback()
{
    // The browser empties currentFile when it deleted the preset.
    const auto windowChangedIt = currentFile != checkedFile;
    currentFile = processor.getCurrentPresetFile();
    if (isBrowserOpen())
        presetWindow->pollWhileOpen();

    // Whether the file still exists is the listing's answer, which the library's
    // watch keeps up to date (a file deleted elsewhere, put back): asked when the
    // preset or the listing changes, and never of the disk, which on a slow disk
    // would hold the message thread.
    const auto listing = presetWindow->getListing();
    if (windowChangedIt || currentFile != checkedFile || listing != checkedListing)
    {
        checkedFile = currentFile;
        checkedListing = listing;
        // Repainting only on a change keeps the bar idle.
        if (const auto name = getNameToShow (currentFile, listing.get()); name != shownName)
        {
            shownName = name;
            repaint();
        }
    }
}

//==============================================================================
juce::String PresetManager::getDisplayName (const juce::File& preset)
{
    // Splitting by the file's own rules: the platform's separator, the last dot
    // unless the name starts with it.
    auto name = preset.getFileName();
    const auto dot = name.lastIndexOfChar ('.');
    if (dot > 0)
        name = name.substring (0, dot);
    return name == "00 INIT" ? juce::String ("INIT") : name;
}

juce::String PresetManager::shortenForBar (const juce::String& name)
{
    return name.length() > 32 ? name.substring (0, 27) + ".." : name;
}

juce::Font PresetManager::getNameFont (const juce::String& text)
{
    auto font = getPresetRegularFont().withHeight (28.0f * 0.9f);

    // Wide letters make even a name of 32 characters overrun the name area, and
    // the text would lose its last letters without a sign: such a name gets a
    // smaller font instead, with a little room to the separators.
    const auto room = (float) (nameWidth - 8);
    const auto width = font.getStringWidthFloat (text);
    if (width > room)
        font = font.withHeight (font.getHeight() * room / width);
    return font;
}

void PresetManager::paint (juce::Graphics& g)
{
    g.setColour (lookAndFeel.colour (13));
    g.drawRoundedRectangle (32.0f, 1.0f, 478.0f, 31.0f, 8.0f, 1.5f);
    g.fillRect (475, 9, 1, 15);
    for (const int x : { 99, 66, 440 })
        g.fillRect (x, 1, 1, 31);

    const juce::Rectangle<int> nameArea (101, 2, nameWidth, 28);
    const auto text = shortenForBar (shownName);
    g.setFont (getNameFont (text));
    g.setColour (lookAndFeel.colour (14).withAlpha ((juce::uint8) 217));
    g.drawText (text, nameArea, juce::Justification::centred, false);
}

void PresetManager::resized()
{
    browserCloseButton.setBounds (30, 2, 40, 30);
    browserOpenButton.setBounds (30, 2, 40, 30);
    saveButton.setBounds (74, 8, 18, 18);
    nameButton.setBounds (101, 2, 338, 28);
    previousButton.setBounds (450, 7, 18, 18);
    nextButton.setBounds (483, 7, 18, 18);
}

} // namespace PresetManager
