#include "kelo/dsp/Wide.h"
#include "kelo/dsp/RampSteps.h"
#include <cmath>
#include <limits>

namespace kelo
{

void Wide::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    crossover.prepare (spec);

    // 7.5 ms of right-channel delay at full width, plus two samples of headroom
    // for the interpolated read.
    maximumDelay = 2 + (int) (sampleRate * (double) 0.0075f);
    delayLine.prepare ({ sampleRate, spec.maximumBlockSize, 1 });
    delayLine.setMaximumDelayInSamples (maximumDelay);

    reset();
}

void Wide::reset() noexcept
{
    // 15 ms keeps width sweeps click-free.
    width.reset (rampSteps (sampleRate, 0.015f));
    crossover.reset();
    delayLine.reset();
}

void Wide::setWidth (float newWidth) noexcept        { width.setTargetValue (newWidth); }
void Wide::setCrossover (float frequency) noexcept  { crossover.setCutoffFrequency (frequency); }
void Wide::enableSplit() noexcept                   { splitOn = true; }

void Wide::process (float* const* channels, int start, int numSamples) noexcept
{
    auto* left = channels[0] + start;
    auto* right = channels[1] + start;
    const auto delayLimit = (float) juce::jmin (maximumDelay, delayLine.getMaximumDelayInSamples());

    for (int n = 0; n < numSamples; ++n)
    {
        auto l = left[n], r = right[n];
        auto lowL = 0.0f, lowR = 0.0f;

        if (splitOn)
        {
            crossover.processSample (0, l, lowL, l);
            crossover.processSample (1, r, lowR, r);
        }

        const auto w = width.getNextValue();

        if (w < 0.5f)
        {
            const auto mid = (l + r) * 0.5f;
            const auto side = (r - l) * w;
            l = mid - side;
            r = mid + side;

            const auto lowMid = (lowL + lowR) * 0.5f;
            const auto lowSide = (lowR - lowL) * w;

            // The line keeps running while narrowing, so widening again starts from a filled line.
            delayLine.pushSample (0, r);
            r = delayLine.popSample (0, 0.0f);

            l = l + lowMid - lowSide;
            r = r + lowMid + lowSide;
        }
        else
        {
            const auto g = 2.0f * w - 1.0f;
            const auto level = std::pow (10.0f, -3.0f * g * 0.05f); // -3 dB at full width
            const auto mid = (l + r) * 0.5f * level;
            const auto side = (r - l) * (1.5f * g + 0.5f) * level;
            l = mid - side;
            r = mid + side;

            const auto delay = juce::jlimit (0.0f, delayLimit, (float) ((double) (g * 0.0075f) * sampleRate));
            delayLine.pushSample (0, r);
            r = delayLine.popSample (0, delay);

            l += lowL;
            r += lowR;
        }

        left[n] = l;
        right[n] = r;
    }

    // The crossover's states decay into denormals after the input stops, and its low
    // band of a tiny input is smaller still (g^4 x); neither may reach the output.
    crossover.snapToZero();
    for (auto* channel : { left, right })
        for (int n = 0; n < numSamples; ++n)
            if (std::abs (channel[n]) < std::numeric_limits<float>::min())
                channel[n] = 0.0f;
}

} // namespace kelo
