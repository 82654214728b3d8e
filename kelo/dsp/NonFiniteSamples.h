#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kelo
{

/** Finds and silences NaN and infinite samples. The search is one branch-free pass
    that vectorises, so a clean block, by far the common case, costs a fraction of a
    microsecond and is left untouched. */
namespace NonFiniteSamples
{
/** True when any of the n samples is NaN or infinite (any thread). */
bool any (const float* data, int numSamples) noexcept;

/** Replaces every NaN or infinite sample of the n by 0: a NaN has no value to keep, and an
    infinity clamped to the largest float would only overflow again in the first gain or
    filter it meets. True when a sample was replaced (any thread). */
bool silence (float* data, int numSamples) noexcept;

/** silence on the first numSamples of every channel; a buffer flagged clear is skipped
    and a clean one keeps its flag (any thread). */
bool silence (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
} // namespace NonFiniteSamples

} // namespace kelo
