#include "kelo/dsp/ThreeBandSplitter.h"

namespace kelo
{

void ThreeBandSplitter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    updateCrossovers();
    reset();
}

void ThreeBandSplitter::setLowCrossover (float hz) noexcept
{
    lowCrossover = hz;
    updateCrossovers();
}

void ThreeBandSplitter::setHighCrossover (float hz) noexcept
{
    highCrossover = hz;
    updateCrossovers();
}

ThreeBandSplitter::Coefficients ThreeBandSplitter::coefficientsFor (float hz, double rate) noexcept
{
    // The trapezoidal state-variable section (g = tan (pi f / rate), damping sqrt 2):
    //   high = (x - (sqrt 2 + g) s1 - s2) h,  band = g high + s1,  low = g band + s2,
    //   s1' = g high + band,  s2' = g band + low,
    // expanded in double into weights of x, s1 and s2, then rounded once.
    const auto g = std::tan (juce::MathConstants<double>::pi * (double) hz / rate);
    const auto r2 = juce::MathConstants<double>::sqrt2;
    const auto h = 1.0 / (1.0 + r2 * g + g * g);

    struct Row { double x, s1, s2; };
    const Row high { h, -h * (r2 + g), -h };
    const Row band { g * high.x, 1.0 + g * high.s1, g * high.s2 };
    const Row low { g * band.x, g * band.s1, 1.0 + g * band.s2 };
    const Row s1 { g * high.x + band.x, g * high.s1 + band.s1, g * high.s2 + band.s2 };
    const Row s2 { g * band.x + low.x, g * band.s1 + low.s1, g * band.s2 + low.s2 };
    const Row allpass { low.x - r2 * band.x + high.x, low.s1 - r2 * band.s1 + high.s1, low.s2 - r2 * band.s2 + high.s2 };

    auto lanes = [] (const Row& r)
    {
        auto all = [] (double v)
        {
            const auto f = (float) v;
            return Lanes { f, f, f, f };
        };
        return Weights { all (r.x), all (r.s1), all (r.s2) };
    };

    return { lanes (s1), lanes (s2), lanes (low), lanes (allpass) };
}

void ThreeBandSplitter::updateCrossovers() noexcept
{
    lowCoefficients = coefficientsFor (lowCrossover, sampleRate);
    highCoefficients = coefficientsFor (highCrossover, sampleRate);
}

void ThreeBandSplitter::reset() noexcept
{
    for (auto* st : { &lowFirst, &lowSecond, &shared, &highSecond })
        *st = {};
}

void ThreeBandSplitter::snapToZero() noexcept
{
    for (auto* st : { &lowFirst, &lowSecond, &shared, &highSecond })
        for (int lane = 0; lane < 4; ++lane)
        {
            // Lanes are not addressable as float&, so each goes through a copy.
            float s1 = st->s1[lane], s2 = st->s2[lane];
            juce::dsp::util::snapToZero (s1);
            juce::dsp::util::snapToZero (s2);
            st->s1[lane] = s1;
            st->s2[lane] = s2;
        }
}

} // namespace kelo
