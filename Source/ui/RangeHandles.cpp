/*
 * Translates between the control's 0..1 positions and the plain values of two parameters. Incoming
 * changes pass through handleChanged(), which stores the position and then calls the control's
 * hook. Writes go out through the attachments and leave the stored positions alone. Until attach()
 * has run, writes and gesture calls do nothing.
 */
#include "RangeHandles.h"
#include "Source/main/ModulatedParameter.h"

RangeHandles::RangeHandles (const kelo::ParameterMap& map, const juce::String& paramBase)
    : parameterMap (map), ids { paramBase + "S", paramBase + "E" }
{
    for (int handle : { RangeGesture::startHandle, RangeGesture::endHandle })
    {
        auto* parameter = parameterMap.getParameter (ids[handle]);
        // If the start is missing the end is not even looked up, so both slots stay null.
        if (parameter == nullptr)
            break;

        parameters[(size_t) handle] = parameter;
        resetValues[(size_t) handle] = RangeGesture::resetValueOf (ids[handle], *parameter);
    }
}

RangeHandles::~RangeHandles() = default;

void RangeHandles::attach()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    for (int handle : { RangeGesture::startHandle, RangeGesture::endHandle })
    {
        auto* parameter = parameters[(size_t) handle];
        // Skipping bound slots makes a repeated call harmless.
        if (parameter == nullptr || attachments[(size_t) handle] != nullptr)
            continue;

        attachments[(size_t) handle] = std::make_unique<kelo::ParameterAttachment> (
            *parameter, [this, handle] (float plain) { handleChanged (handle, plain); });
        attachments[(size_t) handle]->sendInitialUpdate();
    }
}

void RangeHandles::handleChanged (int handle, float plainValue)
{
    // On this scale a plain 25 is stored as 0.25.
    values[(size_t) handle] = RangeGesture::clampPosition (range.convertTo0to1 (plainValue));
    if (onHandleChanged)
        onHandleChanged (handle, plainValue);
}

float RangeHandles::getPlainValue (int handle) const
{
    // Asks the map instead of the stored positions, so the result does not depend on attach().
    return parameters[(size_t) handle] != nullptr ? parameterMap.getValue (ids[handle]) : 0.0f;
}

float RangeHandles::getIndicatorPosition (float x, float k) const
{
    const auto a = range.convertTo0to1 (getPlainValue (RangeGesture::startHandle));
    const auto b = range.convertTo0to1 (getPlainValue (RangeGesture::endHandle));
    // k > -1 always (the curve's limits), so the denominator stays above 0 for x in 0..1.
    const auto shaped = ModulatedParameter::mapThroughCurve (x, k, 0.0f, 1.0f);
    // With start 20, end 80 and x = 0.25, k = 0 gives 0.2 + 0.6 * 0.25 = 0.35, while k = 1 shapes
    // x to 0.4 and gives 0.44. A start above the end makes b - a negative, so the result falls as
    // x rises. A shaped value that is not finite falls back to the straight line.
    return a + (b - a) * (std::isfinite (shaped) ? shaped : x);
}

//==============================================================================
void RangeHandles::writePosition (int handle, float position)
{
    if (auto& attachment = attachments[(size_t) handle])
        attachment->setValueAsPartOfGesture (range.convertFrom0to1 (RangeGesture::clampPosition (position)));
}

void RangeHandles::beginGesture (int handle)
{
    if (auto& attachment = attachments[(size_t) handle])
        attachment->beginGesture();
}

void RangeHandles::endGesture (int handle)
{
    if (auto& attachment = attachments[(size_t) handle])
        attachment->endGesture();
}

float RangeHandles::getResetPosition (int handle) const
{
    // Reset values are kept in plain units, so 100 becomes position 1.
    return range.convertTo0to1 (resetValues[(size_t) handle]);
}

float RangeHandles::getParameterValue (int handle) const
{
    auto* parameter = parameters[(size_t) handle];
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void RangeHandles::writeParameterValue (int handle, float value)
{
    auto* parameter = parameters[(size_t) handle];
    // Converts through the parameter's own range, not the control's scale: 1 means the parameter's
    // maximum here, but plain 100 in writePosition().
    if (auto& attachment = attachments[(size_t) handle]; attachment != nullptr && parameter != nullptr)
        attachment->setValueAsPartOfGesture (parameter->convertFrom0to1 (RangeGesture::clampPosition (value)));
}
