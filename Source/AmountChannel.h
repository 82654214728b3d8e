#pragma once

#include "kelo/OrderedListenerList.h"
#include "kelo/Updaters.h"
#include <atomic>

/** One moving value shown by the editor: a listener list on the message
    thread and the publisher that carries the value there from the audio
    thread every 20 ms when it changed. The publisher ticks only while the
    list has a listener: it starts with the first and stops with the last, so
    an instance without an editor runs nothing for it. */
template <typename ListenerType, void (ListenerType::*callback) (float)>
class AmountChannel
{
public:
    AmountChannel() : publisher ([this] (float v) { list.call ([v] (ListenerType& l) { (l.*callback) (v); }); }, false) {}

    /** Registers a listener once and calls it at once with the value published last,
        0 before the first (message thread). */
    void add (ListenerType* listener)
    {
        jassert (listener != nullptr);
        list.add (listener);
        if (listener != nullptr)
        {
            publisher.startDelivering();
            (listener->*callback) (latest.load (std::memory_order_relaxed));
        }
    }

    /** Removes a listener; safe during a delivery (message thread). */
    void remove (ListenerType* listener)
    {
        list.remove (listener);
        if (list.isEmpty())
            publisher.stopDelivering();
    }

    /** Whether the publisher ticks (message thread). */
    bool isDelivering() const { return publisher.isTimerRunning(); }

    /** Stores a new value for the next delivery (audio thread). */
    void publish (float value) noexcept
    {
        latest.store (value, std::memory_order_relaxed);
        publisher.setValue (value);
    }

    /** Delivers a pending value now (message thread); the timer does this every 20 ms. */
    void deliver() { publisher.timerCallback(); }

private:
    kelo::OrderedListenerList<ListenerType> list;
    kelo::TimerUpdater<float> publisher;
    // What a new listener starts from: the audio thread's own copy of the value
    // is its alone, and the editor registers while the audio thread runs.
    std::atomic<float> latest { 0.0f };
};
