#include "kelo/dsp/FilterBank.h"

namespace kelo
{

namespace
{
// Output-gain changes glide over 15 ms so that level moves never click.
constexpr float bankRampSeconds = 0.015f;

// Magnitudes below this are flushed so no denormal enters the level path.
constexpr float flushLevel = 1e-25f;

// A first-order allpass is stable only with its coefficient inside the unit circle; the
// owner's range reaches 19. At 0.999 the pole's corner lies a few hertz above DC.
constexpr double maxLevelCoefficient = 0.999;

float flushed (float v) noexcept { return std::abs (v) < flushLevel ? 0.0f : v; }
} // namespace

FilterBank::FilterBank (int numBands, const std::vector<float>& edges)
    : gainsA ((size_t) numBands, 0.0f),
      gainsB ((size_t) numBands, 0.0f),
      enabled ((size_t) numBands, false),
      bands ((size_t) numBands),
      bandOutputs ((size_t) numBands, 0.0f)
{
    jassert (edges.size() >= 2 * (size_t) numBands);

    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& band = bands[i];
        band.highPass.setFilterType (HighPass);
        band.lowPass.setFilterType (LowPass);
        band.levelCoefficient = (float) maxLevelCoefficient;

        // The filters have no ramp yet, so the edges become their current cutoffs.
        if (2 * i + 1 < edges.size())
        {
            band.highPass.setCutoff (edges[2 * i]);
            band.lowPass.setCutoff (edges[2 * i + 1]);
        }
    }
}

void FilterBank::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    std::fill (gainsA.begin(), gainsA.end(), 1.0f);
    std::fill (gainsB.begin(), gainsB.end(), 1.0f);
    std::fill (enabled.begin(), enabled.end(), true);

    for (auto& band : bands)
    {
        band.highPass.setSampleRate (sampleRate);
        band.lowPass.setSampleRate (sampleRate);
        // The level path keeps its coefficient, but nothing of the signal before the prepare.
        band.levelState = 0.0f;
        band.levelOut = 0.0f;
    }
    std::fill (bandOutputs.begin(), bandOutputs.end(), 0.0f);
    sum = 0.0f;
}

void FilterBank::reset() noexcept
{
    for (auto& band : bands)
    {
        band.highPass.reset();
        // A cleared level path passes the input delayed by one sample.
        band.levelCoefficient = 0.0f;
        band.levelState = 0.0f;
        band.lowPass.reset();
    }

    resetRamps();
}

void FilterBank::resetRamps() noexcept
{
    outputGain.reset (sampleRate, (double) bankRampSeconds);
}

void FilterBank::setResonance (float q) noexcept
{
    for (auto& band : bands)
    {
        band.highPass.setResonance (q);
        band.lowPass.setResonance (q);
    }
}

void FilterBank::setLevelPathCoefficient (int band, float x) noexcept
{
    const auto a = (1.0 - (double) x) / (1.0 + (double) x);
    bands[(size_t) band].levelCoefficient = (float) juce::jlimit (-maxLevelCoefficient, maxLevelCoefficient, a);
}

float FilterBank::levelPath (Band& band, float x) noexcept
{
    band.levelCoefficient = flushed (band.levelCoefficient);
    const auto a = band.levelCoefficient;
    const auto b = band.levelState - a * x;
    band.levelState = flushed (a * b + x);
    return flushed (b);
}

float FilterBank::processSample (float x) noexcept
{
    for (auto& band : bands)
    {
        band.highPass.advanceRamps();
        band.lowPass.advanceRamps();
    }

    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& band = bands[i];
        band.levelOut = levelPath (band, x);
        const auto y = band.lowPass.processStages (band.highPass.processStages (x));
        bandOutputs[i] = (y + band.levelOut) * 0.5f;
    }

    sum = 0.0f;
    for (size_t j = 0; j < bands.size(); ++j)
    {
        const auto v = bandOutputs[j];
        const auto e = enabled[j] ? 1.0f : 0.0f;
        const auto w = e * gainsB[j] * (v * gainsA[j]);
        const auto blended = w * amount + (1.0f - amount) * v;
        bandOutputs[j] = blended;
        sum += blended;
    }

    return outputGain.getNextValue() * sum;
}

} // namespace kelo
