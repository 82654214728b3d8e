#pragma once

#include "Source/ui/VSlider.h"
#include "Source/ui/buttons/ToggleButtons.h"
#include "Source/ui/cards/LockTargets.h"
#include "kelo/CustomState.h"
#include "kelo/ParameterMap.h"
#include "kelo/ControlAttachments.h"
#include <JuceHeader.h>
#include <memory>
#include <vector>

class Vandrel;

/** The parameter panel of one effect: two to four controls on a fixed grid
    over the effect's background picture in the theme's variant. The root panel
    makes one per effect through createEffectView and keeps it for the editor's
    life; a card only borrows it.

    A slot holds a choice knob, a static knob or a knob of the VSlider family;
    a free/sync slot holds a free-running and a tempo-synced knob, one of them
    visible as its sync switch says. Delay, Reverb, Retro Reverb and Reverser
    add a tails switch, hidden while "AlwOn" is 1.

    Threads: message thread. Host-thread changes reach it through parameter
    attachments and the always-on updater, which deliver on the message thread. */
class EffectView : public juce::Component,
                   public LockTargetSource
{
public:
    using IconSet = juce::OwnedArray<juce::Drawable>;
    using IconList = std::vector<const IconSet*>;

    /** Which of a slot's three cells getCellBounds returns. */
    enum CellPart { knobCell = 0, motionCell = 1, labelCell = 2 };

    /** Tails position given to initialize: none, beside slot 0, beside slot 2. */
    static constexpr int noTails = -1, tailsBySlot0 = 0, tailsBySlot2 = 1;

    /** The view's design size; the card shows it at (28, 4). */
    static constexpr int viewWidth = 330, viewHeight = 370;

    /** An empty view of no effect yet (message thread). */
    explicit EffectView (Vandrel& processor);
    /** Updater and attachments go before the controls they act on (message thread). */
    ~EffectView() override;

    /** Builds the slots' controls, the tails switch and the theme picture; called
        once, right after construction. parameterIds holds one id per slot, or
        "free,sync,switch" for a free/sync slot; a non-null light icon set makes
        the slot a choice knob; darkIcons may be empty when no slot has icons
        (message thread). */
    void initialize (int effectIndex,
                     const juce::StringArray& parameterIds,
                     const juce::StringArray& labels,
                     const IconList& lightIcons,
                     const IconList& darkIcons,
                     const std::vector<bool>& staticFlags,
                     int tailsPosition);

    /** Places every slot on the grid for the number of slots (message thread). */
    void layoutControls();
    /** Places one slot's control and its companions in the three cells, and the
        tails switch beside the slot that carries it (message thread). */
    void placeControl (int slot, juce::Rectangle<int> knob, juce::Rectangle<int> motion, juce::Rectangle<int> label);
    /** A slot's cell on the grid of slotCount slots; empty for a combination the
        grid has no cell for (any thread). */
    static juce::Rectangle<int> getCellBounds (int slotCount, int slot, int part);

    /** The stored picture at the view's size; nothing while it is null (message thread). */
    void paint (juce::Graphics&) override;
    /** layoutControls (message thread). */
    void resized() override;

    /** The slots' controls in slot order, a free/sync slot by its visible knob (message thread). */
    std::vector<LockControl> getLockControls() override;

    //==============================================================================
    /** The effect shown, -1 before initialize (message thread). */
    int getEffectIndex() const noexcept { return effectIndex; }
    /** How many slots the view has (message thread). */
    int getNumSlots() const noexcept { return controls.size(); }
    /** A slot's control; for a free/sync slot its free-running knob; null out of range (message thread). */
    juce::Component* getControl (int slot) const noexcept { return controls[slot]; }
    /** The tempo-synced knob of a free/sync slot, null for other slots (message thread). */
    VSlider* getSyncKnob (int slot) const noexcept;
    /** The sync switch of a free/sync slot, null for other slots (message thread). */
    SyncButton* getSyncButton (int slot) const noexcept;
    /** The tails switch, null when the view has none (message thread). */
    TailsButton* getTailsButton() const noexcept { return tailsButton.get(); }
    /** The picture of the current theme (message thread). */
    const juce::Image& getBackground() const noexcept { return background; }

protected:
    Vandrel& processor;
    const kelo::ParameterMap& parameterMap;
    kelo::CustomState& customState;
    int effectIndex = -1;

    std::unique_ptr<kelo::CustomStateListener> themeListener;
    juce::Image background;
    juce::OwnedArray<juce::Component> controls;
    juce::OwnedArray<VSlider> syncKnobs;
    juce::OwnedArray<SyncButton> syncButtons;
    juce::OwnedArray<kelo::ButtonParameterAttachment> switchAttachments;
    juce::Array<int> syncSlots;
    std::unique_ptr<TailsButton> tailsButton;
    std::unique_ptr<kelo::ButtonParameterAttachment> tailsAttachment;
    std::unique_ptr<kelo::ParameterAttachment> alwaysOnUpdater;
    bool tailsByThirdSlot = false;

private:
    void addSlot (int slot, const juce::String& id, const juce::String& label,
                  const IconSet* light, const IconSet* dark, bool isStatic);
    void addSyncSlot (int slot, const juce::StringArray& ids, const juce::String& label);
    void addTailsButton (bool byThirdSlot);
    void setBackground (bool dark);

    const juce::Component::SafePointer<EffectView> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectView)
};
