/*
 * Runs a loop engine on the block and blends its output with the untouched input. The settings and
 * the host tempo combine into one loop length in samples, which updateLoopLength() hands to the
 * engine whenever one of its sources changes. The host callback also tracks the play state, while
 * the processor drives `gateRamp`. process() reads both to decide whether the loop is heard or
 * cleared, so host information should arrive before the block it belongs to.
 */
#include "VRepeater.h"
#include "EffectHelpers.h"
#include "Source/Parameters.h"

VRepeater::VRepeater()
{
    using R = juce::NormalisableRange<float>;
    const auto& divisions = EffectHelpers::LoopDivisions();
    loopBeats = divisions.beats;
    // The longest index is the default, and the knob's range ends at the same value.
    defaultSyncIndex = syncIndex = (size_t) (divisions.size() - 1);

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::ReptRepLengthFree, "Loop Length Free", "%", R (0.0f, 100.0f, 0.0f, 1.0f), 50.0f, {} },
                       [this] (float v) { setFreeLength (v); } });
    knobs.push_back ({ { ParamIds::ReptRepLengthSync, "Loop Length Sync", "", R (0.0f, (float) (divisions.size() - 1), 1.0f, 1.0f),
                         (float) defaultSyncIndex, EffectHelpers::choiceText (divisions.names) },
                       [this] (float v) { setSyncIndex (v); } });
    knobs.push_back ({ { ParamIds::ReptSmooth, "Loop Smooth", "%", R (0.0f, 100.0f, 0.0f, 1.0f), 25.0f, {} },
                       [this] (float v) { setSmooth (v); } });
    knobs.push_back ({ { ParamIds::ReptGain, "Loop Mix", "%", R (0.0f, 100.0f, 0.0f, 1.0f), 100.0f, {} },
                       [this] (float v) { setMix (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::ReptLoopLengthIsSynced, "Loop Sync", "", R (0.0f, 1.0f, 1.0f, 1.0f), 1.0f, {} },
                        [this] (float v) { setSynced (v); } });
    setOtherParameters (std::move (others));
}

void VRepeater::setFreeLength (float percent) noexcept
{
    // The knob's own skew of 0.5: 100 x p^2 for a proportion p.
    const auto p = juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (percent, 50.0f) * 0.01f);
    const auto a = juce::NormalisableRange<float> (0.0f, 100.0f, 0.0f, 0.5f).convertFrom0to1 (p);
    // Gives seconds, from 0.025 at 0 % to 0.75 at 100 %. At 50 %, p is 0.5, `a` is 25 and the
    // length is 0.18125 + 0.025 = 0.20625 s.
    freeLength = a * 0.725f / 100.0f + 0.025f;
    updateLoopLength();
}

void VRepeater::setSyncIndex (float index) noexcept
{
    syncIndex = (size_t) EffectHelpers::choiceIndex (index, (int) loopBeats.size());
    updateLoopLength();
}

void VRepeater::setSmooth (float percent) noexcept
{
    const auto v = juce::jlimit (0.0f, 100.0f, EffectHelpers::finiteOr (percent, 25.0f));
    // 25 % gives 0.125 and 100 % gives 0.5. The floor of 0.015 takes over at 3 % and below, so the
    // fade never shrinks to nothing.
    engine.fadeFraction = juce::jmax (0.015, (double) (v * 0.005f));
}

void VRepeater::setMix (float percent) noexcept
{
    // Stored as it comes and clamped where it is used; only a non-finite value is refused.
    mix = EffectHelpers::finiteOr (percent, 100.0f) * 0.01f;
}

void VRepeater::setSynced (float on) noexcept
{
    synced = on != 0.0f;
    updateLoopLength();
}

float VRepeater::loopLengthSamples() const noexcept
{
    const auto seconds = synced ? (double) syncedLength : (double) freeLength;
    // Held inside the recording before it becomes a sample count: a very slow tempo
    // would otherwise ask for more than the engine keeps, or more than an int holds.
    const auto most = (double) juce::jmax (2, engine.ring.wrapLength);
    // The jmax above keeps `most` at 2 or more even if the ring's length is 0, because jlimit
    // needs its lower bound not to exceed its upper one.
    return (float) juce::jlimit (2.0, most, seconds * sampleRate);
}

void VRepeater::updateLoopLength() noexcept
{
    // One beat at 120 bpm is 0.5 s, or 22050 samples at 44.1 kHz. In free mode the synced length
    // goes stale, which does no harm: setSynced() comes through here and refreshes it before use.
    if (synced)
        syncedLength = (float) loopBeats[juce::jmin (syncIndex, loopBeats.size() - 1)] * (float) (60.0 / tempo);
    engine.pendingLoopLength = loopLengthSamples();
}

void VRepeater::onBlockHostInfo (const HostInfo* info)
{
    if (info == nullptr)
        return;

    // A tempo of 0, below or not finite keeps the last good one.
    if (EffectHelpers::isUsableTempo (info->bpm) && info->bpm != tempo)
    {
        // The new tempo must be in place first, as the synced length is divided by it.
        tempo = info->bpm;
        updateLoopLength();
    }

    // `playing` is written only when the host's state differs from the one last seen, not on every
    // block.
    if (info->isPlaying != playingSeen)
    {
        playing = info->isPlaying;
        playingSeen = info->isPlaying;
    }

    // Holds for the whole first quarter note of every four: a position of 8.6 floors to 8 and
    // passes, 9.2 floors to 9 and does not.
    if (std::fmod (std::floor (info->ppq), 4.0) == 0.0 && gateRamp.getCurrentValue() == 0.0f)
        engine.clearLoop();
}

void VRepeater::process (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto channels = buffer.getNumChannels();
    if (n <= 0 || channels <= 0)
        return;

    auto* const* data = buffer.getArrayOfWritePointers(); // marks the block as not clear
    const juce::dsp::AudioBlock<float> block (data, (size_t) channels, (size_t) n);
    // Takes the dry signal now, because the engine overwrites the buffer in place.
    mixer.pushDrySamples (block);

    // Set without a ramp, so it acts as a switch for the whole block.
    playingGain.setCurrentAndTargetValue (playing ? 1.0f : 0.0f);

    // Read once, before the ramp advances below. A gate that has just begun to open still reads 0,
    // so this block counts as closed and the next one as open.
    const auto gateOpen = gateRamp.getCurrentValue() != 0.0f;
    mixer.setWetMixProportion (gateOpen ? juce::jlimit (0.0f, 1.0f, mix) : 0.0f);

    // Must come before the engine runs, so that a closed gate or stopped transport leaves no old
    // loop to continue from.
    if (playingGain.getTargetValue() == 0.0f || ! gateOpen)
        engine.clearLoop();

    engine.process (buffer);

    // Silences the wet signal only; the mixer already holds the dry one.
    if (playingGain.getTargetValue() == 0.0f)
        buffer.clear();

    // The ramp advances once per sample, outside the channel loop, so all channels get the same
    // gain and the fade keeps its length.
    if (gateRamp.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const auto g = gateRamp.getNextValue();
            for (int c = 0; c < channels; ++c)
                data[c][i] *= g;
        }
    }
    else if (gateRamp.getTargetValue() != 1.0f)
    {
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::multiply (data[c], gateRamp.getTargetValue(), n);
    }

    // `block` is a view of `buffer`, so the blend lands in the caller's samples.
    mixer.mixWetSamplesWithoutReport (block);
}

void VRepeater::clearState()
{
    // Needed because reset() is empty here: the base's default would leave a NaN in the recording.
    engine.clear();
    mixer.reset();
}

void VRepeater::prepare (const juce::dsp::ProcessSpec& spec)
{
    engine.prepare (spec.sampleRate, (int) spec.maximumBlockSize);

    mixer.prepare (spec);
    mixer.setRampLength (0.008f); // snaps: dry 1, wet 0 until the first block sets the mix
    mixer.setWetMixProportion (0.0f);

    const auto steps = kelo::rampSteps (spec.sampleRate, 0.008f);
    gateRamp.reset (steps);
    gateRamp.setCurrentAndTargetValue (0.0f);
    playingGain.reset (steps);
    playingGain.setCurrentAndTargetValue (0.0f);
    // The length is a sample count and has to follow the rate: 0.5 s is 22050 samples at 44.1 kHz
    // but 24000 at 48 kHz.
    updateLoopLength();
}

void VRepeater::allocateChainBuffers()
{
    engine.allocate();
}

void VRepeater::freeChainBuffers()
{
    engine.release();
}
