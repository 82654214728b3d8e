#pragma once

#include <JuceHeader.h>

/** The mappings from the global parameters' plain values to what their setters store. */
namespace ParameterMappings
{
    /** The proportion a range setter stores. */
    inline float proportion (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v / 100.0f); }

    /** Detection: 0..100 % onto 0.001..70 dB with skew 0.5. */
    inline float detectionDb (float v) noexcept
    {
        const float x = v / 100.0f;
        return 0.001f + (70.0f - 0.001f) * x * x;
    }

    /** Follower attack and release: 0.01 s at 0 %, 0.40 s at 100 %. */
    inline float followerSeconds (float v) noexcept { return v * 0.39f / 100.0f + 0.01f; }
}
