#pragma once

#include <JuceHeader.h>

/** An empty, transparent panel standing in for one that is not built yet: it
    takes its final bounds and visibility from the root panel, draws nothing and
    lets clicks through. Its name and component id say what it stands for.
    Message thread only. */
class Placeholder : public juce::Component
{
public:
    /** Named and identified by what it stands for (message thread). */
    explicit Placeholder (const juce::String& standsFor)
    {
        setName (standsFor);
        setComponentID (standsFor);
        setInterceptsMouseClicks (false, false);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Placeholder)
};

/** Stands in for a button that only has a click action yet (the mode menu button). */
class PlaceholderButton : public juce::Button
{
public:
    /** Named by what it stands for, with the given component id (message thread). */
    PlaceholderButton (const juce::String& standsFor, const juce::String& componentId) : juce::Button (standsFor)
    {
        setComponentID (componentId);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    /** Draws nothing (message thread). */
    void paintButton (juce::Graphics&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderButton)
};

/** Stands in for an effect card: holds the view of its slot's effect as its
    only child, and says which effect that is. Message thread only. */
class CardPlaceholder : public Placeholder
{
public:
    /** The card of one chain slot, empty (message thread). */
    explicit CardPlaceholder (int slotIndex)
        : Placeholder ("EffectCard " + juce::String (slotIndex)), slot (slotIndex) {}

    /** Takes the view out of the card's children; the view itself is kept (message thread). */
    void clearView()
    {
        if (view != nullptr)
            removeChildComponent (view);
        view = nullptr;
        effectId = -1;
        switchShown = false;
    }

    /** Shows the view of effect id over the whole card (message thread). */
    void setView (juce::Component& newView, int id)
    {
        clearView();
        view = &newView;
        effectId = id;
        switchShown = true;
        addAndMakeVisible (newView);
        newView.setBounds (getLocalBounds());
    }

    /** Hides the effect's on/off switch, which the pitch effect of the newer kind has none of (message thread). */
    void hideSwitch() noexcept { switchShown = false; }
    /** Whether the card shows an on/off switch: only while it holds a view (message thread). */
    bool isSwitchShown() const noexcept { return switchShown; }

    /** The view's bounds follow the card (message thread). */
    void resized() override
    {
        if (view != nullptr)
            view->setBounds (getLocalBounds());
    }

    /** The effect shown, -1 while empty (message thread). */
    int getEffectId() const noexcept { return effectId; }
    /** The view shown, null while empty (message thread). */
    juce::Component* getView() const noexcept { return view; }

    const int slot;

private:
    juce::Component* view = nullptr;
    int effectId = -1;
    bool switchShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CardPlaceholder)
};
