/*
 * Copies one parameter's normalised value onto another, but only if the down-arrow key is down at
 * the moment of the call.
 */
#include "WarpKnobLink.h"
#include "KeyState.h"
#include "Source/PluginHelpers.h"

namespace WarpKnobLink
{
void followWhileDownArrowHeld (const kelo::ParameterMap& map, const juce::String& fromBase, const juce::String& toBase)
{
    if (! KeyState::isKeyDown (juce::KeyPress::downKey))
        return;

    auto* from = map.getParameter (PluginHelpers::PID (fromBase, Static));
    auto* to = map.getParameter (PluginHelpers::PID (toBase, Static));
    // If either lookup gives null, nothing is written.
    if (from != nullptr && to != nullptr)
        to->setValueNotifyingHost (from->getValue());
}
} // namespace WarpKnobLink
