/*
 * Holds three levels for a sound source: hostChanged() steers the play ramp and the envelope,
 * setGainDecibels() the gain ramp, and they advance as their owner reads them.
 */
#include "SoundGate.h"

SoundGate::SoundGate (float curve) : envelopeCurve (curve)
{
    playRamp.reset (500);
    gainRamp.reset (500);
    envelope.setParameters ({ 0.1f, 0.1f, 1.0f, 0.1f });
}

void SoundGate::prepare (double sampleRate)
{
    playRamp.setCurrentAndTargetValue (0.0f);
    gainRamp.setCurrentAndTargetValue (0.0f);
    // setParameters() computes the envelope's slopes from the sample rate, so the rate must be set
    // first.
    envelope.setSampleRate (sampleRate);
    envelope.setParameters ({ 0.05f, 0.0f, 1.0f, 0.01f });
}

void SoundGate::reset (double sampleRate)
{
    const auto steps = (int) (sampleRate * 0.015);
    gainRamp.reset (steps);
    playRamp.reset (steps);
    envelope.reset();
}

void SoundGate::hostChanged (const HostInfo& info) noexcept
{
    playRamp.setTargetValue (info.isPlaying ? 1.0f : 0.0f);

    if (info.fxActiveChanged)
    {
        if (info.fxActive)
        {
            envelope.reset();
            envelope.noteOn();
        }
        else
        {
            envelope.noteOff();
        }
    }
    else if (info.fxActive && ! envelope.isActive())
    {
        // An envelope left idle by reset() while the chain stays active would otherwise remain at
        // 0, as no change arrives to start it.
        envelope.noteOn();
    }
}

void SoundGate::setGainDecibels (float dB) noexcept
{
    if (std::isfinite (dB))
        gainRamp.setTargetValue (EffectHelpers::decibelsToGain (juce::jlimit (-60.0f, 6.0f, dB)));
}
