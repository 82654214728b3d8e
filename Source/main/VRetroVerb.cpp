/*
 * Feeds a stereo reverb engine from four knobs and wraps its output in a short gain fade. The fade
 * lets reset() drop the reverb's tail without a click: reset() only asks for silence, and
 * process() clears the engine once the gain has reached 0, then lets it rise again. clearState()
 * skips the fade and clears at once. `outputGain` carries this state from block to block.
 */
#include "VRetroVerb.h"
#include "EffectHelpers.h"
#include "Source/Parameters.h"

VRetroVerb::VRetroVerb()
{
    // With zero steps the gain jumps to its target; prepare() gives it the real ramp once the rate
    // is known.
    outputGain.reset (0);

    const juce::NormalisableRange<float> percent { 0.0f, 100.0f, 0.0f, 1.0f };
    auto percentOf = [] (float v, float fallback) { return juce::jlimit (0.0f, 100.0f, EffectHelpers::finiteOr (v, fallback)); };

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::RetroVTone, "Retro Reverb Tone", "%", { -100.0f, 100.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v)
                       {
                           const auto cutoffs = EffectHelpers::toneCutoffs (EffectHelpers::reverbTone(), v);
                           engine.setHighPassCutoff (cutoffs.highPass);
                           engine.setLowPassCutoff (cutoffs.lowPass);
                       } });
    knobs.push_back ({ { ParamIds::RetroVMod, "Retro Reverb Modulation", "%", percent, 0.0f, {} },
                       [this, percentOf] (float v) { engine.setModulationDepth ((percentOf (v, 0.0f) - 0.0f) * 0.6f / 100.0f); } });
    // Full mix stops at 0.8, and the default of 50 % gives 0.4.
    knobs.push_back ({ { ParamIds::RetroVMix, "Retro Reverb Mix", "%", percent, 50.0f, {} },
                       [this, percentOf] (float v) { engine.setWet (percentOf (v, 50.0f) * 0.008f); } });
    // Maps 0..100 % to 0.7..2.0, so 50 % gives 0.65 + 0.7 = 1.35.
    knobs.push_back ({ { ParamIds::RetroVDec, "Retro Reverb Decay", "%", percent, 50.0f, {} },
                       // The engine adds 0.1 and caps the loop gain at 0.955.
                       [this, percentOf] (float v) { engine.setFeedback ((percentOf (v, 50.0f) - 0.0f) * 1.3f / 100.0f + 0.7f); } });
    setModulatedParameters (knobs);
}

VRetroVerb::~VRetroVerb() = default;

void VRetroVerb::reset()
{
    outputGain.setTargetValue (0.0f);
}

void VRetroVerb::clearState()
{
    clearEngine();
}

void VRetroVerb::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto rate = spec.sampleRate;
    // Wet and feedback snap to fixed values, not to the knobs' settings, so those need sending
    // again afterwards, as resendModulatedParameters() does.
    engine.wetRamp.reset (kelo::rampSteps (rate, 0.12f));
    engine.wetRamp.setCurrentAndTargetValue (0.0f);
    engine.feedbackRamp.reset (kelo::rampSteps (rate, 0.12f));
    engine.feedbackRamp.setCurrentAndTargetValue (0.1f);

    engine.prepare ((float) rate, (int) spec.maximumBlockSize);
    engine.jumpNext = true;

    engine.highPassCutoffRamp.reset (kelo::rampSteps (rate, 0.07f));
    engine.lowPassCutoffRamp.reset (kelo::rampSteps (rate, 0.07f));

    outputGain.reset (kelo::rampSteps (rate, 0.008f));
    // Also drops a fade that reset() began before this call.
    outputGain.setCurrentAndTargetValue (1.0f);
}

void VRetroVerb::allocateChainBuffers()
{
    engine.allocate();
}

void VRetroVerb::freeChainBuffers()
{
    engine.release();
}

void VRetroVerb::clearEngine() noexcept
{
    engine.reset();
    engine.clearDelays();
}

void VRetroVerb::process (juce::AudioBuffer<float>& buffer)
{
    // A block with fewer than two channels passes unchanged, and a pending fade waits.
    if (buffer.getNumChannels() < 2)
        return;

    const auto n = buffer.getNumSamples();
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    engine.process (left, right, n);

    if (outputGain.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const auto g = outputGain.getNextValue();
            left[i] *= g;
            right[i] *= g;
        }
    }
    else if (outputGain.getTargetValue() != 1.0f)
    {
        juce::FloatVectorOperations::multiply (left, outputGain.getTargetValue(), n);
        juce::FloatVectorOperations::multiply (right, outputGain.getTargetValue(), n);
    }

    // With a 384-sample fade and blocks of 256, the first block ends at a gain of 1/3. The second
    // reaches 0 after 128 samples and stays silent, the engine is cleared here, and the third
    // block fades in.
    if (outputGain.getCurrentValue() == 0.0f && outputGain.getTargetValue() == 0.0f)
    {
        clearEngine();
        // Raised only after the clearing, so the old tail cannot return with the gain.
        outputGain.setTargetValue (1.0f);
    }
}
