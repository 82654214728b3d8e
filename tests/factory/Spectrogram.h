#pragma once

// A spectrogram of a render, for a person to look at: time across, a
// logarithmic frequency axis up, level as colour.
#include <JuceHeader.h>

namespace spectrogram
{
constexpr int height = 200;

/** The mono sum of the first two channels, 40 Hz to 20 kHz, -90 to 0 dBFS. */
juce::Image draw (const juce::AudioBuffer<float>& signal, double sampleRate);
}
