/*
 * Runs the pack step of saving a preset: a table of pack tiles, a headline and a field for naming
 * a new pack. A tile press goes through the model's onPackChosen to packChosen, which marks the
 * pack and hands it to the save flow. The mark lives in the model's selectedPack and reaches the
 * tiles through updateContent, so that call follows each change of the mark or the rows. The
 * chosen pack, the note and the overwrite warning stay in the flow and are read when painting.
 */
#include "ConfirmActionPanel2.h"

namespace PresetManager
{
PackChooserModel::PackChooserModel (const PresetLibrary& lib) : FileTableDir2 (lib), library (lib) {}

juce::Component* PackChooserModel::refreshComponentForCell (int row, int column, bool, juce::Component* existing)
{
    auto* tile = dynamic_cast<FileItemPackPreview*> (existing);
    if (tile == nullptr)
    {
        // The table gives up its old cell component here, so one of another type must be deleted;
        // for a new cell it is null and the delete does nothing.
        delete existing;
        tile = new FileItemPackPreview (library);
        tile->onClick = [this] (const juce::File& pack)
        {
            if (onPackChosen)
                onPackChosen (pack);
        };
    }

    juce::String entry;
    // Column ids start at 1 because a table header allows no id 0, while a row's entries count
    // from 0: row 1, column 3 reads rows[1][2]. Other cells keep an empty entry and get an empty
    // file.
    if (juce::isPositiveAndBelow (row, (int) rows.size()) && juce::isPositiveAndBelow (column - 1, columns))
        entry = rows[(size_t) row][(size_t) column - 1];

    tile->setFile (entry.isEmpty() ? juce::File() : juce::File (entry));
    tile->setSelected (entry.isNotEmpty() && entry.equalsIgnoreCase (selectedPack));
    tile->resized();
    return tile;
}

//==============================================================================
ConfirmActionPanel2::ConfirmActionPanel2 (const PresetLibrary& library, SaveFlow& saveFlow)
    : packChooserModel (library), flow (saveFlow)
{
    lookAndFeel.palette = makeDarkPalette();
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (newPackButton);
    addChildComponent (packNameBox);
    styleNameField (packNameBox);
    packNameBox.onTextChange = [this]
    {
        // Only the first edit after a refusal has a note to clear, so ordinary typing does not
        // repaint the whole panel.
        if (flow.getNote().isNotEmpty())
        {
            flow.clearNote();
            repaint();
        }
    };

    packChooserModel.onPackChosen = [this] (const juce::File& pack) { packChosen (pack); };

    packTable.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    packTable.setModel (&packChooserModel);
    for (int id = 1; id <= FileTableDir2::columns; ++id)
        packTable.getHeader().addColumn (id == 1 ? "Dir" : "Dir" + juce::String (id), id, 160);
    packTable.setHeaderHeight (0);
    packTable.setRowHeight (182);
    packTable.updateContent();
    addAndMakeVisible (packTable);
    packTable.setLookAndFeel (&lookAndFeel);
}

ConfirmActionPanel2::~ConfirmActionPanel2()
{
    // lookAndFeel is declared after packTable and so is destroyed before it; the table must let go
    // of it here.
    packTable.setLookAndFeel (nullptr);
    packTable.setModel (nullptr);
}

void ConfirmActionPanel2::refreshFromPresetsFolder (const juce::Array<juce::File>& packs)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    packChooserModel.selectedPack = {};
    packChooserModel.refresh (packs);
    packTable.updateContent();
    repaint();
}

void ConfirmActionPanel2::packChosen (const juce::File& pack)
{
    if (namingPack)
        stopNamingPack();
    // The pack can be a reference to the pressed tile's own file, which updateContent assigns
    // anew, so it is read before that call.
    packChooserModel.selectedPack = pack.getFullPathName();
    flow.choosePack (pack);
    packTable.updateContent();
    repaint();
}

void ConfirmActionPanel2::startNamingPack()
{
    showNaming (true);
    // Only a component on screen can take the focus, so showNaming comes first and a hidden panel
    // skips this.
    if (packNameBox.isShowing())
        packNameBox.grabKeyboardFocus();
}

void ConfirmActionPanel2::stopNamingPack()
{
    showNaming (false);
}

void ConfirmActionPanel2::showNaming (bool naming)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // A refusal belongs to the view it was given in: going back to the tiles or
    // on to a new name starts without it.
    flow.clearNote();
    namingPack = naming;
    packNameBox.clear();
    packNameBox.setVisible (naming);
    newPackButton.setVisible (! naming);
    repaint();
}

void ConfirmActionPanel2::showMadePack (const juce::File& pack, const juce::Array<juce::File>& packs)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    stopNamingPack();
    packChooserModel.refresh (packs);
    packChooserModel.selectedPack = pack.getFullPathName();
    packTable.updateContent();
    repaint();
}

juce::String ConfirmActionPanel2::getHeadline() const
{
    if (namingPack)
        return hasUserPacks() ? "Name the new pack for your preset" : "Name a pack for your first preset";
    return flow.hasOverwriteWarning() ? flow.getOverwriteText() : juce::String ("Select where to save your preset");
}

void ConfirmActionPanel2::paint (juce::Graphics& g)
{
    if (findPresetLook (*this) != nullptr)
        packNameBox.setFont (regularFont (20.0f));
    paintPromptHeader (g, *this, getHeadline(), {}, flow.getNote());
    // The name field takes the place of the chosen pack's name: its centre is at 310, 75 and the
    // text's at 313, 75, so only one of them may show.
    if (findPresetLook (*this) == nullptr || namingPack)
        return;

    g.setColour (juce::Colours::white);
    g.setFont (regularFont (20.0f));
    g.drawText (flow.getChosenPack().getFileName(), 0, 0, 626, 150, juce::Justification::centred, true);
}

void ConfirmActionPanel2::resized()
{
    cancelButton.setBounds (220, 100, 80, 30);
    confirmButton.setBounds (320, 100, 88, 30);
    newPackButton.setBounds (428, 100, 110, 30);
    packNameBox.setBounds (210, 60, 200, 30);
    packTable.setBounds (0, 160, 800, 618);
    packTable.setRowHeight (rowHeight);
    // A vertical scroll step moves one whole row; the 618 high table shows three rows of 178 and
    // 84 pixels of a fourth.
    packTable.getViewport()->setSingleStepSizes (20, rowHeight);
    packTable.getViewport()->setScrollBarThickness (12);
    packTable.getViewport()->setScrollBarsShown (true, false);
    packTable.updateContent();
}
} // namespace PresetManager
