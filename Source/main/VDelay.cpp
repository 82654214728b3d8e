/*
 * Runs a delay engine whose time comes from one of two sources: a free length in seconds, or a
 * note length at the host tempo. Both settings are remembered whichever is active, so that setSync
 * can switch between them at once. Either way the time travels as a rate in Hz to applyRate, which
 * limits it to what the line can hold and sets it on each channel. Feedback, tone, mix and mode go
 * straight to the engine, and process works in place.
 */
#include "VDelay.h"
#include "EffectHelpers.h"

namespace
{
// The line holds ten seconds; the engine sizes it so.
constexpr double lineSeconds = 10.0;
// Both tone filters keep a gentle, unresonant slope.
constexpr float toneQ = 0.71f;
} // namespace

VDelay::VDelay()
{
    using namespace EffectHelpers;
    const auto& divisions = DelayDivisions();
    // Filled before the callbacks are handed over, because setSyncedLength looks its note lengths
    // up here.
    beatTable = divisions.beats;

    kelo::ParameterList knobs;
    // With a skew of 0.5 the halfway point is about 0.51 s, so short times get the finer control.
    knobs.push_back ({ { "DelTf", "Delay Length Free", "s", { 0.01f, 2.0f, 0.0f, 0.5f }, 0.25f, {} },
                       [this] (float v) { setFreeTime (v); } });
    // The range 0 to 12 in steps of 1 offers 13 choices; it has to change together with the
    // division table.
    knobs.push_back ({ { "DelTs", "Delay Length Sync", "", { 0.0f, 12.0f, 1.0f, 1.0f }, 0.0f, choiceText (divisions.names) },
                       [this] (float v) { setSyncedLength (v); } });
    knobs.push_back ({ { "DelFb", "Delay Feedback", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 50.0f, {} },
                       [this] (float v) { setFeedback (v); } });
    knobs.push_back ({ { "DelTone", "Delay Tone", "%", { -100.0f, 100.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v) { setTone (v); } });
    knobs.push_back ({ { "DelMix", "Delay Mix", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 50.0f, {} },
                       [this] (float v) { setMix (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { "DelTm", "Delay Sync", "", { 0.0f, 1.0f, 1.0f, 1.0f }, 1.0f, {} },
                        [this] (float v) { setSync (v); } });
    others.push_back ({ { "DelMode", "Delay Ping-Pong", "", { 0.0f, 1.0f, 1.0f, 1.0f }, 0.0f, {} },
                        [this] (float v) { setMode (v); } });
    setOtherParameters (std::move (others));
}

//==============================================================================
void VDelay::setFreeTime (float seconds) noexcept
{
    // A hostile value never reaches 1 / value: it keeps the last time, the rest is held in range.
    if (! EffectHelpers::isRateSetting (seconds))
        return;
    // A length of 0.25 s is kept as 4 Hz, and the limits give 0.5 to 100 Hz. It is stored even
    // while synced, ready for when sync is turned off.
    freeRate = 1.0f / juce::jlimit (0.01f, 2.0f, seconds);
    if (! syncOn)
        applyRate (freeRate);
}

void VDelay::setSyncedLength (float index) noexcept
{
    if (! EffectHelpers::isRateSetting (index))
        return;

    // Keeps the note length, not a rate, because the rate must be worked out again whenever the
    // tempo changes.
    syncedLength = (float) beatTable[(size_t) EffectHelpers::choiceIndex (index, (int) beatTable.size())];
    if (syncOn)
        applyActiveRate();
}

void VDelay::setSync (float value) noexcept
{
    syncOn = value != 0.0f;
    applyActiveRate();
}

void VDelay::setFeedback (float percent) noexcept
{
    // A non-finite value falls back to 50 %, or 0.5, whereas the time setters keep their last
    // value.
    engine.setFeedback (juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (percent, 50.0f) * 0.01f));
}

void VDelay::setTone (float percent) noexcept
{
    const auto cutoffs = EffectHelpers::toneCutoffs (EffectHelpers::delayTone(), percent);
    engine.setLowPass (cutoffs.lowPass, toneQ);
    engine.setHighPass (cutoffs.highPass, toneQ);
}

void VDelay::setMix (float percent) noexcept
{
    engine.setMix (juce::jlimit (0.0f, 1.0f, EffectHelpers::finiteOr (percent, 50.0f) * 0.01f));
}

void VDelay::setMode (float value) noexcept
{
    // A single channel has no partner to bounce to, so it is held in mode 0 whatever the parameter
    // says.
    engine.setMode (numChannels == 1 ? 0 : EffectHelpers::choiceIndex (value, 2));
}

//==============================================================================
void VDelay::applyActiveRate() noexcept
{
    if (syncOn)
        applyRate ((float) EffectHelpers::syncedRate (tempo, (double) syncedLength));
    else
        applyRate (freeRate);
}

void VDelay::applyRate (float hz) noexcept
{
    // Written as a negated comparison so that NaN, which fails every ordering test, is turned away
    // along with zero and negative rates. The engine then keeps its current time.
    if (! (hz > 0.0f) || ! std::isfinite (hz))
        return;

    // The time becomes a read index: it stays between one sample (a shorter delay would
    // read a slot not yet written) and the line's length.
    const auto seconds = 1.0f / hz;
    // At 48 kHz, 0.25 s gives index 11999, which is within 1 to 480000, so the seconds pass on
    // unrounded. A 20 s request gives 959999, is held at 480000 and goes back as 480001 / 48000,
    // just over 10 s.
    const auto samples = (double) seconds * sampleRateHz - 1.0;
    const auto held = juce::jlimit (1.0, std::floor (sampleRateHz * lineSeconds), samples);
    const auto time = held == samples ? seconds : (float) ((held + 1.0) / sampleRateHz);

    for (int c = 0; c < numChannels; ++c)
        engine.setDelayTime (c, time);
}

void VDelay::onHostInfoChanged (const HostInfo* info)
{
    if (info == nullptr || info->bpm == tempo)
        return;
    // Zero, negative or non-finite tempos keep the last good one.
    if (! EffectHelpers::isUsableTempo (info->bpm))
        return;
    // Stored in free mode too, so a later switch to sync starts from the current tempo.
    tempo = info->bpm;
    if (syncOn)
        applyActiveRate();
}

//==============================================================================
void VDelay::reset()
{
    engine.clear();
}

void VDelay::resetOnActivation()
{
    // Despite its name, this engine call is the lighter one; the full wipe is clear, used in
    // reset.
    engine.reset();
}

void VDelay::process (juce::AudioBuffer<float>& block)
{
    // Echoes can sound while the input is silent. A clear flag left on the buffer would let later
    // AudioBuffer calls treat the block as silence.
    block.setNotClear();
    engine.process (block.getArrayOfWritePointers(), block.getNumSamples());
}

void VDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    // applyRate and setMode depend on these two values; until prepare runs they stand at two
    // channels and 44.1 kHz.
    numChannels = (int) spec.numChannels;
    sampleRateHz = spec.sampleRate;
    engine.prepare (spec);
}

void VDelay::allocateChainBuffers()
{
    engine.allocate();
}

void VDelay::freeChainBuffers()
{
    engine.release();
}
