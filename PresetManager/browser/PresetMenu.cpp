/*
 * Runs the pack list and the preset list and keeps the two in step. shownFlags runs parallel to
 * packModel.folders, and the preset rows are built from the packs whose flag is set, so a change
 * of packs goes through refreshPacks before the rows are refilled. Clicks arrive through the
 * models' callbacks and leave through this class's own std::function members. Filling the rows can
 * be put off until ensurePresetRows, and the first paint posts a scroll to the current preset.
 */
#include "PresetMenu.h"
#include "../PackOperations.h"
#include "kelo/FileBytes.h"

namespace PresetManager
{
PresetMenu::PresetMenu (const PresetLibrary& lib)
    : packModel (lib, shownFlags), presetModel (lib), packHeader (lib, presetList, presetModel), library (lib)
{
    setLookAndFeel (&lookAndFeel);
    packModel.refresh();
    // One unset flag for each pack the refresh above found, so the browser starts with no pack
    // shown.
    shownFlags.insertMultiple (0, false, packModel.folders.size());

    packList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    packList.setModel (&packModel);
    packList.getHeader().addColumn ("Dir", 1, 200);
    packList.setHeaderHeight (0);
    packList.setRowHeight (182);
    addAndMakeVisible (packList);

    presetModel.onRowDoubleClicked = [this] { if (onCloseRequest) onCloseRequest(); };
    packModel.onPackFocus = [this] (const juce::File& f) { packFocused (f); };
    packModel.onPackClicked = [this] (const juce::File& f) { packClicked (f); };

    addAndMakeVisible (presetList);
    presetList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    presetList.setModel (&presetModel);
    presetList.getHeader().addColumn ("Dir", 1, 630);
    presetList.setHeaderHeight (0);
    presetList.setRowHeight (presetRowHeight);
    presetList.setRowSelectedOnMouseDown (false);
    // The column header only makes room for the pack banner drawn over it.
    presetList.getHeader().setAlpha (0.0f);
    presetList.getHeader().setInterceptsMouseClicks (false, false);
    addChildComponent (packHeader.banner);
    // The banner follows every move of the list at once, never a frame behind it.
    presetModel.onListScrolled = [this] { packHeader.update(); };
    // indexOf gives -1 when the current preset is not among the rows.
    presetList.getCurrentRow = [this] { return presetModel.rows.indexOf (juce::File (presetModel.currentPresetPath)); };

    onEntryChosen = [this] (const juce::File& f)
    {
        if (onPresetChosen && onPresetChosen (f))
            presetModel.currentPresetPath = f.getFullPathName();
    };
    presetModel.onFileClicked = [this] (const juce::File& f) { entryChosen (f); };

    addChildComponent (shade);
    presetModel.onTagPanelToggle = [this]
    {
        presetList.updateContent();
        presetList.repaint();
    };
}

PresetMenu::~PresetMenu()
{
    // The models and the look are members, so the lists let go of them here, while they all still
    // exist.
    packList.setModel (nullptr);
    presetList.setModel (nullptr);
    setLookAndFeel (nullptr);
}

juce::Array<juce::File> PresetMenu::getShownPacks() const
{
    juce::Array<juce::File> shown;
    for (int i = 0; i < shownFlags.size(); ++i)
        if (shownFlags[i])
            shown.add (packModel.folders[i]);
    return shown;
}

void PresetMenu::refreshPacks()
{
    // Copied first, because refresh replaces the folders the flags refer to. If A goes from packs
    // A, B with flags off, on, B keeps its own flag at index 0 instead of taking A's.
    const auto oldPacks = packModel.folders;
    packModel.refresh();
    shownFlags = PackOperations::realignShownFlags (oldPacks, shownFlags, packModel.folders);
}

void PresetMenu::updateLists()
{
    packList.updateContent();
    packList.repaint();
    refreshPresetRows();
    presetList.repaint();
}

void PresetMenu::refreshPresetRows()
{
    // While rows are put off, a refill only leaves a note; ensurePresetRows then does the work
    // once, however many requests came in between.
    if (presetRowsDeferred)
    {
        presetRowsDue = true;
        return;
    }
    presetModel.refreshFromPacks (getShownPacks());
    presetList.updateContent();
    presetRowsDue = false;
    // New rows under an unmoved view: the banner names the pack now under it.
    packHeader.update();
}

void PresetMenu::ensurePresetRows()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // Cleared before the refill, which would otherwise only note itself as due again. Rows filled
    // ahead of the first paint are remembered, so that paint does not list the library a second
    // time.
    presetRowsDeferred = false;
    if (presetRowsDue)
    {
        refreshPresetRows();
        listedForFirstPaint = firstPaintPending;
    }
}

void PresetMenu::poll()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    if (watch.changed (library, getShownPacks()))
    {
        // Packs first, since the rows are built from their realigned flags.
        refreshPacks();
        updateLists();
        packHeader.invalidate();
    }
    packHeader.poll();
}

void PresetMenu::packClicked (const juce::File& pack)
{
    // The folders are brought up to date before a flag is toggled, so index i means the same pack
    // in both arrays. A pack that has gone meanwhile matches no flag, yet the lists are redrawn
    // and the callback still runs.
    refreshPacks();
    packList.updateContent();
    for (int i = 0; i < packModel.folders.size(); ++i)
        if (samePath (packModel.folders[i], pack))
            shownFlags.set (i, ! shownFlags[i]);

    updateLists();
    if (onSelectedPacksChanged)
        onSelectedPacksChanged (getShownPacks());

    // The rows of a pack just hidden are gone, so the view goes back to the top.
    const auto index = packModel.folders.indexOf (pack);
    if (index >= 0 && ! shownFlags[index])
        presetList.showRow (0);
}

void PresetMenu::packFocused (const juce::File& pack)
{
    bool shown = false;
    for (int i = 0; i < packModel.folders.size(); ++i)
        if (samePath (packModel.folders[i], pack))
            shown = shownFlags[i];

    presetList.showRow (0);
    if (! shown)
        return;
    // The list is 790 high and a row 37, so 21 rows (777) fit, and rows r and r + 20 can be seen
    // together. A pack at row 0, or one not found (-1), shows the top.
    const auto r = presetModel.rows.indexOf (pack);
    presetList.showRow (r > 0 ? r + 20 : 0);
}

void PresetMenu::entryChosen (const juce::File& entry)
{
    // A FIFO or folder in INIT's place is no INIT file either.
    if (samePath (entry, library.getInitPreset()) && ! kelo::isRegularFile (entry) && onInitChosen)
        onInitChosen();
    // Runs for INIT too, after onInitChosen has done the built-in reset.
    if (onEntryChosen)
        onEntryChosen (entry);
    refreshPresetRows();
    presetList.repaint();
}

void PresetMenu::setCurrentFile (const juce::File& file)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    if (file != juce::File())
    {
        presetModel.folder = file.getParentDirectory();
        // Rows that are put off are not listed here either; refreshPresetRows below notes them as
        // due.
        if (! presetRowsDeferred)
            presetModel.refreshPresetList();
        presetModel.currentPresetPath = file.getFullPathName();
    }
    else
    {
        presetModel.currentPresetPath = {};
    }
    refreshPacks();
    packList.updateContent();
    refreshPresetRows();
}

void PresetMenu::paint (juce::Graphics&)
{
    // The flag stays set until the pack list is visible, so an earlier paint does not use up the
    // one-time scroll.
    if (! firstPaintPending || ! packList.isVisible())
        return;
    firstPaintPending = false;

    // Posted: the lists must not change their children while they are being painted.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<PresetMenu> (this)]
    {
        // The menu may have been deleted between the paint and this posted call.
        if (safe == nullptr)
            return;
        // Filled as the browser was shown: the library is listed once per opening.
        if (! std::exchange (safe->listedForFirstPaint, false))
            safe->updateLists();
        // Puts the current row at the bottom edge. With a view 790 high, row 30 gives 31 * 37 -
        // 790 = 357, while row 10 gives a negative number, held at 0. A preset that is not listed
        // has r = -1 and also ends at 0.
        const auto r = safe->presetModel.rows.indexOf (juce::File (safe->presetModel.currentPresetPath));
        auto* vp = safe->presetList.getViewport();
        vp->setViewPosition (vp->getViewPositionX(), juce::jmax (0, (r + 1) * presetRowHeight - vp->getViewHeight()));
    });
}

void PresetMenu::resized()
{
    packList.setBounds (0, 20, 182, 765);
    packList.getHeader().setColumnWidth (1, 174);
    presetList.setBounds (208, 26, 638, 790);
    presetList.getHeader().setColumnWidth (1, 622);
    packList.getViewport()->setScrollBarThickness (12);
    presetList.getViewport()->setScrollBarThickness (12);
    packList.getViewport()->setScrollBarsShown (true, false);
    shade.setBounds (packList.getBounds());
    // As wide as the preset column (622) and not the list (638), which leaves the scroll bar
    // uncovered.
    packHeader.banner.setBounds (presetList.getX(), presetList.getY(), 622, presetRowHeight);
}
} // namespace PresetManager
