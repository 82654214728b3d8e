#pragma once

#include "EffectComboBox.h"
#include "EffectPresetMenu.h"
#include "Source/ui/buttons/IconButtons.h"
#include "Source/ui/buttons/ToggleButtons.h"
#include "kelo/CustomState.h"
#include "kelo/ControlAttachments.h"
#include <JuceHeader.h>
#include <functional>
#include <memory>

class Vandrel;

/** One of the seven cards of the effect chain, slot 0..6: a header with the
    effect menu and the switch, move, preset and randomise buttons; the view of
    the slot's effect, lent by the root panel; the effect's single-effect
    presets; a veil over a switched-off effect and a picture while empty. Cards
    are the sources and targets of drag and drop, the one way the chain order
    changes from the editor.

    Views are any component for now: the card shows, lends and returns them,
    and never deletes one.

    Threads: message thread; the theme listener may be called on any thread and
    carries its work here. */
class EffectCard : public juce::Component,
                   public juce::DragAndDropTarget
{
public:
    /** An empty card of one slot (message thread). */
    EffectCard (Vandrel& processor, int slotIndex);
    /** Leaves the desktop's mouse listeners first (message thread). */
    ~EffectCard() override;

    /** Closes the preset popup on a press outside it; starts nothing else (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** A drag on the move button starts the card's drag (message thread). */
    void mouseDrag (const juce::MouseEvent&) override;
    /** The empty-slot picture while empty (message thread). */
    void paint (juce::Graphics&) override;
    /** The veil over a switched-off effect and the drop highlight (message thread). */
    void paintOverChildren (juce::Graphics&) override;
    /** The fixed layout of the header, view, menu and popup (message thread). */
    void resized() override;

    /** Every source is of interest (message thread). */
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    /** Highlights the card (message thread). */
    void itemDragEnter (const SourceDetails&) override;
    /** Drops the highlight (message thread). */
    void itemDragExit (const SourceDetails&) override;
    /** Reorders "Proc" when another card is dropped here (message thread). */
    void itemDropped (const SourceDetails&) override;

    /** Shows effect id's view; ids outside 0..27 and a view another card holds are refused (message thread). */
    void setView (juce::Component* view, int id);
    /** Takes the view out and empties the card; the view is kept (message thread). */
    void clearView();
    /** Hides the on/off switch (the newer pitch effect has none); the move button takes its place (message thread). */
    void hideSwitch();

    /** The view shown, null while empty (message thread). */
    juce::Component* getView() const noexcept { return view; }
    /** The effect shown, -1 while empty (message thread). */
    int getEffectId() const noexcept { return effectId; }
    /** Whether the on/off switch shows (message thread). */
    bool isSwitchShown() const noexcept { return switchButton.isVisible(); }

    /** Hides the preset popup and ends the card's global mouse listening (message thread). */
    void closePresetMenu();
    /** Applies a file to the card's effect; an empty File returns it to its defaults (message thread). */
    void loadEffectPreset (const juce::File& file);
    /** Opens the save dialog on the effect's folder (message thread). */
    void chooseEffectPresetFile();

    /** What a save writes: the effect and folder of the moment the dialog opened. */
    struct SaveTarget
    {
        int effectId = -1;
        juce::File folder;
        juce::Component::SafePointer<EffectPresetMenuViewport> popup;
    };
    enum class SaveResult { written, cancelled, refused, failed };
    /** The dialog's result: writes the captured effect's tree to the chosen file
        (".kelo" added when missing), refusing "Default.kelo" (message thread). */
    SaveResult saveEffectPreset (const juce::File& chosen, const SaveTarget& target);

    /** Test seams: a file in place of the native dialog, calls in place of the
        refusal's and the failure's message boxes (message thread). */
    static std::function<juce::File()> chooseFileForTests;
    static std::function<void()> refusalNoticeForTests;
    static std::function<void (const juce::String& why)> failureNoticeForTests;

    // Children, reachable for the root panel, the lock overlay and tests.
    const int slotIndex;
    DragButton dragButton;
    EffectComboBox effectMenu;
    EnableButton switchButton;
    PresetButton presetButton;
    RandomButton randomButton;
    juce::ToggleButton switchOnButton;

    /** The preset popup, null while empty (message thread). */
    EffectPresetMenuViewport* getPresetPopup() const noexcept { return presetPopup.get(); }

    static constexpr int width = 386, height = 382;

private:
    void togglePresetPopup();
    void applyTheme();
    void switchEffectOn();

    Vandrel& processor;
    std::unique_ptr<kelo::CustomStateListener> themeListener;
    juce::Image emptyPicture;
    std::unique_ptr<kelo::ButtonParameterAttachment> switchAttachment;
    int effectId = -1;
    juce::Component* view = nullptr;
    std::unique_ptr<EffectPresetMenuViewport> presetPopup;
    std::unique_ptr<juce::FileChooser> saveChooser;
    bool dropHighlight = false;
    bool listeningGlobally = false;

    const juce::Component::SafePointer<EffectCard> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectCard)
};
