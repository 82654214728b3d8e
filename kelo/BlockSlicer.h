#pragma once

#include <JuceHeader.h>

namespace kelo
{

/** Runs a block in slices of at most maxSlice samples, so that a host block
    larger than the prepared size never writes past a buffer sized at prepare.
    The slices alias the host's memory; nothing is allocated (audio thread). */
template <typename Function>
void forEachSlice (juce::AudioBuffer<float>& buffer, int maxSlice, Function&& function)
{
    const auto total = buffer.getNumSamples();
    if (maxSlice <= 0 || total <= maxSlice)
    {
        function (buffer, 0);
        return;
    }

    for (int start = 0; start < total; start += maxSlice)
    {
        const auto length = std::min (maxSlice, total - start);
        juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        function (slice, start);
    }
}

} // namespace kelo
