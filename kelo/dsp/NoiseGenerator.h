#pragma once

#include <cstdint>

namespace kelo
{

/** White, pink and brown noise from one 32-bit linear congruential generator.
    A plain value used on the audio thread only. */
class NoiseGenerator
{
public:
    /** Seeds itself from the calendar time, so every instance sounds
        different (message thread, never during processing). */
    NoiseGenerator() noexcept;

    /** Restarts the sequence from a known state, so tests can repeat a run exactly (audio thread). */
    void setSeed (uint32_t newSeed) noexcept;

    /** One white value in [-scale, scale) (audio thread). */
    float white (float scale) noexcept;

    /** Pink noise from five Voss-McCartney rows, within +-0.5625 (audio thread). */
    float pink() noexcept;

    /** Integrated white noise, within +-0.5 (audio thread). */
    float brown() noexcept;

private:
    uint32_t seed;
    // Unsigned so that it wraps cleanly after 2^32 samples instead of overflowing.
    uint32_t counter = 1;
    float pinkSum = 0.0f;
    float brownState = 0.0f;
    float rows[16] {};
};

} // namespace kelo
