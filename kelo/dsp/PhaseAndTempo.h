#pragma once

#include <cmath>

namespace kelo
{

/** Splits x into its integer part (truncated toward zero, returned) and a fractional
    part in 0..1 (stored). Negative values wrap upward, so −0.25 gives 0.75 and a
    negative whole number gives 1 (any thread). */
inline double wrapPhase (double x, double& fraction) noexcept
{
    const auto whole = std::trunc (x);
    fraction = x - whole;

    if (x < 0.0)
        fraction += 1.0;

    return whole;
}

/** wrapPhase (phase + increment, phase), bit for bit, with the usual case of a sum in
    [0, 2) taken without the general truncation, which is slow on baseline x86-64 (any thread). */
inline void stepPhase (double& phase, double increment) noexcept
{
    const auto x = phase + increment;

    if (x >= 0.0 && x < 2.0)
        phase = x >= 1.0 ? x - 1.0 : x;
    else
        wrapPhase (x, phase);
}

/** A double-precision phase accumulator for the effects' tempo-synced LFOs (audio thread). */
struct Phasor
{
    double phase = 0.0;     // 0..1
    double increment = 0.0; // cycles per sample
    double frequency = 0.0; // Hz

    /** A rate or sample rate that is not finite, or a sample rate at or below 0, is
        ignored so the phasor keeps running at its last good rate instead of turning
        its phase into NaN (audio thread). */
    void setFrequency (double hz, double sampleRate) noexcept
    {
        if (! std::isfinite (hz) || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
            return;

        const auto newIncrement = hz / sampleRate;

        if (! std::isfinite (newIncrement))
            return;

        frequency = hz;
        increment = newIncrement;
    }

    /** One sample on, wrapped into 0..1 (audio thread). */
    void advance() noexcept
    {
        wrapPhase (phase + increment, phase);
    }
};

//==============================================================================
// Tempo conversions. A note length or tempo that is zero, negative or not finite
// has no meaningful result; they then return 0 instead of inf or NaN, so an owner
// can test for a result above 0 and keep its last good rate or length.

namespace detail
{
    inline double finiteOrZero (double x) noexcept { return std::isfinite (x) ? x : 0.0; }
}

/** The rate of a cycle lasting the given number of beats at the given tempo (any thread). */
inline double beatsToHz (double beats, double bpm) noexcept
{
    return beats > 0.0 && bpm > 0.0 ? detail::finiteOrZero (bpm / (beats * 60.0)) : 0.0;
}

/** The length of the given number of beats at the given tempo (any thread). */
inline double beatsToSeconds (double beats, double bpm) noexcept
{
    return beats >= 0.0 && bpm > 0.0 ? detail::finiteOrZero (beats * 60.0 / bpm) : 0.0;
}

/** The beats that last the given time at the given tempo (any thread). */
inline double secondsToBeats (double seconds, double bpm) noexcept
{
    return seconds >= 0.0 && bpm > 0.0 ? detail::finiteOrZero (seconds * bpm / 60.0) : 0.0;
}

} // namespace kelo
