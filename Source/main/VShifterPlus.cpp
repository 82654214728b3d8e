/*
 * Transposes stereo audio by running two pitch engines side by side and crossfading their outputs.
 * Setters turn knob values into engine settings; process cuts a block into chunks that fit the
 * work arrays, feeds the spectral engine directly and the time-domain engine through
 * alignmentDelay, then writes the blend over the input. blendRamp picks the path: 0 is spectral, 1
 * is time-domain, and its target follows the LFO depth. prepare has to run before process, since
 * it sizes the arrays and derives both the mixer's dry delay and the alignment delay from one
 * latency.
 */
#include "VShifterPlus.h"
#include "Source/Parameters.h"

VShifterPlus::VShifterPlus()
{
    using R = juce::NormalisableRange<float>;
    const auto& divisions = EffectHelpers::RateDivisions();
    rateBeats = divisions.beats;
    pitchSetter = [this] (float v) { setPitch (v); };

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::ShPitchPlus, "Pitch+ Pitch", "", R (-24.0f, 24.0f, 0.0f, 1.0f), 0.0f, {} },
                       [this] (float v) { setPitch (v); } });
    knobs.push_back ({ { ParamIds::ShMixPlus, "Pitch+ Mix", "%", R (0.0f, 100.0f, 0.0f, 1.0f), 100.0f, {} },
                       [this] (float v) { setMix (v); } });
    knobs.push_back ({ { ParamIds::ShLfoaPlus, "Pitch+ LFO Depth", "%", R (0.0f, 100.0f, 0.0f, 1.0f), 0.0f, {} },
                       [this] (float v) { setLfoDepth (v); } });
    // A skew of 0.25 raises the knob position to the fourth power: half travel gives 0.1 + 9.9 *
    // 0.0625, about 0.72 Hz.
    knobs.push_back ({ { ParamIds::ShLfoRfPlus, "Pitch+ LFO Rate Free", "Hz", R (0.1f, 10.0f, 0.0f, 0.25f), 1.0f, {} },
                       [this] (float v) { setFreeRate (v); } });
    knobs.push_back ({ { ParamIds::ShLfoRsPlus, "Pitch+ LFO Rate Sync", "", R (0.0f, (float) (divisions.size() - 1), 1.0f, 1.0f), 0.0f,
                         EffectHelpers::choiceText (divisions.names) },
                       [this] (float v) { setSyncedRate (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::ShLfoSyPlus, "Pitch+ LFO Sync", "", R (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, {} },
                        [this] (float v) { setSync (v); } });
    others.push_back ({ { ParamIds::ShSemiPlus, "Pitch+ Semitones", "", R (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, {} },
                        [this] (float v) { setSemitoneMode (v); } });
    setOtherParameters (std::move (others));
}

//==============================================================================
void VShifterPlus::setPitch (float semitones) noexcept
{
    // Kept unscaled so that setSemitoneMode can apply the same knob value again under the other
    // scale.
    rawPitch = juce::jlimit (-24.0f, 24.0f, EffectHelpers::finiteOr (semitones, 0.0f));
    // In semitone mode the full travel of 24 covers one semitone: a knob at 12 gives pitch 0.5 and
    // a factor of 2^(0.5 / 12), about 1.029, against 2 in normal mode.
    pitch = semitoneMode ? rawPitch / 24.0f : rawPitch;
    timeDomainEngine.setPitch (pitch);
    transposeOctaves = pitch / 12.0f;
}

void VShifterPlus::setMix (float percent) noexcept
{
    mix = juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (percent, 100.0f) * 0.01f);
}

void VShifterPlus::setLfoDepth (float percent) noexcept
{
    const auto v = juce::jlimit (0.0f, 100.0f, EffectHelpers::finiteOr (percent, 0.0f));
    // 50 % gives a depth of 3.5.
    timeDomainEngine.setLfoDepth (v * 0.01f * 7.0f);
    blendRamp.setTargetValue (v > 0.0f ? 1.0f : 0.0f);
}

void VShifterPlus::setFreeRate (float hz) noexcept
{
    if (EffectHelpers::storeFreeRate (freeRate, hz, [] (float v) { return juce::jlimit (0.1f, 10.0f, v); }))
        updateLfoRate();
}

void VShifterPlus::setSyncedRate (float index) noexcept
{
    if (! EffectHelpers::isRateSetting (index))
        return;

    const auto beats = (float) rateBeats[(size_t) EffectHelpers::choiceIndex (index, (int) rateBeats.size())];
    if (EffectHelpers::storeNoteLength (syncedLength, beats))
        updateLfoRate();
}

void VShifterPlus::setSync (float on) noexcept
{
    syncOn = on != 0.0f;
    updateLfoRate();
}

void VShifterPlus::setSemitoneMode (float on) noexcept
{
    semitoneMode = on != 0.0f;
    pitchSetter (rawPitch);
}

// Loads the current settings into lfoSync and passes the result to the engine; update has to run
// before rate and phase are read.
void VShifterPlus::updateLfoRate() noexcept
{
    lfoSync.sync = syncOn;
    lfoSync.freeRate = freeRate;
    lfoSync.beats = syncedLength;
    lfoSync.host = hostInfo;
    lfoSync.update (timeDomainEngine.sampleRate);

    timeDomainEngine.setLfoRate ((float) lfoSync.rate);
    // Without sync or a host record the engine's phase is left as it is.
    if (syncOn && hostInfo != nullptr)
        timeDomainEngine.setLfoPhase ((float) lfoSync.phase);
}

//==============================================================================
void VShifterPlus::onHostInfoChanged (const HostInfo* info)
{
    // The pointer is kept and later rate and sync setters read it again, so the record must stay
    // valid until it is replaced.
    hostInfo = info;
    updateLfoRate();
}

void VShifterPlus::reset()
{
    timeDomainEngine.reset();
}

void VShifterPlus::clearState()
{
    clearEngines();
    mixer.reset();
}

float VShifterPlus::getLatencySamples()
{
    // At 48 kHz w is 9600, so the sum is 4800 + 4800 = 9600 samples.
    const auto w = frameSamples;
    return (float) (w - w / 2 + (int) (sampleRate * 0.1));
}

void VShifterPlus::clearEngines() noexcept
{
    timeDomainEngine.reset();
    spectralEngine.reset();
    alignmentDelay.reset();
}

void VShifterPlus::process (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    if (n <= 0 || buffer.getNumChannels() < 2 || spectralIn.getNumSamples() == 0)
        return;

    auto* const* data = buffer.getArrayOfWritePointers(); // marks the block as not clear
    const juce::dsp::AudioBlock<float> block (data, 2, (size_t) n);

    // At zero pitch with the ramp at 0 nothing is shifted, so the mixer gets a wet share of 0 and
    // the delayed dry signal passes.
    const auto silentPath = pitch == 0.0f && blendRamp.getCurrentValue() == 0.0f;
    mixer.setWetMixProportion (silentPath ? 0.0f : mix);
    mixer.pushDrySamples (block);

    // The work arrays hold the largest prepared block; anything longer goes in pieces.
    const auto size = spectralIn.getNumSamples();
    for (int start = 0; start < n; start += size)
        processChunk (data, start, juce::jmin (size, n - start));

    // The ramp is read again because the chunks may have moved it: an LFO switched on just before
    // this block leaves it above 0, and clearing would cut into the crossfade.
    if (mixer.mixWetSamples (block) && pitch == 0.0f && blendRamp.getCurrentValue() == 0.0f)
        clearEngines();
}

void VShifterPlus::processChunk (float* const* data, int start, int n) noexcept
{
    blendRamp.setTargetValue (timeDomainEngine.lfoDepth > 0.0f ? 1.0f : 0.0f);

    for (int c = 0; c < 2; ++c)
    {
        const auto* in = data[c] + start;
        auto* timeDomain = timeDomainIn.getWritePointer (c);
        juce::FloatVectorOperations::copy (spectralIn.getWritePointer (c), in, n);
        for (int j = 0; j < n; ++j)
        {
            alignmentDelay.pushSample (c, in[j]);
            timeDomain[j] = alignmentDelay.popSample (c);
        }
    }

    spectralEngine.setPitchFactor (std::exp2 (transposeOctaves));

    auto* const* timeDomain = timeDomainIn.getArrayOfWritePointers();
    // Both engines run at every blend position, so the unheard one has current history when a
    // crossfade starts. This one works in place, turning timeDomainIn into its output.
    timeDomainEngine.process (timeDomain, n);
    spectralEngine.process (spectralIn.getArrayOfReadPointers(), n, spectralOut.getArrayOfWritePointers(), n);

    const auto* const* spectral = spectralOut.getArrayOfReadPointers();
    float* out[2] = { data[0] + start, data[1] + start };

    if (! blendRamp.isSmoothing())
    {
        const auto t = blendRamp.getTargetValue();
        for (int c = 0; c < 2; ++c)
        {
            if (t == 0.0f)
                juce::FloatVectorOperations::copy (out[c], spectral[c], n);
            else if (t == 1.0f)
                juce::FloatVectorOperations::copy (out[c], timeDomain[c], n);
            else
                for (int i = 0; i < n; ++i)
                    out[c][i] = (1.0f - t) * spectral[c][i] + t * timeDomain[c][i];
        }
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        // One step per frame, shared by both channels; a step per channel would halve the ramp
        // time and give the two sides different blends.
        const auto t = blendRamp.getNextValue();
        for (int c = 0; c < 2; ++c)
            out[c][i] = (1.0f - t) * spectral[c][i] + t * timeDomain[c][i];
    }
}

void VShifterPlus::prepare (const juce::dsp::ProcessSpec& spec)
{
    timeDomainEngine.prepare (spec);
    timeDomainEngine.setWindowLength (0.09f);
    timeDomainEngine.resetPending = true;
    timeDomainEngine.setSearchEnabled (true);

    // The frame and hop are set before allocateChainBuffers and getLatencySamples run, which
    // depend on them. At 48 kHz the frame is 9600 and the hop 1920, five hops to a frame.
    const auto w = (int) (spec.sampleRate * 0.2);
    frameSamples = w;
    frameInterval = (int) (spec.sampleRate * 0.04);
    if (holdsChainBuffers())
        allocateChainBuffers();

    blendRamp.reset (kelo::rampSteps (spec.sampleRate, 0.018f));

    const auto latency = getLatencySamples();
    mixer.setMaximumWetLatency (juce::jmax (maximumDryDelay, (int) std::ceil (latency)));
    mixer.prepare (spec);
    mixer.setWetLatency (latency);

    timeDomainEngine.mix = 1.0f;

    const auto block = juce::jmax (1, (int) spec.maximumBlockSize);
    for (auto* b : { &spectralIn, &timeDomainIn, &spectralOut })
        b->setSize (2, block);

    const juce::dsp::ProcessSpec twoChannels { spec.sampleRate, (juce::uint32) block, 2 };
    alignmentDelay.prepare (twoChannels);
    alignmentDelay.setMaximumDelayInSamples (w - w / 2 + (int) (spec.sampleRate * 0.5));
    // setDelay limits its value to the maximum, so the maximum is set first. At 48 kHz the delay
    // is about 9600 - 2112 = 7488 samples, which leaves 44 ms for the time-domain engine's own
    // delay.
    alignmentDelay.setDelay (latency - (float) kelo::rampSteps (spec.sampleRate, 0.044f));
    alignmentDelay.reset();
}

void VShifterPlus::allocateChainBuffers()
{
    spectralEngine.prepare (2, frameSamples, frameInterval);
    timeDomainEngine.allocate();
}

void VShifterPlus::freeChainBuffers()
{
    // frameSamples is kept, so the reported latency stays the same while the buffers are gone.
    spectralEngine.release();
    timeDomainEngine.release();
}
