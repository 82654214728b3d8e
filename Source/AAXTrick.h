#pragma once

#include <JuceHeader.h>
#include <functional>

/** A 100 ms timer that calls back until the callback's check stops it; only a
    processor running under the AAX wrapper enables it, every other wrapper
    stops it at once. Message thread only. */
class AAXTrick : public juce::Timer
{
public:
    /** Starts the timer (message thread). */
    AAXTrick() { startTimer (100); }
    ~AAXTrick() override { stopTimer(); }

    /** Calls the callback while enabled, else stops (message thread). */
    void timerCallback() override
    {
        if (! enabled)
        {
            stopTimer();
            return;
        }

        if (callback)
            callback();
    }

    bool enabled = false;
    std::function<void()> callback;
};
