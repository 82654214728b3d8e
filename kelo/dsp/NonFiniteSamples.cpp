#include "kelo/dsp/NonFiniteSamples.h"

#include <cstdint>
#include <cstring>

namespace kelo::NonFiniteSamples
{

bool any (const float* data, int numSamples) noexcept
{
    // A sample is NaN or infinite exactly when its exponent bits are all set, that is when
    // its magnitude bits are at least 0x7f800000; adding 0x00800000 then carries into the
    // top bit. Integer and, add and or only: SSE2 and NEON run the loop four lanes wide.
    std::uint32_t carries = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, data + i, sizeof bits);
        carries |= (bits & 0x7fffffffu) + 0x00800000u;
    }
    return (carries & 0x80000000u) != 0;
}

namespace
{
void zeroNonFinite (float* data, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (data[i]))
            data[i] = 0.0f;
}
} // namespace

bool silence (float* data, int numSamples) noexcept
{
    if (! any (data, numSamples))
        return false;

    zeroNonFinite (data, numSamples);
    return true;
}

bool silence (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int n = juce::jmin (numSamples, buffer.getNumSamples());
    if (n <= 0 || buffer.hasBeenCleared())
        return false;

    // Read pointers for the search: a clean buffer is not marked as written.
    bool replaced = false;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        if (any (buffer.getReadPointer (c), n))
        {
            zeroNonFinite (buffer.getWritePointer (c), n);
            replaced = true;
        }
    return replaced;
}

} // namespace kelo::NonFiniteSamples
