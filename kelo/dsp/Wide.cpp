#include "kelo/dsp/Wide.h"
#include "kelo/dsp/RampSteps.h"
#include <cmath>
#include <limits>

namespace kelo
{

void Wide::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    crossover.prepare (sampleRate);

    // 7.5 ms of right-channel delay at full width, plus two samples of headroom
    // for the interpolated read.
    maximumDelay = 2 + (int) (sampleRate * (double) 0.0075f);
    delayLine.prepare (1, maximumDelay);

    reset();
}

void Wide::reset() noexcept
{
    // 15 ms keeps width sweeps click-free.
    width.reset (rampSteps (sampleRate, 0.015f));
    crossover.reset();
    delayLine.clear();
}

void Wide::setWidth (float newWidth) noexcept        { width.setTargetValue (newWidth); }
void Wide::setCrossover (float frequency) noexcept  { crossover.setCutoffFrequency (frequency); }
void Wide::enableSplit() noexcept                   { splitOn = true; }

float Wide::wideningLevel (float g) noexcept
{
    // e^y for y = -0.15 g ln 10, |y| <= 0.346: the Taylor terms to y^7 leave a
    // remainder below 6e-9, far under the float rounding of the sum.
    const auto y = g * -0.34538776f;
    return 1.0f + y * (1.0f + y * (1.0f / 2.0f + y * (1.0f / 6.0f + y * (1.0f / 24.0f
               + y * (1.0f / 120.0f + y * (1.0f / 720.0f + y * (1.0f / 5040.0f)))))));
}

void Wide::Crossover::update() noexcept
{
    g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    r2 = (float) std::sqrt (2.0);
    h = (float) (1.0 / (1.0 + r2 * g + g * g));
}

void Wide::Crossover::snapToZero() noexcept
{
    for (auto& channel : state)
        for (auto& s : channel)
            juce::dsp::util::snapToZero (s);
}

void Wide::process (float* const* channels, int start, int numSamples) noexcept
{
    auto* left = channels[0] + start;
    auto* right = channels[1] + start;
    const auto delayLimit = (float) juce::jmin (maximumDelay, delayLine.getMaximumDelayInSamples());

    // Locals, so that the filter states and the ramp stay in registers: the samples
    // written could otherwise alias them.
    auto ramp = width;
    const auto g = crossover.g, r2 = crossover.r2, h = crossover.h;
    float s[2][4];
    std::copy (&crossover.state[0][0], &crossover.state[0][0] + 8, &s[0][0]);
    auto line = delayLine.cursor (0);
    const auto split = splitOn;

    const auto splitBand = [g, r2, h] (float* st, float x, float& low, float& high)
    {
        const auto yH = (x - (r2 + g) * st[0] - st[1]) * h;
        const auto yB = g * yH + st[0];
        st[0] = g * yH + yB;
        const auto yL = g * yB + st[1];
        st[1] = g * yB + yL;

        const auto yH2 = (yL - (r2 + g) * st[2] - st[3]) * h;
        const auto yB2 = g * yH2 + st[2];
        st[2] = g * yH2 + yB2;
        const auto yL2 = g * yB2 + st[3];
        st[3] = g * yB2 + yL2;

        low = yL2;
        high = yL - r2 * yB + yH - yL2;
    };

    const auto delayed = [&line] (float x, float delay)
    {
        // Delays are never negative here, so truncation is the floor.
        const auto whole = (int) delay;
        const auto frac = delay - (float) whole;
        const auto* newest = line.push (x);
        return newest[whole] + frac * (newest[whole + 1] - newest[whole]);
    };

    for (int n = 0; n < numSamples; ++n)
    {
        auto l = left[n], r = right[n];
        auto lowL = 0.0f, lowR = 0.0f;

        if (split)
        {
            splitBand (s[0], l, lowL, l);
            splitBand (s[1], r, lowR, r);
        }

        const auto w = ramp.getNextValue();

        if (w < 0.5f)
        {
            const auto mid = (l + r) * 0.5f;
            const auto side = (r - l) * w;
            l = mid - side;
            r = mid + side;

            const auto lowMid = (lowL + lowR) * 0.5f;
            const auto lowSide = (lowR - lowL) * w;

            // The line keeps running while narrowing, so widening again starts from a filled line.
            r = delayed (r, 0.0f);

            l = l + lowMid - lowSide;
            r = r + lowMid + lowSide;
        }
        else
        {
            const auto g2 = 2.0f * w - 1.0f;
            const auto level = wideningLevel (g2);
            const auto mid = (l + r) * 0.5f * level;
            const auto side = (r - l) * (1.5f * g2 + 0.5f) * level;
            l = mid - side;
            r = mid + side;

            r = delayed (r, juce::jlimit (0.0f, delayLimit, (float) ((double) (g2 * 0.0075f) * sampleRate)));

            l += lowL;
            r += lowR;
        }

        left[n] = l;
        right[n] = r;
    }

    width = ramp;
    std::copy (&s[0][0], &s[0][0] + 8, &crossover.state[0][0]);
    delayLine.store (0, line);

    // The crossover's states decay into denormals after the input stops, and its low
    // band of a tiny input is smaller still (g^4 x); neither may reach the output.
    crossover.snapToZero();
    for (auto* channel : { left, right })
        for (int n = 0; n < numSamples; ++n)
            if (std::abs (channel[n]) < std::numeric_limits<float>::min())
                channel[n] = 0.0f;
}

} // namespace kelo
