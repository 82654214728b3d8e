/*
 * Generates one oscillator sample at a time by evaluating a closed-form waveform at a phase
 * counted in cycles, then adding small polynomial residuals around its jumps and corners to reduce
 * aliasing. sample reads the phase and leaves it where it is, so the caller pairs it with advance,
 * which moves the phase by the increment and wraps it. That increment, in cycles per sample, is
 * both the pitch and the width of the residuals.
 */
#include "PolyBlepOscillator.h"

#include "kelo/dsp/PhaseAndTempo.h"

#include <juce_core/juce_core.h>
#include <algorithm>
#include <cmath>

namespace kelo
{

namespace
{
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
constexpr double twoOverPi = 2.0 / juce::MathConstants<double>::pi;
constexpr double fourOverPi = 4.0 / juce::MathConstants<double>::pi;

inline double frac (double x) noexcept
{
    return x - std::floor (x);
}

// Step residual: added at a jump of -2 (subtracted at +2), it rounds the jump over
// one sample on either side.
inline double blep (double t, double dt) noexcept
{
    // The residual meets the step halfway: in the square at t = 0, 1 + blep = 1 - 1 = 0, and just
    // before the wrap -1 + 1 = 0. With dt = 0 neither branch is taken for t in 0..1, so nothing
    // divides by zero.
    if (t < dt)
    {
        const auto x = t / dt - 1.0;
        return -x * x;
    }

    if (t > 1.0 - dt)
    {
        const auto x = (t - 1.0) / dt + 1.0;
        return x * x;
    }

    return 0.0;
}

// Ramp residual: the integral of the step residual, for corners where the slope jumps.
inline double blamp (double t, double dt) noexcept
{
    // Peaks at 1/3 on the corner from both sides. Callers scale it by dt times half the slope
    // change per cycle.
    if (t < dt)
    {
        const auto x = t / dt - 1.0;
        return -x * x * x / 3.0;
    }

    if (t > 1.0 - dt)
    {
        const auto x = (t - 1.0) / dt + 1.0;
        return x * x * x / 3.0;
    }

    return 0.0;
}

// 0 at t = 0, 1 at 0.25, -1 at 0.75.
inline double triangleShape (double t) noexcept
{
    const auto x = 4.0 * t;
    if (x >= 3.0)
        return x - 4.0;
    if (x > 1.0)
        return 2.0 - x;
    return x;
}

inline double squareSign (double x) noexcept
{
    return x < 0.5 ? 1.0 : -1.0;
}
} // namespace

// Both values are taken unchecked, unlike in the setters, so the rate must be finite and above 0.
PolyBlepOscillator::PolyBlepOscillator (double rate, double frequency) noexcept
    : sampleRate (rate), increment (frequency / rate)
{
}

void PolyBlepOscillator::setFrequency (double hz) noexcept
{
    // Zero is accepted and freezes the phase; a rejected value keeps the last pitch.
    if (std::isfinite (hz) && hz >= 0.0)
        increment = hz / sampleRate;
}

void PolyBlepOscillator::setSampleRate (double newSampleRate) noexcept
{
    if (! (std::isfinite (newSampleRate) && newSampleRate > 0.0))
        return;

    // Keeps the pitch in Hz, so it must run before the old rate is overwritten: 0.01 at 48000 Hz
    // becomes 0.005 at 96000 Hz.
    increment = increment * sampleRate / newSampleRate;
    sampleRate = newSampleRate;
}

void PolyBlepOscillator::sync (double newPhase) noexcept
{
    if (std::isfinite (newPhase))
        wrapPhase (newPhase, phase);
}

void PolyBlepOscillator::advance() noexcept
{
    phase = frac (phase + increment);
}

double PolyBlepOscillator::sample() const noexcept
{
    const auto dt = increment;

    // At a quarter of the sample rate and above the residuals would overlap;
    // a sine is the only shape that stays clean there.
    if (sampleRate * dt >= sampleRate * 0.25)
        return amplitude * std::sin (twoPi * phase);

    return amplitude * shape (phase, dt);
}

double PolyBlepOscillator::shape (double t, double dt) const noexcept
{
    const auto pw = pulseWidth;

    switch (waveform)
    {
        case sine:
            return std::sin (twoPi * t);

        case cosine:
            return std::cos (twoPi * t);

        case triangle:
            // The slope flips between +4 and -4, a change of 8, hence the factor 4. With dt = 0.01
            // the trough at t = 0.75 rises from -1 to about -0.987.
            return triangleShape (t) + 4.0 * dt * (blamp (frac (t + 0.25), dt) - blamp (frac (t + 0.75), dt));

        case square:
            return squareSign (t) + blep (t, dt) - blep (frac (t + 0.5), dt);

        case rectangle:
            // The levels lie 2 apart and average zero for any width in 0..1: pw = 0.25 gives 1.5
            // for a quarter cycle and -0.5 for the rest.
            return (t < pw ? 2.0 - 2.0 * pw : -2.0 * pw) + blep (t, dt) - blep (frac (t + 1.0 - pw), dt);

        case sawtooth:
        {
            const auto u = frac (t + 0.5);
            return 2.0 * u - 1.0 - blep (u, dt);
        }

        case ramp:
        {
            const auto u = frac (t);
            return 1.0 - 2.0 * u + blep (u, dt);
        }

        case variableTriangle:
        {
            // Keeps both p and 1 - p away from zero, as each is a divisor below.
            const auto p = std::clamp (pw, 0.0001, 0.9999);
            const auto x = 2.0 * t;
            double naive;
            if (x >= 2.0 - p)
                naive = (x - 2.0) / p;
            else if (x >= p)
                naive = 1.0 - (x - p) / (1.0 - p);
            else
                naive = x / p;

            return naive + (blamp (frac (t + p / 2.0), dt) - blamp (frac (t + 1.0 - p / 2.0), dt)) * dt / (p - p * p);
        }

        case steppedSquare:
        {
            // Averages two squares h apart, giving levels 1, 0 and -1. At pw = 1 they coincide as
            // a plain square; at pw = 0 they are half a cycle apart and cancel.
            const auto s = (pw - 0.5) * 0.25;
            const auto h = (1.0 - pw) * 0.5;
            const auto u1 = frac (t + 0.875 + s);
            const auto v1 = frac (t + 0.375 + s);
            const auto u2 = frac (u1 + h);
            const auto v2 = frac (v1 + h);
            return 0.5 * (squareSign (u1) + blep (u1, dt) - blep (v1, dt)
                          + squareSign (u2) + blep (u2, dt) - blep (v2, dt));
        }

        case halfWaveRectifiedSine:
            // Subtracting the mean, 2 / pi, removes the DC offset.
            return (t < 0.5 ? 2.0 * std::sin (twoPi * t) - twoOverPi : -twoOverPi)
                   + twoPi * dt * (blamp (frac (t + 0.5), dt) + blamp (t, dt));

        case fullWaveRectifiedSine:
        {
            const auto u = frac (t + 0.25);
            return 2.0 * std::sin (juce::MathConstants<double>::pi * u) - fourOverPi + twoPi * dt * blamp (u, dt);
        }

        case triangularPulse:
        {
            const auto g = frac (t + 0.75 + pw / 2.0);
            double value;
            if (g >= pw)
                value = -pw;
            else
                value = (4.0 * g >= 2.0 * pw ? 4.0 - 4.0 * g / pw : 4.0 * g / pw) - pw;

            // Skips the division at zero width, where the value is already 0. The peak's slope
            // change is twice that of each foot and opposite in sign, hence the -2.
            if (pw > 0.0)
                value += (blamp (frac (g + 1.0 - pw), dt) + blamp (g, dt) - 2.0 * blamp (frac (g + 1.0 - pw / 2.0), dt))
                         * 2.0 * dt / pw;
            return value;
        }

        case trapezoid:
            return std::clamp (2.0 * triangleShape (t), -1.0, 1.0)
                   + 4.0 * dt * (blamp (frac (t + 0.125), dt) - blamp (frac (t + 0.625), dt))
                   + 4.0 * dt * (blamp (frac (t + 0.375), dt) - blamp (frac (t + 0.875), dt));

        case variableTrapezoid:
        {
            // The cap keeps k finite. At p = 0.5, k is 2 and the corners match the fixed
            // trapezoid's.
            const auto p = std::min (0.9999, pw);
            const auto k = 1.0 / (1.0 - p);
            const auto o = t + 0.25;
            const auto q = p / 4.0;
            return std::clamp (triangleShape (t) * k, -1.0, 1.0)
                   + 2.0 * k * dt * (blamp (frac (o - q), dt) - blamp (frac (o - q + 0.5), dt))
                   + 2.0 * k * dt * (blamp (frac (o + q), dt) - blamp (frac (o + q + 0.5), dt));
        }

        default:
            return 0.0;
    }
}

} // namespace kelo
