#pragma once

#include "PluginTooltip.h"
#include "VSlider.h"

/** The pitch knobs' VSlider, whose hover text tells that ctrl lands on whole semitones. */
class VSliderWithTooltips : public VSlider,
                            public PluginTooltipClient
{
public:
    /** A VSlider on baseId (message thread). */
    VSliderWithTooltips (Vandrel& processor, const juce::String& baseId, const juce::String& label);

    /** "Hold ctrl for semi-tones" (message thread). */
    juce::String getTooltip() override;
};
