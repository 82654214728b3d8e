#pragma once

#include <JuceHeader.h>
#include <functional>

/** A component with a hover text for the editor's tooltip bubble. */
class PluginTooltipClient
{
public:
    virtual ~PluginTooltipClient() = default;

    /** The text while the mouse is over the component: empty hides the bubble,
        "cappero" keeps it alive without drawing (message thread). */
    virtual juce::String getTooltip() { return {}; }
};

/** The editor's one tooltip bubble: black with white text, placed below the
    PluginTooltipClient under the mouse, polled every 50 ms. Only the component
    under the mouse itself is asked (its parents are not searched). The owner
    adds it as a hidden, always-on-top child of the editor's root panel.
    Message thread only. */
class PluginTooltip : public juce::Component,
                      public juce::Timer
{
public:
    /** Finds the component under the mouse; tests put their own in. */
    using ComponentUnderMouseSource = std::function<juce::Component*()>;

    /** Starts polling at once (message thread). */
    PluginTooltip();
    ~PluginTooltip() override;

    /** Polls again, or stops polling and hides the bubble (message thread). */
    void setActive (bool on);

    /** Replaces the finder of the component under the mouse; an empty function
        restores juce::Desktop's main mouse source (message thread). */
    void setComponentUnderMouseSource (ComponentUnderMouseSource source);

    /** One poll: follows the client under the mouse and its text (message thread). */
    void timerCallback() override;
    /** Draws the bubble (message thread). */
    void paint (juce::Graphics&) override;

    /** The text that the bubble shows (message thread). */
    const juce::String& getText() const { return text; }

    /** The text that keeps the bubble without drawing it. */
    static constexpr const char* silentText = "cappero";

    /** The component under the main mouse source; null when there is no mouse
        source at all, as in a headless session (message thread). */
    static juce::Component* findComponentUnderMainMouse();

private:
    void updateBounds();

    ComponentUnderMouseSource componentUnderMouse;
    // Safe, so a target deleted under the mouse is never asked for its text.
    juce::Component::SafePointer<juce::Component> target;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginTooltip)
};
