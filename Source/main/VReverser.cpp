/*
 * Plays the input backwards in cycles. The process loop writes each sample into a circular
 * recorder per channel; when count reaches the look-back period, the read positions jump to the
 * newest sample and walk back from there, with a fade closing before the jump and opening after
 * it. The setters turn knobs and tempo into a period, a fade length and a mix target for that
 * loop. A transport stop works in two halves: onHostInfoChanged starts the fade and raises
 * resetPending, and process empties the recorders once the fade is at zero.
 */
#include "VReverser.h"
#include "ValueGuards.h"
#include "Source/Parameters.h"

void VReverser::IntegerRamp::setTarget (int p) noexcept
{
    // A repeated target must not restart the countdown, or a ramp under way would be stretched by
    // every call.
    if (p == target)
        return;
    target = p;
    if (length > 0)
    {
        countdown = length;
        // Integer division drops the remainder; next() makes up for it by landing on target in its
        // last step. From 0 to 1000 in 300 steps, step is 3: the value climbs to 897, then jumps
        // to 1000.
        step = (p - current) / length;
    }
    else
    {
        snapTo (p);
    }
}

//==============================================================================
VReverser::VReverser()
{
    // These are steps, not samples: process takes two per sample, so a mix change is through after
    // 256 samples.
    reverserMixRamp.reset (512);

    using Range = juce::NormalisableRange<float>;
    const auto names = divisions.names;

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::RevLkBackTf, "Reverser Look Back Time Free", "s", Range (0.05f, 2.0f, 0.0f, 0.25f), 0.25f, {} },
                       [this] (float v) { setLookBackFree (v); } });
    knobs.push_back ({ { ParamIds::RevLkBackTs, "Reverser Look Back Time Sync", "", Range (0.0f, 8.0f, 1.0f, 1.0f), 0.0f,
                         EffectHelpers::choiceText (names) },
                       [this] (float v) { setLookBackSync (v); } });
    knobs.push_back ({ { ParamIds::VerSmth, "Reverser Smoothing", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 30.0f, {} },
                       [this] (float v) { setSmoothing (v); } });
    knobs.push_back ({ { ParamIds::VerMix, "Reverser Mix", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 50.0f, {} },
                       [this] (float v) { setMix (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    // The texts follow the choice order of setPlaybackSpeed: 0 is double, 1 is half and 2 is
    // normal speed.
    others.push_back ({ { ParamIds::VerPitch, "Reverser Playback Speed", "", Range (0.0f, 2.0f, 1.0f, 1.0f), 1.0f,
                          [] (float v, int) { return v == 0.0f ? juce::String ("2") : v == 1.0f ? juce::String ("0.5") : juce::String ("1"); } },
                        [this] (float v) { setPlaybackSpeed (v); } });
    others.push_back ({ { ParamIds::RevTm, "Reverser Look Back Time Sync", "", Range (0.0f, 1.0f, 1.0f, 1.0f), 1.0f, {} },
                        [this] (float v) { setSync (v); } });
    setOtherParameters (std::move (others));
}

VReverser::~VReverser() = default;

//==============================================================================
void VReverser::applyRate (double hz) noexcept
{
    // A tempo of 0 or a broken one gives no usable rate: the period stays as it is.
    if (! (std::isfinite (hz) && hz > 0.0))
        return;

    // Held in double before it becomes an int: 0.05 s up to the recorders' length.
    const auto shortest = (double) 0.05f * rate;
    // A rate too small for a float becomes 0 here and its period infinite, which the next line
    // turns into capacity. At 44.1 kHz, 2 Hz gives 22050 samples.
    auto samples = (double) (1.0f / (float) hz) * rate;
    samples = std::isfinite (samples) ? juce::jmin (samples, (double) capacity) : (double) capacity;
    const auto p = shortest > (double) (int) samples ? (int) shortest : (int) samples;

    lookBackTarget = p;
    lookBack.setTarget (p);
}

void VReverser::applyCurrentRate() noexcept
{
    // Beats per minute over beats times 60 gives cycles per second: 120 bpm with a length of 1
    // beat is 2 Hz.
    applyRate (syncOn ? tempo / ((double) syncedLength * 60.0) : (double) freeRate);
}

int VReverser::fadeSteps() const noexcept
{
    // The fade never outlasts the longest period.
    return (int) juce::jlimit (0.0, (double) capacity, std::floor ((double) smoothing * rate));
}

// Leaves the fade alone, so a caller that needs silence must see to it. With count at 0 a whole
// period passes before the next jump.
void VReverser::clearRecorders() noexcept
{
    for (auto& r : recorders)
    {
        r.clear();
        r.readIndex = r.writeIndex = 0;
    }
    count = 0;
    // Half speed moves on every second sample from the cycle's start, whatever ran before.
    halfSpeedToggles = { false, false };
}

//==============================================================================
void VReverser::setLookBackFree (float seconds) noexcept
{
    if (! EffectHelpers::isRateSetting (seconds))
        return;

    // Stored as a rate, so 0.25 s becomes 4 Hz. It is kept while sync is on too, and setSync
    // applies it when sync goes off.
    freeRate = 1.0f / juce::jlimit (0.05f, 2.0f, seconds);
    if (! syncOn)
        applyRate (freeRate);
}

void VReverser::setLookBackSync (float index) noexcept
{
    if (! EffectHelpers::isRateSetting (index))
        return;

    syncedLength = (float) divisions.beatsAt (index);
    if (syncOn)
        applyRate (tempo / ((double) syncedLength * 60.0));
}

void VReverser::setSmoothing (float percent) noexcept
{
    smoothingPercent = ValueGuards::held (percent, 0.0f, 100.0f, 30.0f);
    updateSmoothing();
}

void VReverser::updateSmoothing() noexcept
{
    // Maps 0..100 % to 0.01..1, then divides by 0.3 times the tempo, with a floor of 0.015 s. At
    // 120 bpm, 100 % gives 1 / 36, about 0.028 s, while 30 % would give 0.0085 s and is raised to
    // 0.015 s.
    const auto numerator = smoothingPercent * 0.99f / 100.0f + 0.01f;
    smoothing = (float) juce::jmax (0.015, (double) numerator / (tempo * (double) 0.3f));
}

void VReverser::setMix (float percent) noexcept
{
    reverserMixRamp.setTargetValue (ValueGuards::held (percent, 0.0f, 100.0f, 50.0f) * 0.01f);
}

void VReverser::setPlaybackSpeed (float choice) noexcept
{
    if (choice == 0.0f)
        speedMode = 2;
    else if (choice == 1.0f)
        speedMode = 1;
    else if (choice == 2.0f)
        speedMode = 0;
}

void VReverser::setSync (float on) noexcept
{
    syncOn = on != 0.0f;
    applyCurrentRate();
}

//==============================================================================
void VReverser::onHostInfoChanged (const HostInfo* info)
{
    if (info == nullptr)
        return;

    // Only a usable tempo is kept; the period and the smoothing stay on the last one.
    // The smoothing follows a new tempo as the setter would: set before or after the
    // host first told the tempo (a restore, a first block), it comes out the same.
    if (EffectHelpers::isUsableTempo (info->bpm) && info->bpm != tempo)
    {
        tempo = info->bpm;
        if (syncOn)
            applyRate (tempo / ((double) syncedLength * 60.0));
        updateSmoothing();
    }

    playing = info->isPlaying;
    if (! playing)
    {
        // Remembered so that the next start is told apart from further calls during playback,
        // which must not restart the cycle.
        wasStopped = true;
        fadeRamp.setTargetValue (0.0f);
        resetPending = true;
    }
    else if (wasStopped)
    {
        // The cycle starts from the transport start alone: silent, as a jump while the
        // transport stood may have opened the fade again.
        wasStopped = resetPending = false;
        clearRecorders();
        lookBack.snapTo (lookBackTarget);
        fadeRamp.setCurrentAndTargetValue (0.0f);
    }
}

void VReverser::reset()
{
    clearRecorders();
    // Ends a period glide at once, so the fresh cycle runs at its final length. The fade and mix
    // ramps keep their state.
    lookBack.snapTo (lookBack.target);
}

void VReverser::prepare (const juce::dsp::ProcessSpec& spec)
{
    channelCount = (int) spec.numChannels;
    rate = spec.sampleRate;

    // Needs the new rate set above, since fadeSteps turns seconds into samples with it.
    fadeRamp.reset (fadeSteps());
    lookBack.length = kelo::rampSteps (rate, 0.05f);
    lookBack.snapTo (lookBackTarget);
    // The recorders are allocated and released together, so the first one stands for both.
    if (holdsChainBuffers() && recorders[0].data.empty())
        allocateChainBuffers();
    clearRecorders();
}

void VReverser::process (juce::AudioBuffer<float>& block)
{
    const auto numSamples = block.getNumSamples();
    const auto numChannels = juce::jmin (2, block.getNumChannels());
    auto* const* channels = block.getArrayOfWritePointers();
    const auto fadeOutLength = (double) smoothing * rate;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int j = 0; j < numChannels; ++j)
        {
            auto& r = recorders[(size_t) j];
            // Written before the read below, so the newest sample a jump can reach is the current
            // one.
            r.data[(size_t) r.writeIndex] = channels[j][i];
            if (++r.writeIndex == r.size)
                r.writeIndex = 0;
        }

        const auto c = lookBack.next();
        if (count >= c)
        {
            count = 0;
            // The write index already points past the newest sample, so that sample lies one
            // behind it, or at the end of the ring when the index has just wrapped.
            for (auto& r : recorders)
                r.readIndex = r.writeIndex == 0 ? r.size - 1 : r.writeIndex - 1;
            if (! juce::approximatelyEqual (fadeRamp.getTargetValue(), 1.0f))
                fadeRamp.setTargetValue (1.0f);
        }
        else if ((double) count >= (double) c - fadeOutLength && ! juce::approximatelyEqual (fadeRamp.getTargetValue(), 0.0f))
        {
            // Starts the fade early enough to be closed at the jump: with a period of 22050 and a
            // fade of 661.5 samples it begins at count 21389.
            fadeRamp.setTargetValue (0.0f);
        }

        for (int j = 0; j < numChannels; ++j)
        {
            auto& r = recorders[(size_t) j];
            r.read (readSample);

            auto back = speedMode == 2 ? 2 : 1;
            if (speedMode == 1)
            {
                // Alternates between staying and stepping back, so each recorded sample is read
                // twice. Each channel has its own toggle, which keeps the two in step.
                back = halfSpeedToggles[(size_t) j] ? 1 : 0;
                halfSpeedToggles[(size_t) j] = ! halfSpeedToggles[(size_t) j];
            }
            r.readIndex -= back;
            // One addition is enough, as a step is never longer than 2.
            if (r.readIndex < 0)
                r.readIndex += r.size;

            // The ramp advances once per channel, so with two channels a fade of 1000 steps is
            // over after 500 samples.
            const auto f = fadeRamp.getNextValue();
            channels[j][i] = f * readSample * wetGain + channels[j][i] * dryGain;
        }

        ++count;

        // Taken after the output is written, so these gains apply from the next sample on.
        wetGain = reverserMixRamp.getNextValue();
        dryGain = 1.0f - wetGain;
        reverserMixRamp.getNextValue();

        // While nobody hears the reversed signal a new fade length can take over.
        if (fadeRamp.getCurrentValue() == 0.0f)
        {
            // Setting the length also snaps the ramp to its target, which would click at any other
            // level than silence.
            fadeRamp.reset (fadeSteps());
            if (resetPending)
            {
                // Second half of a transport stop: the recorders are emptied here, after the fade,
                // so the reversed sound is not cut off.
                clearRecorders();
                lookBack.snapTo (lookBackTarget);
                resetPending = false;
            }
        }
    }
}

void VReverser::allocateChainBuffers()
{
    // process writes into the recorders without checking for storage, so this must have run before
    // it.
    for (auto& r : recorders)
        r.allocate();
}

void VReverser::freeChainBuffers()
{
    for (auto& r : recorders)
        r.release();
}
