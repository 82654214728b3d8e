#pragma once

#include <JuceHeader.h>

// Labels of the preset library that follow the hover state of another
// component. They live in namespace juce, beside the Label they extend.
namespace juce
{

/** A label whose text is centred. */
class PMLabel : public Label
{
public:
    /** An empty, centred label (message thread). */
    PMLabel();
};

/** Polls whether the mouse is over a target every 100 ms and tells its
    listener on every tick, changed or not. The target must outlive it. */
template <typename ComponentType>
class MouseHoverNotifier : public Timer
{
public:
    struct Listener
    {
        /** Whether the mouse is over the target, children excluded (message thread). */
        virtual void mouseHoverChanged (bool mouseOver) = 0;
        virtual ~Listener() = default;
    };

    /** Watches the target for the listener; the owner starts the timer (message thread). */
    MouseHoverNotifier (Listener& l, ComponentType& t) : listener (&l), target (&t) {}
    ~MouseHoverNotifier() override { stopTimer(); }

    /** One poll (message thread). */
    void timerCallback() override { listener->mouseHoverChanged (target->isMouseOver (false)); }

private:
    Listener* listener;
    ComponentType* target;
};

/** A black, rounded hover text for another component: shown only while active,
    then always when pinned, else while it is enabled and the mouse is over the
    target. Clicks go through it. */
class PMMouseHoverLabel : public PMLabel,
                          public MouseHoverNotifier<Component>::Listener
{
public:
    /** Starts watching the target, which must outlive the label (message thread). */
    explicit PMMouseHoverLabel (Component& target);

    /** Shows or hides the label for the hover state (message thread). */
    void mouseHoverChanged (bool mouseOver) override;
    /** The rounded background and the white text (message thread). */
    void paint (Graphics&) override;

    MouseHoverNotifier<Component> notifier;
    bool pinned = false;
    bool active = false;
};

} // namespace juce
