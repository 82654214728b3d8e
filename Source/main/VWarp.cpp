/*
 * Replays recorded input at a variable speed and blends it with the dry signal. The setters filter
 * out non-finite values and pass speed and pitch on to the engine and the shifter. For each block,
 * process stores the dry signal, picks the wet share, runs engine and shifter in place, applies
 * the speed gate and lets the mixer blend. The fade-out callbacks go through rewind, which moves
 * the heads only while done is false. Transport flags must arrive before the block they describe.
 */
#include "VWarp.h"
#include "EffectHelpers.h"
#include "Source/Parameters.h"

VWarp::VWarp()
{
    engine.fadeSeconds = 0.2f;
    engine.catchFadeSeconds = 0.01f;
    engine.speed = 1.0;

    using R = juce::NormalisableRange<float>;
    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::WarpStretchFree, "Warp Speed", "", R (0.0f, 2.0f, 0.0f, 1.0f), 1.0f, {} },
                       [this] (float v) { setSpeed (v); } });
    knobs.push_back ({ { ParamIds::WarpAmount, "Warp Mix", "%", R (0.0f, 100.0f, 1.0f, 1.0f), 100.0f, {} },
                       [this] (float v) { setMix (v); } });
    knobs.push_back ({ { ParamIds::WarpPitchCompensation, "Warp Stretch", "%", R (0.0f, 100.0f, 1.0f, 1.0f), 0.0f, {} },
                       [this] (float v) { setCompensation (v); } });
    setModulatedParameters (knobs);

    // While the wet side is silent (faded out, or the effect switched off) the
    // replay starts again from the start of the recording.
    mixer.onFadeOut = [this] { rewind(); };
    onFadedOut = [this] { rewind(); };
}

void VWarp::rewind() noexcept
{
    if (! done)
    {
        engine.resetPositions();
        done = true;
    }
}

void VWarp::setSpeed (float value) noexcept
{
    // The finite check comes first because jlimit lets a NaN through.
    speed = juce::jlimit (0.0f, 2.0f, EffectHelpers::finiteOr (value, 1.0f));
    // Equality counts as stopped: 0.005 and 0.01 both give speed 0.01 with the gate closing, while
    // 0.02 opens it. The floor also keeps 1 / speed finite for the pitch.
    if (minimumSpeed >= speed)
    {
        // The reader never stops: the speed holds at its minimum and the wet side is gated.
        speed = minimumSpeed;
        speedGate.setTargetValue (0.0f);
    }
    else
    {
        speedGate.setTargetValue (1.0f);
    }
    engine.speed = (double) speed;
    updateCompensationPitch();
}

void VWarp::setMix (float percent) noexcept
{
    // Not limited here: process clamps the share to 0..1 before use.
    mix = (float) ((double) EffectHelpers::finiteOr (percent, 100.0f) * 0.01);
}

void VWarp::setCompensation (float percent) noexcept
{
    compensation = juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (percent, 0.0f) * 0.01f);
    updateCompensationPitch();
}

// Half speed gives log2 (2) * 24 = 24 at full compensation and 12, one octave, at half. Speeds
// under 0.1 count as 0.1 here.
void VWarp::updateCompensationPitch() noexcept
{
    // Twice the speed's own pitch change at 100 %: 50 % cancels it.
    compensationShifter.setPitch (std::log2 (juce::jmin (10.0f, 1.0f / speed)) * 24.0f * compensation);
}

void VWarp::onHostInfoChanged (const HostInfo* info)
{
    if (info == nullptr)
        return;

    playState = info->isPlaying;
    transportChanged = info->playingChanged;
    if (transportChanged)
        engine.cutOnCatch = playState;
}

void VWarp::process (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto channels = juce::jmin (2, buffer.getNumChannels());
    if (n <= 0 || channels <= 0)
        return;

    auto* const* data = buffer.getArrayOfWritePointers(); // marks the block as not clear
    const juce::dsp::AudioBlock<float> block (data, (size_t) buffer.getNumChannels(), (size_t) n);
    // The dry signal has to be stored before the engine and the gate overwrite the block in place.
    mixer.pushDrySamples (block);

    const auto holdClosed = holdRamp.getCurrentValue() == 0.0f && holdRamp.getTargetValue() == 0.0f && ! holdRamp.isSmoothing();
    float wet = juce::jlimit (0.0f, 1.0f, mix);
    if ((speed >= 0.99f && speed <= 1.1f) || holdClosed)
        wet = 0.0f;
    mixer.setWetMixProportion (wet);

    // A stop holds only while the change is flagged; held lasts as long as the processor keeps it
    // set.
    const auto hold = (transportChanged && ! playState) || held;
    done = hold;

    if (channels == 2)
    {
        engine.process (data, n, hold);
        compensationShifter.process (data, n);
    }

    // Tested above before it advances, so a ramp that reaches 0 during this block shuts the wet
    // side from the next one on.
    holdRamp.skip (n);

    if (speedGate.isSmoothing() || speedGate.getTargetValue() != 1.0f)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto g = speedGate.getNextValue();
            for (int c = 0; c < channels; ++c)
                data[c][i] *= g;
        }
        if (speedGate.getCurrentValue() == 0.0f && speedGate.getTargetValue() == 0.0f)
            done = true;
    }

    done = mixer.mixWetSamples (block);
}

void VWarp::clearState()
{
    engine.clear();
    compensationShifter.reset();
    mixer.reset();
}

void VWarp::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec.sampleRate);

    const auto steps = kelo::rampSteps (spec.sampleRate, 0.008f);
    mixer.prepare (spec);
    mixer.setRampLength (0.008f); // snaps: dry 1, wet 0 until the first block sets the mix
    mixer.setWetMixProportion (0.0f);

    speedGate.reset (steps);
    speedGate.setCurrentAndTargetValue (0.0f);
    // At rest at 0, this ramp makes process choose a wet share of 0 until its target moves.
    holdRamp.reset (steps);
    holdRamp.setCurrentAndTargetValue (0.0f);

    compensationShifter.prepare (spec);
    compensationShifter.setWindowLength (0.09f);
    compensationShifter.resetPending = true;
    compensationShifter.setSearchEnabled (false);
    compensationShifter.setLfoDepth (0.0f);
    compensationShifter.mix = 1.0f;
    compensationShifter.reset();
}

void VWarp::allocateChainBuffers()
{
    engine.allocate();
    compensationShifter.allocate();
}

void VWarp::freeChainBuffers()
{
    engine.release();
    compensationShifter.release();
}
