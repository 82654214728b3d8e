/*
 * Binds one toggle button to a stored key in a loop that ends by itself: a click writes the key,
 * the store calls customStateChanged, and the button is set from the store without notification,
 * so no second write follows.
 */
#include "CustomStateToggle.h"
#include "MessageThreadCall.h"

namespace kelo
{

CustomStateToggle::CustomStateToggle (CustomState& s, const juce::String& key)
    : state (s), id (key)
{
    state.addListener (this, id);
    setToggleButton (std::make_unique<juce::ToggleButton>());
}

CustomStateToggle::~CustomStateToggle()
{
    // Leaving the store comes first, so it cannot call in once the button is gone.
    state.removeListener (this, {});
    button.reset();
}

void CustomStateToggle::setToggleButton (std::unique_ptr<juce::ToggleButton> newButton)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    jassert (newButton != nullptr);
    if (newButton == nullptr)
        return;

    if (button != nullptr)
        removeChildComponent (button.get());

    button = std::move (newButton);
    addAndMakeVisible (*button);
    button->setBounds (getLocalBounds());

    button->onClick = [this] { state.setValue (id, button->getToggleState(), false); };
    // The new button brings a state of its own, so the stored one is shown through the path a
    // write takes.
    customStateChanged (id, state.getValue (id));
}

void CustomStateToggle::customStateChanged (const juce::String&, const juce::var&)
{
    // The key is read again when the call runs, so a posted update shows the
    // latest value even when several writes overtook it.
    callOnMessageThread<CustomStateToggle> (self, [] (CustomStateToggle& t) { t.showStoredValue(); });
}

void CustomStateToggle::showStoredValue()
{
    button->setToggleState ((bool) state.getValue (id), juce::dontSendNotification);
}

void CustomStateToggle::resized()
{
    button->setBounds (getLocalBounds());
}

} // namespace kelo
