/*
 * Generates white noise, shapes it with the gate's envelope and ramps, filters it and adds the one
 * result to each channel on top of the input. The gate holds the level and follows the host
 * record, while cutoff and resonance go straight to the filter. A new filter type waits in
 * filterType and typePending until the next process call. prepare has to run first, since process
 * does nothing without a filter.
 */
#include "VNoise.h"
#include "Source/Parameters.h"

using namespace EffectHelpers;

namespace
{
// A trace of the noise always reaches the filter, so its state never decays into
// denormals after the gate closes (-360 dB).
constexpr float filterFloor = 1.0e-18f;
// Filtered noise below this (-300 dB) is silence: the output gets exact zeros.
constexpr float silentOutput = 1.0e-15f;

constexpr int chunkSize = 256;
} // namespace

VNoise::VNoise()
{
    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::NoiVol, "Noise Gain", "dB", { -60.0f, 6.0f, 0.0f, 1.0f }, -12.0f, {} },
                       [this] (float v) { setGain (v); } });
    knobs.push_back ({ { ParamIds::NoiCut, "Noise Cutoff", "Hz", { 20.0f, 22000.0f, 0.0f, 0.25f }, 22000.0f, {} },
                       [this] (float v) { setCutoff (v); } });
    knobs.push_back ({ { ParamIds::NoiRes, "Noise Resonance", "", { 0.1f, 10.0f, 0.0f, 0.25f }, 0.71f, {} },
                       [this] (float v) { setResonance (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::NoiFTyp, "Noise Filter Type", "", { 0.0f, 3.0f, 1.0f, 1.0f }, 2.0f, choiceText (filterTypeNames()) },
                        [this] (float v) { setFilterType (v); } });
    setOtherParameters (std::move (others));
}

VNoise::~VNoise() = default;

//==============================================================================
void VNoise::setCutoff (float hz) noexcept
{
    // Non-finite values are dropped and the last cutoff stays.
    if (std::isfinite (hz))
        filter.setCutoff (juce::jlimit (20.0f, 22000.0f, hz));
}

void VNoise::setResonance (float q) noexcept
{
    if (std::isfinite (q))
        filter.setResonance (juce::jlimit (0.1f, 10.0f, q));
}

void VNoise::setFilterType (float index) noexcept
{
    filterType = choiceIndex (index, 4);
    typePending = true;
}

//==============================================================================
void VNoise::onHostInfoChanged (const HostInfo* info)
{
    if (info != nullptr)
        gate.hostChanged (*info);
}

void VNoise::reset()
{
    filter.reset();
    gate.reset (effectSampleRate);
}

void VNoise::prepare (const juce::dsp::ProcessSpec& spec)
{
    // An unusable rate keeps the previous one, 48000 Hz at first, for the gate's timing.
    if (spec.sampleRate > 0.0 && std::isfinite (spec.sampleRate))
        effectSampleRate = spec.sampleRate;

    // One filter is enough whatever the channel count, as the same noise goes to all channels.
    auto mono = spec;
    mono.numChannels = 1;
    filter.prepare (mono);
    // A low-pass until the type setter runs again.
    filter.setFilterType (kelo::LowPass);

    gate.prepare (effectSampleRate);
}

void VNoise::process (juce::AudioBuffer<float>& block)
{
    if (filter.getNumChannels() < 1)
        return;

    if (typePending)
    {
        filter.setFilterType (filterType);
        typePending = false;
    }

    auto& f = filter.getFilter (0);
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();
    auto* const* channels = block.getArrayOfWritePointers();
    float added[chunkSize];

    // The local buffer holds 256 samples, so longer blocks go in pieces: 600 samples run as 256,
    // 256 and 88.
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = juce::jmin (chunkSize, numSamples - start);

        for (int i = 0; i < n; ++i)
        {
            // Envelope, both ramps and noise step once per sample, also while silent, so their
            // timing does not depend on the block size.
            const auto shaped = gate.nextShapedEnvelope();
            const auto g = gate.gainRamp.getNextValue();
            const auto p = gate.playRamp.getNextValue();
            const auto w = noise.white (0.5f);
            // The floor term bypasses gate and gain. Its factor is a thousand times below
            // silentOutput, so the next line can turn it into exact zeros once the filter's tail
            // has faded.
            const auto y = f.processSample (w * p * g * shaped + w * filterFloor);
            added[i] = std::abs (y) < silentOutput ? 0.0f : y;
        }

        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::add (channels[c] + start, added, n);
    }
}
