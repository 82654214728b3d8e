/*
 * Makes short test signals in memory and measures what comes back, so a kernel test can feed a
 * known input and check level, delay or health of the output in a line or two. The generators
 * return plain float vectors that the measuring functions take directly. Gain in decibels rests on
 * the single-frequency magnitude of both signals, and the finite checks share one pointer loop.
 * Nothing keeps state between calls, so results depend on the arguments alone.
 */
#pragma once

#include <JuceHeader.h>
#include <cmath>
#include <vector>

/** Small signal helpers shared by the kernel tests. */
namespace fixtures
{

// The phase is worked out from the index for each sample rather than accumulated, so rounding does
// not build up over long signals. The first sample is always at phase zero.
inline std::vector<float> sine (double frequency, double sampleRate, int numSamples, float amplitude = 1.0f)
{
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
    return out;
}

inline std::vector<float> impulse (int numSamples, int position = 0, float height = 1.0f)
{
    std::vector<float> out ((size_t) numSamples, 0.0f);
    // A position outside the signal leaves it silent instead of writing out of bounds.
    if (position >= 0 && position < numSamples)
        out[(size_t) position] = height;
    return out;
}

inline std::vector<float> square (double frequency, double sampleRate, int numSamples, float amplitude = 1.0f)
{
    std::vector<float> out ((size_t) numSamples);
    // The fractional part of the elapsed periods picks the sign: 1000 Hz at 8000 Hz gives four
    // samples high, then four low.
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = std::fmod (frequency * i / sampleRate, 1.0) < 0.5 ? amplitude : -amplitude;
    return out;
}

inline std::vector<float> noise (int numSamples, juce::int64 seed = 1, float amplitude = 1.0f)
{
    // The same seed gives the same sequence, so a failing test can be repeated. Draws from 0 up to
    // 1 are stretched to run from -amplitude to amplitude.
    juce::Random random (seed);
    std::vector<float> out ((size_t) numSamples);
    for (auto& x : out)
        x = amplitude * (random.nextFloat() * 2.0f - 1.0f);
    return out;
}

/** Amplitude of one frequency in a signal (Goertzel), over [start, start + length). */
inline double magnitudeAt (const float* data, int length, double frequency, double sampleRate)
{
    const auto w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    const auto coeff = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const auto s0 = data[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const auto power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // Rounding can push the power slightly below zero, hence the clamp before the root. The factor
    // 2 / length makes a sine spanning whole periods read as its amplitude. The length must not be
    // zero.
    return 2.0 * std::sqrt (std::max (0.0, power)) / length;
}

inline double magnitudeAt (const std::vector<float>& x, double frequency, double sampleRate, int start = 0)
{
    // The start skips a settling time and must lie before the end of the signal, or no samples are
    // left to divide by.
    return magnitudeAt (x.data() + start, (int) x.size() - start, frequency, sampleRate);
}

inline double gainDbAt (const std::vector<float>& in, const std::vector<float>& out, double frequency, double sampleRate, int start = 0)
{
    // The tiny floor keeps a silent input from dividing by zero, and a silent output reads as -200
    // dB.
    return juce::Decibels::gainToDecibels (magnitudeAt (out, frequency, sampleRate, start)
                                           / std::max (1e-12, magnitudeAt (in, frequency, sampleRate, start)), -200.0);
}

/** Index of the sample with the largest magnitude. */
inline int peakIndex (const std::vector<float>& x)
{
    // Equal peaks yield the earliest index. An empty signal also yields 0, so check the size
    // before using the result as an index.
    int best = 0;
    for (int i = 1; i < (int) x.size(); ++i)
        if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) best]))
            best = i;
    return best;
}

/** Lag of b against a (b delayed by the result) by cross-correlation, 0 to maxLag. */
inline int findLag (const std::vector<float>& a, const std::vector<float>& b, int maxLag)
{
    int bestLag = 0;
    double best = -1e300;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        for (size_t i = 0; i + (size_t) lag < b.size() && i < a.size(); ++i)
            sum += (double) a[i] * b[i + (size_t) lag];
        // The strict comparison keeps the smallest lag on a tie. An impulse at 3 in a and at 10 in
        // b gives 7, provided maxLag reaches that far.
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    return bestLag;
}

inline bool allFinite (const float* data, int length)
{
    for (int i = 0; i < length; ++i)
        if (! std::isfinite (data[i]))
            return false;
    return true;
}

inline bool allFinite (const std::vector<float>& x) { return allFinite (x.data(), (int) x.size()); }

inline bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        if (! allFinite (b.getReadPointer (c), b.getNumSamples()))
            return false;
    return true;
}

inline float peak (const std::vector<float>& x)
{
    float p = 0.0f;
    for (auto v : x)
        p = std::max (p, std::abs (v));
    return p;
}

inline double rms (const std::vector<float>& x, int start = 0)
{
    double s = 0.0;
    for (size_t i = (size_t) start; i < x.size(); ++i)
        s += (double) x[i] * x[i];
    // With start at the very end nothing is summed, and the divisor of 1 makes the result 0
    // instead of NaN.
    return std::sqrt (s / (double) std::max<size_t> (1, x.size() - (size_t) start));
}

/** True when any non-zero sample is below the normal float range. */
inline bool hasDenormals (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            // Zero is also below the smallest normal float, so it has to be excluded by name.
            const auto v = std::abs (b.getSample (c, i));
            if (v != 0.0f && v < std::numeric_limits<float>::min())
                return true;
        }
    return false;
}

} // namespace fixtures
