/*
 * Passes a parameter's changes, converted to plain values, to a function: directly on the
 * notifying thread, or through a held value on the message thread.
 */
#include "Updaters.h"
#include "ParameterInfo.h"

namespace kelo
{

ParameterListener::ParameterListener (juce::RangedAudioParameter& p, std::function<void (float)> f)
    : parameter (p), function (std::move (f))
{
    parameter.addListener (this);
}

ParameterListener::~ParameterListener()
{
    parameter.removeListener (this);
}

void ParameterListener::sendCurrentValue()
{
    parameterValueChanged (parameter.getParameterIndex(), parameter.getValue());
}

void ParameterListener::parameterValueChanged (int, float normalisedValue)
{
    if (function)
        function (plainFromNormalised (parameter, normalisedValue));
}

//==============================================================================
AsyncParameterUpdater::AsyncParameterUpdater (juce::RangedAudioParameter& parameter, std::function<void (float)> f)
    : updater (std::move (f)),
      listener (parameter, [this] (float v)
                {
                    // Stored before either path, since handleAsyncUpdate delivers the held value,
                    // not v.
                    updater.setHeldValue (v);

                    if (juce::MessageManager::existsAndIsCurrentThread())
                    {
                        // The direct call already delivers the newest value; a pending one would
                        // only repeat it.
                        updater.cancelPendingUpdate();
                        updater.handleAsyncUpdate();
                    }
                    else
                    {
                        updater.triggerAsyncUpdate();
                    }
                })
{
    // Listeners hear only later changes, so the starting value is sent here; on the message thread
    // f runs before construction ends.
    listener.sendCurrentValue();
}

} // namespace kelo
