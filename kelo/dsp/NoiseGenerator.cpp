#include "NoiseGenerator.h"

#include <cstring>
#include <ctime>

namespace kelo
{

namespace
{
// Bounds that keep the pink sum and the brown integrator from drifting away;
// a draw that would cross one is thrown away and drawn again.
constexpr float pinkBound = 4.0f;
constexpr float brownBound = 8.0f;
constexpr int numPinkRows = 5;
} // namespace

NoiseGenerator::NoiseGenerator() noexcept
    : seed (static_cast<uint32_t> (std::time (nullptr)))
{
}

void NoiseGenerator::setSeed (uint32_t newSeed) noexcept
{
    seed = newSeed;
}

float NoiseGenerator::white (float scale) noexcept
{
    seed = seed * 196314165u + 907633515u;

    // The top 23 bits become the mantissa of a float in [2, 4): exponent bit 30
    // set, sign and the other exponent bits clear.
    const uint32_t bits = (seed >> 9) | 0x40000000u;
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return (value - 3.0f) * scale;
}

float NoiseGenerator::pink() noexcept
{
    // Row k is redrawn every 2^k samples, so the rows together fall off at 3 dB per octave.
    int k = 0;
    for (auto c = counter; k < numPinkRows - 1 && (c & 1u) == 0; c >>= 1)
        ++k;

    const auto old = rows[k];
    for (;;)
    {
        const auto w = white (0.5f);
        rows[k] = w;
        const auto candidate = pinkSum + w - old;
        if (candidate >= -pinkBound && candidate <= pinkBound)
        {
            pinkSum = candidate;
            break;
        }
    }

    ++counter;
    return (white (0.5f) + pinkSum) * 0.125f;
}

float NoiseGenerator::brown() noexcept
{
    for (;;)
    {
        const auto candidate = brownState + white (0.5f);
        if (candidate >= -brownBound && candidate <= brownBound)
        {
            brownState = candidate;
            break;
        }
    }

    return brownState * 0.0625f;
}

} // namespace kelo
