#pragma once

#include "kelo/OrderedListenerList.h"
#include "kelo/Updaters.h"

/** One moving value shown by the editor: a listener list on the message
    thread and the publisher that carries the value there from the audio
    thread every 20 ms when it changed. */
template <typename ListenerType, void (ListenerType::*callback) (float)>
class AmountChannel
{
public:
    AmountChannel() : publisher ([this] (float v) { list.call ([v] (ListenerType& l) { (l.*callback) (v); }); }) {}

    /** Registers a listener once and calls it at once with the current value (message thread). */
    void add (ListenerType* listener, float currentValue)
    {
        jassert (listener != nullptr);
        list.add (listener);
        if (listener != nullptr)
            (listener->*callback) (currentValue);
    }

    /** Removes a listener; safe during a delivery (message thread). */
    void remove (ListenerType* listener) { list.remove (listener); }

    /** Stores a new value for the next delivery (audio thread). */
    void publish (float value) noexcept { publisher.setValue (value); }

    /** Delivers a pending value now (message thread); the timer does this every 20 ms. */
    void deliver() { publisher.timerCallback(); }

private:
    kelo::OrderedListenerList<ListenerType> list;
    kelo::TimerUpdater<float> publisher;
};
