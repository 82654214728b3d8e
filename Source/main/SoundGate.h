#pragma once

#include "EffectHelpers.h"

/** The level path of an effect that makes sound of its own (noise, oscillator): a 0/1
    ramp follows the host's play state, an attack-release envelope bent by a curve follows
    the chain's activity, and a linear gain ramp carries the gain knob. */
struct SoundGate
{
    /** Ramps at 1 with 500 steps, the envelope at its constructed times (message thread, construction only). */
    explicit SoundGate (float curve);

    /** Play and gain ramps at 0; envelope 50 ms attack, 10 ms release at the rate
        (message thread, never during processing). */
    void prepare (double sampleRate);
    /** Ramps of 15 ms snapped to their targets; envelope idle at 0 (audio thread, or message
        thread while not processing). */
    void reset (double sampleRate);
    /** Follows the play state and starts or releases the envelope with the chain (audio thread). */
    void hostChanged (const HostInfo& info) noexcept;
    /** The gain knob in dB, held in -60..6; not finite is ignored (audio thread). */
    void setGainDecibels (float dB) noexcept;

    /** The envelope's next value through the curve (audio thread). */
    float nextShapedEnvelope() noexcept
    {
        const auto e = envelope.getNextSample();
        return (envelopeCurve + 1.0f) * e / (envelopeCurve * e + 1.0f);
    }

    juce::SmoothedValue<float> playRamp { 1.0f };
    juce::SmoothedValue<float> gainRamp { 1.0f };
    juce::ADSR envelope;
    const float envelopeCurve;
};
