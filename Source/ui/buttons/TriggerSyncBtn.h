#pragma once

#include "../PluginTooltip.h"
#include "kelo/CustomState.h"
#include <JuceHeader.h>

/** The LFO panel's free/synced rate switch, bound by itself to "LFOModeSync"
    (int 0 or 1): every press of any mouse button flips the key. */
class TriggerSyncBtn : public juce::Button,
                       public kelo::CustomState::Listener,
                       public PluginTooltipClient
{
public:
    /** Listens to "LFOModeSync" and starts from its value, 0 when absent (message thread). */
    explicit TriggerSyncBtn (kelo::CustomState& state);
    /** Leaves every key's list (message thread). */
    ~TriggerSyncBtn() override;

    /** 1 while the synced rate is selected. */
    int syncState = 0;

    /** "Sync: ON" or "Sync: OFF" (message thread). */
    juce::String getTooltip() override;
    /** Flips the key, skipping JUCE's press and click (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Ignored, so a drag cannot turn into a click (message thread). */
    void mouseDrag (const juce::MouseEvent&) override {}

    /** Follows the key; a write from another thread (a state restore) is
        carried to the message thread (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;
    /** The sync icon, faded while off (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override;

private:
    static constexpr const char* key = "LFOModeSync";

    void showValue (const juce::var& value);

    kelo::CustomState& state;
    const juce::Component::SafePointer<TriggerSyncBtn> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriggerSyncBtn)
};
