#pragma once

#include <cmath>

namespace kelo
{

/** A one-pole low-pass whose time constant is given as a length in samples
    (audio thread). */
class OnePoleSmoother
{
public:
    /** A state and a length in samples (message thread, never during processing). */
    explicit OnePoleSmoother (float initialState = 0.0f, float smoothingSamples = 100.0f) noexcept
        : state (initialState)
    {
        setSmoothing (smoothingSamples);
    }

    /** A length that is not positive and finite would blow the coefficient up to
        infinity; it is ignored and the last good one kept (audio thread). */
    void setSmoothing (float smoothingSamples) noexcept
    {
        if (! (std::isfinite (smoothingSamples) && smoothingSamples > 0.0f))
            return;

        coefficient = -std::exp (-3.14159265f / smoothingSamples);
        inputGain = 1.0f - std::abs (coefficient);
    }

    /** Jumps to a value (audio thread). */
    void setState (float newState) noexcept { state = newState; }

    /** One sample through the low-pass (audio thread). */
    float process (float x) noexcept
    {
        state = x * inputGain - state * coefficient;
        return state;
    }

    /** The pole (audio thread). */
    float getCoefficient() const noexcept { return coefficient; }
    /** The input gain, 1 - |pole| (audio thread). */
    float getInputGain() const noexcept { return inputGain; }
    /** The last output (audio thread). */
    float getState() const noexcept { return state; }

private:
    float coefficient = 0.0f;
    float inputGain = 1.0f;
    float state;
};

} // namespace kelo
