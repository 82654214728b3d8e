/*
 * Overrides only the hover text; drawing, gestures and values stay with VSlider.
 */
#include "VSliderWithTooltips.h"

VSliderWithTooltips::VSliderWithTooltips (Vandrel& p, const juce::String& base, const juce::String& name)
    : VSlider (p, base, name)
{
}

juce::String VSliderWithTooltips::getTooltip()
{
    return "Hold ctrl for semi-tones";
}
