#pragma once

// The signal every factory preset is heard through: a synthesised two-bar loop
// of drums and chords at 120 BPM, 4 s of stereo at 48 kHz, made here so the
// renders never depend on a recording.
#include <JuceHeader.h>

namespace testloop
{
constexpr double sampleRate = 48000.0;
constexpr int numSamples = 4 * 48000;
constexpr double beat = 0.5; // seconds at 120 BPM

inline void addKick (juce::AudioBuffer<float>& out, int start)
{
    double phase = 0.0;
    for (int n = 0; n < (int) (0.35 * sampleRate) && start + n < numSamples; ++n)
    {
        const auto t = n / sampleRate;
        // The pitch falls from 140 Hz to 45 Hz, the body dies within a third of a second.
        phase += juce::MathConstants<double>::twoPi * (45.0 + 95.0 * std::exp (-t * 30.0)) / sampleRate;
        const auto v = (float) (0.9 * std::sin (phase) * std::exp (-t * 9.0));
        for (int ch = 0; ch < 2; ++ch)
            out.addSample (ch, start + n, v);
    }
}

inline void addSnare (juce::AudioBuffer<float>& out, int start, juce::Random& random)
{
    for (int n = 0; n < (int) (0.2 * sampleRate) && start + n < numSamples; ++n)
    {
        const auto t = n / sampleRate;
        const auto tone = std::sin (juce::MathConstants<double>::twoPi * 190.0 * t) * std::exp (-t * 30.0);
        const auto noise = (random.nextDouble() * 2.0 - 1.0) * std::exp (-t * 18.0);
        const auto v = (float) (0.3 * tone + 0.35 * noise);
        for (int ch = 0; ch < 2; ++ch)
            out.addSample (ch, start + n, v);
    }
}

inline void addHat (juce::AudioBuffer<float>& out, int start, juce::Random& random, int channel)
{
    float previous = 0.0f;
    for (int n = 0; n < (int) (0.05 * sampleRate) && start + n < numSamples; ++n)
    {
        // A first difference of noise: a bright, thin tick, leaning to one side.
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        const auto v = 0.25f * (white - previous) * (float) std::exp (-n / sampleRate * 70.0);
        previous = white;
        out.addSample (channel, start + n, v);
        out.addSample (1 - channel, start + n, 0.4f * v);
    }
}

/** One chord of saw-like voices (a few harmonics each), detuned a little between the channels. */
inline void addChord (juce::AudioBuffer<float>& out, int start, int length, std::initializer_list<int> notes)
{
    for (int note : notes)
    {
        const auto hz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto detuned = hz * (ch == 0 ? 0.998 : 1.002);
            for (int n = 0; n < length && start + n < numSamples; ++n)
            {
                const auto t = n / sampleRate;
                const auto envelope = std::min (1.0, t / 0.01) * std::exp (-t * 1.2);
                double v = 0.0;
                for (int h = 1; h <= 6; ++h)
                    v += std::sin (juce::MathConstants<double>::twoPi * detuned * h * t) / h;
                out.addSample (ch, start + n, (float) (0.05 * envelope * v));
            }
        }
    }
}

/** The loop, its peak at -6 dBFS. */
inline juce::AudioBuffer<float> make()
{
    juce::AudioBuffer<float> loop (2, numSamples);
    loop.clear();
    juce::Random random (2024);
    const auto samplesPerBeat = (int) (beat * sampleRate);

    for (int b = 0; b < 8; ++b)
    {
        const auto at = b * samplesPerBeat;
        if (b % 4 == 0 || b % 4 == 2 || b == 7)
            addKick (loop, at + (b == 7 ? samplesPerBeat / 2 : 0));
        if (b % 2 == 1)
            addSnare (loop, at, random);
        addHat (loop, at + samplesPerBeat / 2, random, b % 2);
    }

    // A minor, F major, C major, G major, two beats each.
    const std::initializer_list<int> chords[] = { { 57, 60, 64 }, { 53, 57, 60 }, { 48, 52, 55 }, { 55, 59, 62 } };
    for (int c = 0; c < 4; ++c)
        addChord (loop, c * 2 * samplesPerBeat, 2 * samplesPerBeat, chords[c]);

    const auto peak = std::max (loop.getMagnitude (0, 0, numSamples), loop.getMagnitude (1, 0, numSamples));
    loop.applyGain (0.5f / peak);
    return loop;
}
} // namespace testloop
