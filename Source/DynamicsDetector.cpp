#include "DynamicsDetector.h"

float DynamicsDetector::coefficient (double rate, float seconds) noexcept
{
    const float product = (float) rate * seconds;
    if (! (product > 0.0f))
        return 1.0f;
    return 1.0f - std::exp (-1.0f / product);
}

void DynamicsDetector::setAttack (float seconds) noexcept
{
    attackTime = seconds;
    attackCoefficient = coefficient (sampleRate, seconds);
}

void DynamicsDetector::setRelease (float seconds) noexcept
{
    releaseTime = seconds;
    releaseCoefficient = coefficient (sampleRate, seconds);
}

void DynamicsDetector::process (const float* input, float* gains, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // One bad sample must not poison the envelope for ever.
    if (! std::isfinite (envelope))
        envelope = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = input[i];
        // A non-finite sample counts as silence, which asks for no gain change.
        const float level = std::isfinite (x) ? 20.0f * std::log10 (std::abs (x)) : -std::numeric_limits<float>::infinity();
        const float d = level - threshold;

        float change = 0.0f;
        if (d > halfKnee)
            change = slope * d;
        else if (d > -halfKnee)
            change = slope * 0.5f * (d + halfKnee) * (d + halfKnee) / kneeWidth;

        const float delta = change - envelope;
        envelope += delta * (delta < 0.0f ? attackCoefficient : releaseCoefficient);
        gains[i] = envelope;
    }

    for (int i = 0; i < numSamples; ++i)
        gains[i] = std::pow (10.0f, (makeupGain + gains[i]) * 0.05f);
}
