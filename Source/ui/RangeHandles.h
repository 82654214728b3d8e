#pragma once

#include "RangeGesture.h"
#include "kelo/ParameterMap.h"
#include "kelo/ParameterAttachment.h"
#include <JuceHeader.h>
#include <array>
#include <functional>
#include <memory>

/** The start and end host parameters of one range (base+"S", base+"E") as a
    range control holds them: their attachments, their values on the control's
    0..100 scale, and their double-click targets. It is the gestures' Target for
    everything but geometry, which the control lends through two functions
    (the handle points of a knob, the width of a bar).

    A control sets its hooks, then attaches, so the first values reach it.
    Message thread only. */
class RangeHandles : public RangeGesture::Target
{
public:
    /** Looks up both ids; stops at the first that is not registered (message thread). */
    RangeHandles (const kelo::ParameterMap& parameters, const juce::String& paramBase);
    ~RangeHandles() override;

    /** Binds the parameters found and sends each one's value at once (message thread). */
    void attach();
    /** Both ids are registered, so the control has a range to show and move (message thread). */
    bool isComplete() const noexcept { return parameters[0] != nullptr && parameters[1] != nullptr; }

    /** The handle's parameter, null when its id is not registered (message thread). */
    juce::RangedAudioParameter* getParameter (int handle) const noexcept { return parameters[(size_t) handle]; }
    /** The handle's value on the control's scale, 0..1 (message thread). */
    float getValue (int handle) const noexcept { return values[(size_t) handle]; }
    /** The handle's parameter in plain units, as the processor reads it (message thread). */
    float getPlainValue (int handle) const;

    /** Where the modulation value x puts the processor's value, on the control's scale:
        start + (end - start) * (k + 1) x / (k x + 1); k = 0 is the straight line (message thread). */
    float getIndicatorPosition (float x, float k = 0.0f) const;

    /** Told after a handle's parameter moved, from any source; the value is already stored. */
    std::function<void (int handle, float plainValue)> onHandleChanged;
    /** A knob's drawn handle point, in its pixels. */
    std::function<juce::Point<float> (int handle)> handlePoint;
    /** A bar's width in pixels. */
    std::function<float()> width;
    /** Told of every plain drag step just before its write. */
    std::function<void (int handle, float position)> onDragStep;

    /** The control's scale: 0 to 100 in steps of 0.01. */
    const juce::NormalisableRange<float> range { 0.0f, 100.0f, 0.01f, 1.0f };

    // RangeGesture::Target (message thread).
    float getPosition (int handle) const override { return getValue (handle); }
    void writePosition (int handle, float position) override;
    void beginGesture (int handle) override;
    void endGesture (int handle) override;
    float getResetPosition (int handle) const override;
    float getParameterValue (int handle) const override;
    void writeParameterValue (int handle, float value) override;
    juce::Point<float> getHandlePoint (int handle) const override { return handlePoint ? handlePoint (handle) : juce::Point<float>(); }
    float getWidth() const override { return width ? width() : 0.0f; }
    void dragStepped (int handle, float position) override { if (onDragStep) onDragStep (handle, position); }

private:
    void handleChanged (int handle, float plainValue);

    const kelo::ParameterMap& parameterMap;
    const juce::String ids[2];
    std::array<juce::RangedAudioParameter*, 2> parameters {};
    std::array<std::unique_ptr<kelo::ParameterAttachment>, 2> attachments;
    std::array<float, 2> values { 0.0f, 1.0f };
    std::array<float, 2> resetValues { 0.0f, 100.0f };

    JUCE_DECLARE_NON_COPYABLE (RangeHandles)
};
