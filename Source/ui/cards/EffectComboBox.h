#pragma once

#include "EffectMenu.h"
#include "Source/ui/PluginTooltip.h"
#include "kelo/CustomState.h"
#include <JuceHeader.h>

class Vandrel;

/** The effect card's header label: shows the slot's effect (a plus sign while
    empty) and opens the menu of 29 icons below the header. Choosing an icon
    puts that effect into the slot of "Proc", or clears it, and switches the
    effect on; effects already in the chain are disabled. Choosing Pitch+ turns
    "isSmoothingOn" on, taking it out of the chain through the menu turns it off.

    Threads: message thread, except customStateChanged (any thread). */
class EffectComboBox : public juce::Component,
                       public kelo::CustomState::Listener,
                       public PluginTooltipClient
{
public:
    /** The label of one slot, its menu built and following "Proc" (message thread). */
    EffectComboBox (Vandrel& processor, int slotIndex);
    /** Leaves every key and the desktop's mouse listeners (message thread). */
    ~EffectComboBox() override;

    /** Opens or closes the menu on a press on the box; closes it on a press outside
        the box and the menu, or on a card's preset button (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Only the box without its 30-pixel ends takes the mouse (message thread). */
    bool hitTest (int x, int y) override;
    /** The look and feel's slot label (message thread). */
    void paint (juce::Graphics&) override;

    /** Follows "Proc": the shown name and the disabled items; from another thread
        the work is posted and reads the value current then (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;
    /** "Switch/Clear Module" (message thread). */
    juce::String getTooltip() override { return "Switch/Clear Module"; }

    /** Puts effect id (0..27) into the slot, or clears it with -1; other values are ignored (message thread). */
    void setEffect (int id);
    /** Closes the menu when it is open (message thread). */
    void closeMenu();

    /** The menu panel; the card adds it to itself and lays it out (message thread). */
    EffectMenuViewport& getMenuPanel() noexcept { return menuPanel; }
    /** The effect's name, empty while the slot is empty (message thread). */
    const juce::String& getShownName() const noexcept { return shownName; }

    const int slotIndex;

private:
    void showChain (const juce::var& value);

    bool hadPitchPlus = false;
    Vandrel& processor;
    kelo::CustomState& customState;
    juce::String shownName;
    EffectMenuViewport menuPanel;
    bool listeningGlobally = false;

    const juce::Component::SafePointer<EffectComboBox> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectComboBox)
};
