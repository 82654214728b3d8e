/*
 * Sizes and runs an overlap-add transform stage: windowed input frames become per-channel spectra,
 * which are turned back into audio and summed in a ring buffer. Sizing comes first, since it also
 * builds the window and prepares the transform. After that, analysis fills the spectra, synthesis
 * adds one block per channel and finishes one more interval of output, and advancing moves the
 * read point past consumed samples.
 */
#include "kelo/dsp/SpectralStretcher.h"
#include <juce_core/juce_core.h>
#include <algorithm>
#include <cmath>

namespace kelo
{

int SpectralStretcher::chooseFftSize (int blockSamples) noexcept
{
    // Halve until below 32, then round up to a product of 2s and 3s, so the half-size
    // complex transform only ever needs radix 2, 3 and 4 passes.
    auto m = (blockSamples + 1) / 2;
    auto p = 1;
    while (m >= 32)
    {
        // Halving rounds up, so the result never falls below the block: 1100 gives 550, 275, 138,
        // 69, 35, 18 with p = 32, hence 2 * 32 * 18 = 1152.
        m = (m - 1) / 2 + 1;
        p *= 2;
    }

    for (auto candidate : { 1, 2, 3, 4, 6, 8, 9, 12, 16, 18, 24, 32 })
        if (candidate >= m)
            return 2 * p * candidate;

    return 2 * p * 32;
}

void SpectralStretcher::Stft::resize (int channels, int newBlockSamples, int newIntervalSamples)
{
    channelCount = channels;
    blockSamples = newBlockSamples;
    intervalSamples = newIntervalSamples;
    fftSize = chooseFftSize (blockSamples);
    bandCount = fftSize / 2;

    // Room for a whole block plus the interval cleared behind it; with less, that clearing would
    // wipe the start of the block. The power of two lets a mask do the wrapping.
    ringRegion = (int) juce::nextPowerOfTwo (blockSamples + intervalSamples);
    ringMask = ringRegion - 1;
    outputRing.assign ((size_t) (channelCount * ringRegion), 0.0f);
    readPosition = 0;
    // Offset of the last finished sample from readPosition; -1 means none, so the first frame
    // starts at readPosition itself.
    renderedUntil = -1;

    spectrum.assign ((size_t) (channelCount * bandCount), {});
    timeBuffer.assign ((size_t) fftSize, 0.0f);
    transform.prepare (fftSize);
    buildWindow();
}

void SpectralStretcher::Stft::buildWindow()
{
    // A Kaiser window whose bandwidth follows the overlap, normalised so that the
    // squares of the frames overlapping at any one sample add up to exactly 1.
    auto bandwidth = (double) blockSamples / intervalSamples;
    bandwidth += 8.0 / ((bandwidth + 3.0) * (bandwidth + 3.0)) + 0.25 * std::max (3.0 - bandwidth, 0.0);
    // Below 2 the square root would get a negative argument.
    bandwidth = std::max (bandwidth, 2.0);
    const auto beta = std::sqrt (bandwidth * bandwidth * 0.25 - 1.0) * (double) juce::MathConstants<float>::pi;

    const auto besselI0 = [] (double x)
    {
        auto sum = 0.0, term = 1.0;
        for (int k = 1; term > 0.0001; ++k)
        {
            sum += term;
            term *= x * x / (4.0 * k * k);
        }
        return sum;
    };

    // Entries past blockSamples stay 0, which zero-pads the frame in analyseChannel.
    window.assign ((size_t) fftSize, 0.0f);
    const auto normaliser = besselI0 (beta);
    for (int i = 0; i < blockSamples; ++i)
    {
        const auto r = (2.0 * i + 1.0) / blockSamples - 1.0;
        window[(size_t) i] = (float) (besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / normaliser);
    }

    for (int i = 0; i < intervalSamples; ++i)
    {
        auto sum = 0.0;
        for (int j = i; j < blockSamples; j += intervalSamples)
            sum += (double) window[(size_t) j] * window[(size_t) j];

        // The window is applied in both analysis and synthesis, so its squares must sum to 1: two
        // overlapping values of 0.6 sum to 0.72 and become about 0.707 each.
        const auto scale = sum > 0.0 ? 1.0 / std::sqrt (sum) : 0.0;
        for (int j = i; j < blockSamples; j += intervalSamples)
            window[(size_t) j] = (float) (window[(size_t) j] * scale);
    }
}

void SpectralStretcher::Stft::reset() noexcept
{
    std::fill (outputRing.begin(), outputRing.end(), 0.0f);
    std::fill (spectrum.begin(), spectrum.end(), std::complex<float> {});
    renderedUntil = -1;
}

void SpectralStretcher::Stft::analyseChannel (int channel, const float* frame) noexcept
{
    for (int i = 0; i < fftSize; ++i)
        timeBuffer[(size_t) i] = frame[i] * window[(size_t) i];

    transform.forward (timeBuffer.data(), getSpectrum (channel));
}

void SpectralStretcher::Stft::synthesiseFrame() noexcept
{
    const auto frameStart = readPosition + renderedUntil + 1;
    const auto scale = 1.0f / (float) fftSize;

    for (int c = 0; c < channelCount; ++c)
    {
        auto* ring = outputRing.data() + (size_t) (c * ringRegion);

        // The interval after this frame gets its first contribution from the next one.
        for (int i = 0; i < intervalSamples; ++i)
            ring[(frameStart + blockSamples + i) & ringMask] = 0.0f;

        transform.inverse (getSpectrum (c), timeBuffer.data());

        for (int i = 0; i < blockSamples; ++i)
            ring[(frameStart + i) & ringMask] += timeBuffer[(size_t) i] * window[(size_t) i] * scale;
    }

    // Moved only after the loop, so every channel writes at the same frameStart.
    renderedUntil += intervalSamples;
}

void SpectralStretcher::Stft::advance (int outputSamples) noexcept
{
    // Both move together, so the next frame's ring position is unchanged.
    readPosition = (readPosition + outputSamples) & ringMask;
    renderedUntil -= outputSamples;
}

} // namespace kelo
