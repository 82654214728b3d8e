#pragma once

#include "EffectView.h"

/** The Delay's view: the effect view with a ping-pong switch on "DelMode"
    beside the length knob (message thread). */
class DelayView : public EffectView
{
public:
    /** Adds the ping-pong switch tied to "DelMode"; initialize follows (message thread). */
    explicit DelayView (Vandrel& processor);
    /** The attachment goes before the switch (message thread). */
    ~DelayView() override;

    /** The grid, then the ping-pong switch at (74, 183) (message thread). */
    void resized() override;

    /** The ping-pong switch (message thread). */
    PingPongButton& getPingPongButton() noexcept { return pingPongButton; }

private:
    PingPongButton pingPongButton;
    std::unique_ptr<kelo::ButtonParameterAttachment> pingPongAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayView)
};
