/*
 * Filters the block with one or two stages, chosen by the template argument, and blends the result
 * in two layers. The inner layer is Mix: stepMix turns a ramp into a wet and a dry gain for each
 * sample. The outer layer is the bypass mixer, which fades the whole effect out when
 * applyBypassRule finds a fully open low-pass. process must push the dry block to that mixer
 * before the loops overwrite it, and mix at the end.
 */
#include "VFilter.h"
#include "EffectHelpers.h"
#include "ValueGuards.h"

namespace
{
// A low-pass opened exactly this far is bypassed: fully open means untouched.
constexpr float topCutoff = 22000.0f;
constexpr float bottomCutoff = 10.0f;
constexpr int mixRampSteps = 512;
} // namespace

template <int numStages>
VFilter<numStages>::VFilter()
{
    // The length is a fixed number of steps, so the glide's time depends on the rate: its 256
    // samples last about 5.3 ms at 48 kHz. The ramp starts fully dry, until setMix gives it a
    // target.
    filterMix.reset (mixRampSteps);
    filterMix.setCurrentAndTargetValue (0.0f);
    bypass.setMixingRule (kelo::DryWetMixer::MixingRule::linear);

    // The prefix keeps the two variants' parameters apart, as in F12Cut and F24Cut.
    const juce::String code = numStages == 1 ? "F12" : "F24";
    const juce::String name = numStages == 1 ? "Filter 12 " : "Filter 24 ";

    kelo::ParameterList knobs;
    // With a skew of 0.25 the halfway point lies near 1384 Hz.
    knobs.push_back ({ { code + "Cut", name + "Cutoff", "Hz", { bottomCutoff, topCutoff, 0.0f, 0.25f }, topCutoff, {} },
                       [this] (float v) { setCutoff (v); } });
    knobs.push_back ({ { code + "Res", name + "Resonance", "", { 0.1f, 5.0f, 0.0f, 0.25f }, 0.707f, {} },
                       [this] (float v) { setResonance (v); } });
    knobs.push_back ({ { code + "Mix", name + "Mix", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 100.0f, {} },
                       [this] (float v) { setMix (v); } });
    this->setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { code + "Typ", name + "Type", "", { 0.0f, 3.0f, 1.0f, 1.0f }, 0.0f,
                          EffectHelpers::choiceText (EffectHelpers::filterTypeNames()) },
                        [this] (float v) { setType (v); } });
    this->setOtherParameters (std::move (others));
}

//==============================================================================
template <int numStages>
void VFilter<numStages>::setCutoff (float hz) noexcept
{
    // NaN keeps the last cutoff: a NaN glide target would poison the filter for good.
    // Above 0.49 x the rate the filter itself holds the cutoff, so 22 kHz is safe at 32 kHz.
    if (std::isnan (hz))
        return;
    // Anything above the range lands exactly on topCutoff, which the equality test in
    // applyBypassRule relies on. A cutoff of 21999 Hz is not bypassed.
    lastCutoff = juce::jlimit (bottomCutoff, topCutoff, hz);
    filter.setCutoff (lastCutoff);
    applyBypassRule();
}

template <int numStages>
void VFilter<numStages>::setResonance (float q) noexcept
{
    if (std::isnan (q))
        return;
    filter.setResonance (juce::jlimit (0.1f, 5.0f, q));
}

template <int numStages>
void VFilter<numStages>::setMix (float percent) noexcept
{
    filterMix.setTargetValue (juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (percent, 100.0f) * 0.01f));
}

template <int numStages>
void VFilter<numStages>::setType (float value) noexcept
{
    filterType = EffectHelpers::choiceIndex (value, 4);
    // The filter itself changes type at the start of the next process call, while the bypass rule
    // below already goes by the new type.
    typePending = true;
    applyBypassRule();
}

template <int numStages>
void VFilter<numStages>::applyBypassRule() noexcept
{
    // The target is either 0 or 1; the mixer's own ramp turns the switch into a fade.
    bypass.setWetMixProportion (lastCutoff == topCutoff && filterType == kelo::LowPass ? 0.0f : 1.0f);
}

//==============================================================================
template <int numStages>
void VFilter<numStages>::reset()
{
    filter.reset();
}

template <int numStages>
void VFilter<numStages>::resetOnActivation()
{
    // Activation clears the filter's state in full here. The Mix ramp and the bypass mixer are
    // left as they are.
    reset();
}

template <int numStages>
void VFilter<numStages>::stepMix() noexcept
{
    // Two steps per sample: a change of Mix completes within 256 samples.
    wetGain = filterMix.getNextValue();
    // Derived from the wet gain, so the two add up to 1 at each point of a glide.
    dryGain = 1.0f - wetGain;
    filterMix.getNextValue();
}

template <int numStages>
void VFilter<numStages>::process (juce::AudioBuffer<float>& block)
{
    // Done ahead of the loops, so one type holds for the whole block.
    if (typePending)
    {
        filter.setFilterType (filterType);
        typePending = false;
    }

    const auto n = block.getNumSamples();
    const auto channels = juce::jmin (block.getNumChannels(), filter.getNumChannels());
    bypass.pushDrySamples (juce::dsp::AudioBlock<const float> (block));

    auto* const* data = block.getArrayOfWritePointers();

    if (channels == 2)
    {
        // Both channels per sample: the right filter is driven like the left one, so while
        // they glide it takes the left filter's coefficients instead of computing its own.
        auto& left = filter.getFilter (0);
        auto& right = filter.getFilter (1);
        auto* l = data[0];
        auto* r = data[1];

        for (int i = 0; i < n; ++i)
        {
            stepMix();
            // The left filter has to advance first, because the right one follows the values it
            // has just reached.
            left.advanceRamps();
            right.advanceRampsFollowing (left);
            // Both inputs are saved before the writes below, as they are needed again for the dry
            // part.
            const auto xl = l[i], xr = r[i];
            l[i] = ValueGuards::flushedSample (left.processStages (xl)) * wetGain + xl * dryGain;
            r[i] = ValueGuards::flushedSample (right.processStages (xr)) * wetGain + xr * dryGain;
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            stepMix();
            for (int k = 0; k < channels; ++k)
            {
                const auto x = data[k][i];
                data[k][i] = ValueGuards::flushedSample (filter.processSample (k, x)) * wetGain + x * dryGain;
            }
        }
    }

    // The filter has run even when the bypass is fully dry, so its state keeps up with the signal
    // and a fade back in meets a running filter.
    bypass.mixWetSamplesWithoutReport (juce::dsp::AudioBlock<float> (block));
}

template <int numStages>
void VFilter<numStages>::prepare (const juce::dsp::ProcessSpec& spec)
{
    filter.prepare (spec);
    filter.setNumStages (numStages);

    bypass.prepare (spec);
    bypass.setRampLength (0.008f);
    // Starts on the dry side; the next setCutoff or setType call applies the bypass rule again.
    bypass.setWetMixProportion (0.0f);
}

// The template's bodies live in this source file, so only the stage counts instantiated here can
// be linked elsewhere. A third would also need its own prefix in the constructor, which treats
// everything but 1 as F24.
template class VFilter<1>;
template class VFilter<2>;
