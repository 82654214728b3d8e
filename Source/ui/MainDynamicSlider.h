#pragma once

#include "PluginTooltip.h"
#include "RangeBar.h"

/** The range slider of the Sequencer and Gate panels. Their subclasses listen
    to the mode source and feed it through setSourceValue. Its hover text reads
    the handle near the pointer ("37%"), and stays quiet farther than 20 pixels
    from both handles. */
class MainDynamicSlider : public RangeBar,
                          public PluginTooltipClient
{
public:
    /** Binds base+"S" and base+"E", which must both be registered (message thread). */
    MainDynamicSlider (Vandrel& processor, const juce::String& paramBase, const juce::String& name);

    /** The nearer handle's value and "%", or the quiet marker when the pointer is far (message thread). */
    juce::String getTooltip() override;

protected:
    /** Also takes the nearer handle's value for the hover text (message thread). */
    void pointerMoved (const RangeGesture::Event& e) override;
};
