/*
 * Shifts the pitch of a block and mixes it with a delayed copy of the input. The setters turn knob
 * values into semitones, a mix and a vibrato rate, keep them in members and hand pitch, depth and
 * rate on to the engine; prepare sends them again after the engine has been set up. In process the
 * mixer takes the dry input first, the engine then overwrites the block, and the mixer blends the
 * two. Host changes go through updateRate, which picks the synced or the free rate.
 */
#include "VShifter.h"
#include "Source/Parameters.h"

VShifter::VShifter()
{
    using Range = juce::NormalisableRange<float>;
    // A local, so the sync knob's function below captures its own copy, which outlives the
    // constructor.
    const auto divisions = EffectHelpers::RateDivisions();

    pitchSetter = [this] (float v) { setPitch (v); };

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::ShPitch, "Pitch Pitch", {}, Range (-24.0f, 24.0f, 0.0f, 1.0f), 0.0f, {} }, pitchSetter });
    knobs.push_back ({ { ParamIds::ShMix, "Pitch Mix", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 100.0f, {} },
                       [this] (float v) { setMix (v); } });
    knobs.push_back ({ { ParamIds::ShLfoa, "Pitch LFO Depth", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 0.0f, {} },
                       [this] (float v) { setLfoDepth (v); } });
    knobs.push_back ({ { ParamIds::ShLfoRf, "Pitch LFO Rate Free", "Hz", Range (0.1f, 10.0f, 0.0f, 0.25f), 1.0f, {} },
                       [this] (float v) { setFreeRate (v); } });
    knobs.push_back ({ { ParamIds::ShLfoRs, "Pitch LFO Rate Sync", {}, Range (0.0f, 12.0f, 1.0f, 1.0f), 0.0f,
                         EffectHelpers::choiceText (divisions.names) },
                       [this, divisions] (float v) { setSyncedLength ((float) divisions.beatsAt (v)); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::ShLfoSy, "Pitch LFO Sync", {}, Range (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, {} },
                        [this] (float v) { setSync (v); } });
    others.push_back ({ { ParamIds::ShSemi, "Pitch Semitones", {}, Range (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, {} },
                        [this] (float v) { setSemitoneMode (v); } });
    setOtherParameters (std::move (others));
}

VShifter::~VShifter() = default;

//==============================================================================
// Values beyond a range are held inside it; NaN keeps the last value.
void VShifter::setPitch (float value) noexcept
{
    if (std::isnan (value))
        return;
    rawPitch = juce::jlimit (-24.0f, 24.0f, value);
    // rawPitch keeps the knob's value, so the mode can change without losing it: 12 means 12
    // semitones, or 0.5 in semitone mode.
    pitch = semitoneMode ? rawPitch / 24.0f : rawPitch;
    engine.setPitch (pitch);
}

void VShifter::setMix (float percent) noexcept
{
    if (! std::isnan (percent))
        mix = juce::jlimit (0.0f, 1.0f, percent * 0.01f);
}

void VShifter::setLfoDepth (float percent) noexcept
{
    if (std::isnan (percent))
        return;
    // 50 % gives 3.5 semitones. The result is kept because prepare has to hand it to the engine
    // again.
    lfoDepth = juce::jlimit (0.0f, 1.0f, percent * 0.01f) * 7.0f;
    engine.setLfoDepth (lfoDepth);
}

void VShifter::setFreeRate (float hz) noexcept
{
    if (EffectHelpers::storeFreeRate (tempo.freeRate, hz, [] (float v) { return juce::jlimit (0.1f, 10.0f, v); }))
        updateRate();
}

void VShifter::setSyncedLength (float beats) noexcept
{
    if (EffectHelpers::storeNoteLength (tempo.beats, beats))
        updateRate();
}

void VShifter::setSync (float on) noexcept
{
    tempo.sync = on != 0.0f && ! std::isnan (on);
    updateRate();
}

void VShifter::setSemitoneMode (float on) noexcept
{
    semitoneMode = on != 0.0f && ! std::isnan (on);
    // Passes the raw knob value, not pitch: scaling an already scaled value would divide by 24
    // twice.
    pitchSetter (rawPitch);
}

void VShifter::updateRate() noexcept
{
    if (tempo.sync && tempo.host != nullptr)
    {
        // Without a usable tempo yet, the free rate runs.
        if (const auto r = (float) EffectHelpers::syncedRate (tempo.tempo(), tempo.beats); r > 0.0f)
        {
            engine.setLfoRate (r);
            // The phase comes from the host's position, so the vibrato stays tied to the song
            // after a jump. The free rate below leaves the phase alone.
            engine.setLfoPhase ((float) EffectHelpers::syncedPhase (tempo.host->position(), tempo.beats));
            return;
        }
    }

    engine.setLfoRate (tempo.freeRate);
}

//==============================================================================
void VShifter::onHostInfoChanged (const HostInfo* info)
{
    // The pointer itself is kept and read by later setter calls, so the record must stay alive
    // until another call replaces it. Null means the free rate.
    tempo.host = info;
    updateRate();
}

void VShifter::onBlockHostInfo (const HostInfo* info)
{
    // Reacts to the change to stopped alone; a start, or a block in which the transport simply
    // stays stopped, requests nothing.
    if (info != nullptr && info->playingChanged && ! info->isPlaying)
        engine.requestRestart();
}

void VShifter::reset()
{
    // The mixer is left as it is, so the delayed dry signal runs on; clearState resets that as
    // well.
    engine.reset();
}

void VShifter::clearState()
{
    engine.reset();
    mixer.reset();
}

void VShifter::resetOnActivation()
{
    reset();
}

float VShifter::getLatencySamples()
{
    return (float) engine.getLatencySamples();
}

void VShifter::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The window length is set before the latency is read below, because the latency is half the
    // window: 2160 samples at 48 kHz.
    engine.prepare (spec);
    engine.setWindowLength (windowSeconds);
    engine.setSearchEnabled (true);
    // prepare puts the engine's LFO back at 1 Hz and its pitch at the last one it used.
    engine.setPitch (pitch);
    engine.setLfoDepth (lfoDepth);

    updateRate();

    // Half a 0.09 s window exceeds 5000 samples above 111 kHz; the dry path must still line up.
    const auto latency = engine.getLatencySamples();
    mixer.setMaximumWetLatency (juce::jmax (minimumDryDelay, latency));
    mixer.prepare (spec);
    mixer.setWetLatency ((float) latency);
    mixer.setRampLength (0.08f);

    // The balance between dry and shifted sound is left to the mixer, whose dry path is delayed to
    // match, so the engine's own mix stays at 1.
    engine.mix = 1.0f;
}

void VShifter::process (juce::AudioBuffer<float>& block)
{
    // The shifter runs every channel it was prepared for.
    if (block.getNumChannels() < engine.numChannels)
        return;

    auto* const* channels = block.getArrayOfWritePointers();
    const auto n = block.getNumSamples();
    const auto numChannels = engine.numChannels;
    const juce::dsp::AudioBlock<float> audio (channels, (size_t) numChannels, (size_t) n);

    // Must come before the engine runs, which overwrites the same channels.
    mixer.pushDrySamples (audio);

    // Compares the scaled pitch with exactly 0, so the smallest shift or vibrato keeps the shifted
    // path in. When idle the dry signal still passes through the mixer, so the latency stays the
    // same.
    const auto idle = pitch == 0.0f && lfoDepth == 0.0f;
    mixer.setWetMixProportion (idle ? 0.0f : mix);

    // Runs when idle too, so the shifted sound goes on while the mixer fades it out.
    engine.process (channels, n);

    // Cleared while nobody hears it, so the next use starts from silence.
    if (mixer.mixWetSamples (audio) && idle)
        engine.reset();
}

void VShifter::allocateChainBuffers()
{
    engine.allocate();
}

void VShifter::freeChainBuffers()
{
    engine.release();
}
