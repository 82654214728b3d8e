#include "VUtility.h"
#include "EffectHelpers.h"
#include "Source/Parameters.h"

namespace
{
// The bins the meter reads (187.5 Hz to 16 kHz at 48 kHz) and their weights: the
// lowest two bins hold most of a window's leakage and are trimmed.
constexpr std::array<int, VUtility::bandCount> bandBins { 1, 2, 3, 6, 17, 34, 64, 86 };
constexpr std::array<double, VUtility::bandCount> bandFactors { 0.5, 0.8, 1, 1, 1, 1, 1, 1 };

// -100 dB .. +39 dB spans the meter.
constexpr float meterFloorDb = -100.0f;
constexpr float meterRangeDb = 139.0f;
} // namespace

VUtility::VUtility()
{
    panner.setGain (std::pow (10.0f, 0.15f)); // +3 dB at the ends, unity in the middle

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::UtGain, "Utility Gain", "dB", { -30.0f, 30.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v)
                       {
                           gain.setTarget (EffectHelpers::decibelsToGain (juce::jlimit (-30.0f, 30.0f, EffectHelpers::finiteOr (v, 0.0f))));
                       } });
    knobs.push_back ({ { ParamIds::UtPan, "Utility Pan", "%", { -100.0f, 100.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v)
                       {
                           panner.setPan (juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (v, 0.0f) * 0.005f + 0.5f));
                       } });
    setModulatedParameters (knobs);
}

VUtility::~VUtility() = default;

std::vector<float> VUtility::getBandLevels() const
{
    std::vector<float> levels;
    levels.reserve (bandCount);
    for (const auto& level : bandLevels)
        levels.push_back (level.load (std::memory_order_relaxed));
    return levels;
}

float VUtility::getBandLevel (int band) const noexcept
{
    return juce::isPositiveAndBelow (band, bandCount) ? bandLevels[(size_t) band].load (std::memory_order_relaxed) : 0.0f;
}

void VUtility::reset()
{
    panner.reset();
    gain.reset (kelo::rampSteps (sampleRate, 0.015f));
    for (auto& ramp : levelRamps)
        ramp.reset (kelo::rampSteps (sampleRate, levelDecaySeconds));
}

void VUtility::prepare (const juce::dsp::ProcessSpec&)
{
    // Unity until the processor re-sends the settings, which then ramp in over 15 ms.
    gain.setTarget (1.0f, true);
    panner.reset();
    reset();
    for (auto& ramp : levelRamps)
        ramp.reset (kelo::rampSteps (sampleRate, levelDecaySeconds));
}

void VUtility::measure (const juce::AudioBuffer<float>& buffer) noexcept
{
    // The mono sum under a triangular window; only its first 256 samples reach the
    // transform, zero-padded when the block is shorter.
    const auto n = buffer.getNumSamples();
    const auto used = std::min (n, fftSize);
    std::fill (fftData.begin(), fftData.end(), 0.0f);

    if (! buffer.hasBeenCleared() && n > 0)
    {
        const auto* left = buffer.getReadPointer (0);

        if (buffer.getNumChannels() == 2)
        {
            const auto* right = buffer.getReadPointer (1);
            for (int i = 0; i < used; ++i)
                fftData[(size_t) i] = (left[i] + right[i]) * 0.5f;

            // The window's gains accumulate as a gain ramp over each half does.
            const auto half = n / 2;
            auto rising = 0.0f;
            const auto step = half > 0 ? 1.0f / (float) half : 0.0f;
            auto falling = 1.0f;
            for (int i = 0; i < used; ++i)
            {
                if (i < half)
                {
                    fftData[(size_t) i] *= rising;
                    rising += step;
                }
                else if (i < 2 * half)
                {
                    fftData[(size_t) i] *= falling;
                    falling -= step;
                }
            }
        }
        else
        {
            std::copy (left, left + used, fftData.begin());
        }
    }

    fft.performRealOnlyForwardTransform (fftData.data(), true);

    for (size_t b = 0; b < (size_t) bandCount; ++b)
    {
        const auto k = (size_t) bandBins[b];
        const auto level = (double) std::hypot (fftData[2 * k], fftData[2 * k + 1]) * bandFactors[b];
        const auto dB = level > 0.0 ? std::max (meterFloorDb, (float) (20.0 * std::log10 (level))) : meterFloorDb;
        const auto raw = juce::jlimit (0.0f, 1.0f, (dB - meterFloorDb) / meterRangeDb);
        rawBandLevels[b] = raw;

        // Peaks show at once; falls glide down the whole scale in 0.1 s at most.
        auto& ramp = levelRamps[b];
        if (raw > ramp.getCurrentValue())
            ramp.setCurrentAndTargetValue (raw);
        else if (raw < ramp.getCurrentValue() && ! juce::approximatelyEqual (raw, ramp.getTargetValue()))
            ramp.setTargetValue (raw); // from the current value, over the full length

        bandLevels[b].store (ramp.getNextValue(), std::memory_order_relaxed);
        ramp.skip (n - 1);
    }
}

void VUtility::process (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumSamples() == 0)
        return;

    gain.process (buffer);
    measure (buffer);

    if (buffer.getNumChannels() >= 2)
        panner.process (buffer, 0, buffer.getNumSamples());
}
