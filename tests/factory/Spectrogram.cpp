/*
 * Draws a signal as an image with one pixel column per FFT frame. The row-to-bin table is worked
 * out once, then each windowed frame is transformed and every row takes the level of its single
 * nearest bin, with no averaging between bins. Levels are measured against a full-scale sine
 * before they are turned into colours.
 */
#include "Spectrogram.h"

namespace spectrogram
{
namespace
{
constexpr int order = 11, size = 1 << order, hop = 512;
constexpr double lowest = 40.0, highest = 20000.0, floorDb = -90.0;

/** Dark blue through violet and orange to pale yellow: level reads at a glance. */
juce::Colour colourFor (double db)
{
    const auto x = (float) juce::jlimit (0.0, 1.0, (db - floorDb) / -floorDb);
    const juce::Colour stops[] = { juce::Colour (0xFF05050F), juce::Colour (0xFF2A1B6B), juce::Colour (0xFF9B2A7A),
                                   juce::Colour (0xFFF07A2A), juce::Colour (0xFFFFF2A8) };
    const auto position = x * 4.0f;
    // At 0 dB position is 4; held at 3, the fraction becomes 1 and gives the last stop instead of
    // reading past the table. -45 dB gives position 2, exactly the middle stop.
    const auto i = std::min (3, (int) position);
    return stops[i].interpolatedWith (stops[i + 1], position - (float) i);
}
}

juce::Image draw (const juce::AudioBuffer<float>& signal, double sampleRate)
{
    // 192000 samples give 372 columns. A signal shorter than one frame still gets one, padded with
    // zeros.
    const auto frames = std::max (1, (signal.getNumSamples() - size) / hop + 1);
    juce::Image image (juce::Image::RGB, frames, height, false, juce::SoftwareImageType());
    juce::dsp::FFT fft (order);
    std::vector<float> frame ((size_t) size * 2);

    // Each row's frequency, low at the bottom.
    std::vector<int> bins ((size_t) height);
    for (int y = 0; y < height; ++y)
    {
        // Row 0 is 20 kHz and row 199 is 40 Hz, with equal frequency ratios between rows.
        const auto hz = lowest * std::pow (highest / lowest, (double) (height - 1 - y) / (height - 1));
        bins[(size_t) y] = juce::jlimit (1, size / 2 - 1, (int) std::lround (hz / sampleRate * size));
    }

    // A full-scale sine through the Hann window peaks at size / 4.
    const auto reference = (double) size / 4.0;
    for (int f = 0; f < frames; ++f)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < size && f * hop + i < signal.getNumSamples(); ++i)
        {
            // A mono signal has its only channel read twice, so the halved sum keeps its level.
            const auto s = 0.5f * (signal.getSample (0, f * hop + i) + signal.getSample (std::min (1, signal.getNumChannels() - 1), f * hop + i));
            frame[(size_t) i] = s * (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) size));
        }
        fft.performFrequencyOnlyForwardTransform (frame.data());
        for (int y = 0; y < height; ++y)
            image.setPixelAt (f, y, colourFor (juce::Decibels::gainToDecibels ((double) frame[(size_t) bins[(size_t) y]] / reference, floorDb)));
    }
    return image;
}
} // namespace spectrogram
