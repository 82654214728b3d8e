#pragma once

#include "kelo/CustomState.h"
#include <JuceHeader.h>
#include <memory>

/** Covers the whole editor while the global bypass ("Byp") is on: dims
    everything, shows the bypass notice and the module's version, and any
    click on it switches the bypass off. Its visibility always follows "Byp". */
class BypassOverlay : public juce::Component,
                      public kelo::CustomState::Listener
{
public:
    /** Listens to "Byp", parses the artwork and starts shown or hidden by the
        stored value (message thread). */
    explicit BypassOverlay (kelo::CustomState& state);
    /** Leaves every key before the artwork goes (message thread). */
    ~BypassOverlay() override;

    /** Shows or hides with the value; a write from another thread (the host's
        bypass parameter) is carried to the message thread (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;

    /** Switches the bypass off (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** The artwork, then "version " and the module's version (message thread). */
    void paint (juce::Graphics&) override;
    /** Nothing to lay out: the artwork is drawn at the origin, unscaled (message thread). */
    void resized() override {}

    /** The text under the notice: "version " and the module's version (any thread). */
    static juce::String versionText();

private:
    kelo::CustomState& customState;
    std::unique_ptr<juce::Drawable> artwork;
    const juce::Component::SafePointer<BypassOverlay> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassOverlay)
};
