#pragma once

#include "CustomState.h"
#include <JuceHeader.h>
#include <memory>

namespace kelo
{

/** Holds one toggle button and binds it both ways to a bool key: the button
    shows the key's truth, and a click writes the button's new state to the key.
    The owner picks the look by handing in a button of its own. */
class CustomStateToggle : public juce::Component,
                          public CustomState::Listener
{
public:
    /** Listens to the key and installs a plain juce::ToggleButton (message thread). */
    CustomStateToggle (CustomState& state, const juce::String& id);
    /** Leaves every key's list, then deletes the button (message thread). */
    ~CustomStateToggle() override;

    /** Replaces the button, keeps the binding and shows the stored state at once (message thread). */
    void setToggleButton (std::unique_ptr<juce::ToggleButton> newButton);
    /** The button currently held; never null (message thread). */
    juce::ToggleButton& getToggleButton() const { return *button; }

    /** Sets the button's state from the value without any notification; a write
        from another thread is carried to the message thread (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;

    /** The button fills the component (message thread). */
    void resized() override;

private:
    void showStoredValue();

    CustomState& state;
    juce::String id;
    std::unique_ptr<juce::ToggleButton> button;
    const juce::Component::SafePointer<CustomStateToggle> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomStateToggle)
};

} // namespace kelo
