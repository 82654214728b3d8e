#pragma once

#include "kelo/ParameterMap.h"
#include <JuceHeader.h>

/** The Warp effect's stretch and pitch-compensation knobs move together while
    the down-arrow key is held during a drag or a wheel turn on either of them. */
namespace WarpKnobLink
{
/** When the down-arrow key is held now, gives toBase+"C" the normalised value of
    fromBase+"C", host notified, outside any gesture (message thread). */
void followWhileDownArrowHeld (const kelo::ParameterMap& map, const juce::String& fromBase, const juce::String& toBase);
} // namespace WarpKnobLink
