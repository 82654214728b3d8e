#include "VReverb.h"
#include "EffectHelpers.h"
#include "Source/Parameters.h"

namespace
{
// The network is sized for rooms up to this many seconds: the size knob and every size
// change end at 0.2 s, and the lines grow only as far as a size needs, so a room never
// reaches the rest, which held four times the memory.
constexpr double maximumSize = 0.25;

// "50" for 49.5: halves away from zero.
juce::String roundedText (float v, int)
{
    return std::isfinite (v) ? juce::String ((int) std::lround (v)) : juce::String();
}
} // namespace

VReverb::VReverb()
{
    const juce::NormalisableRange<float> decayRange { 0.5f, 15.0f, 0.0f, 0.25f };
    const juce::NormalisableRange<float> sizeRange { minimumSize, 0.2f, 0.0f, 0.33f };
    const juce::NormalisableRange<float> percent { 0.0f, 100.0f, 0.0f, 1.0f };

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::RevTone, "Reverb Tone", "%", { -100.0f, 100.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v)
                       {
                           const auto cutoffs = EffectHelpers::toneCutoffs (EffectHelpers::reverbTone(), v);
                           engine.setLowPassCutoff (cutoffs.lowPass);
                           engine.setHighPassCutoff (cutoffs.highPass);
                       } });
    knobs.push_back ({ { ParamIds::RevLen, "Reverb Length", "%", percent, 50.0f, {} },
                       [this, decayRange] (float v)
                       {
                           const auto p = juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (v, 50.0f) * 0.01f);
                           engine.setDecay ((double) decayRange.convertFrom0to1 (p));
                       } });
    knobs.push_back ({ { ParamIds::RevMix, "Reverb Mix", "%", percent, 50.0f, {} },
                       [this] (float v)
                       {
                           engine.setWet ((double) juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (v, 50.0f) * 0.01f));
                       } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::RevPre, "Reverb Size", "%", percent, 50.0f, roundedText },
                        [this, sizeRange] (float v)
                        {
                            const auto p = juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (v, 50.0f) * 0.01f);
                            requestSize (sizeRange.convertFrom0to1 (p));
                        } });
    setOtherParameters (std::move (others));
}

VReverb::~VReverb() = default;

void VReverb::requestSize (float seconds) noexcept
{
    pendingSize.store (seconds, std::memory_order_relaxed);
    sizeRequests.fetch_add (1, std::memory_order_release);
}

void VReverb::reset()
{
    engine.clear();
}

void VReverb::resetOnActivation()
{
    engine.reset();
}

void VReverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec.sampleRate, maximumSize);

    // A size of 0 would give the loop zero-length lines at unity gain: start from the
    // engine's own size, never below the smallest room.
    const auto start = std::max ((double) minimumSize, engine.getSize());
    engine.setSize (start);

    sizeRamp.reset (kelo::rampSteps (sampleRate, 0.01f));
    sizeRamp.setCurrentAndTargetValue ((float) start);
}

void VReverb::allocateChainBuffers()
{
    engine.allocate();
}

void VReverb::freeChainBuffers()
{
    engine.release();
}

void VReverb::stepSizeChange() noexcept
{
    const auto target = mixRamp.getTargetValue();

    if (target == 1.0f)
    {
        mixRamp.setTargetValue (0.0f);
        return;
    }

    if (target != 0.0f)
        return;

    mixRamp.getNextValue();
    if (mixRamp.getCurrentValue() != 0.0f)
        return;

    // Silent: the old room's tail is not heard any more, and must not ring in the new one.
    const auto requests = sizeRequests.load (std::memory_order_acquire);
    const auto size = pendingSize.load (std::memory_order_relaxed);
    sizeRequestsTaken = requests;

    engine.clear();
    sizeRamp.setTargetValue (juce::jlimit (minimumSize, 0.2f, EffectHelpers::finiteOr (size, minimumSize)));
    mixRamp.setTargetValue (1.0f);
}

void VReverb::process (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    const auto numSamples = buffer.getNumSamples();
    for (int i = 0; i < numSamples; ++i)
    {
        // A settled room runs the rest of the block in one go; a size change steps
        // through the samples, since it may redraw the network on every one.
        if (! isSizeChangePending() && ! sizeRamp.isSmoothing() && (double) sizeRamp.getTargetValue() == engine.getSize())
        {
            engine.process (left + i, right + i, numSamples - i, mixRamp);
            return;
        }

        if (isSizeChangePending())
            stepSizeChange();

        const auto size = (double) sizeRamp.getNextValue();
        if (size != engine.getSize())
            engine.setSize (std::max ((double) minimumSize, size));

        engine.processSample (left[i], right[i], mixRamp);
    }
}
