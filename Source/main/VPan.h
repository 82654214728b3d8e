#pragma once

#include "EffectHelpers.h"
#include "VProcessor.h"
#include "kelo/dsp/LfoShapeTable.h"
#include "kelo/dsp/Panner.h"

/** Autopan: an LFO of one of four shapes, free or synced to the host tempo, swings
    the stereo position around the centre; a negative amount swings the other way. */
class VPan : public VProcessor
{
public:
    /** Builds the shapes and the parameter lists (message thread, construction only). */
    VPan();
    /** Destroyed with the processor (message thread). */
    ~VPan() override;

    /** Stores the host record and recomputes the rate and, when synced, the phase; at a
        transport start the panner starts at that phase's position (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Recomputes the rate and snaps the amount ramp (audio thread, or message thread while not processing). */
    void reset() override;
    /** Pans the block in place; needs two channels (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Sample rate, panner glide, reset (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** Swing in -100..100 %. */
    void setAmount (float percent) noexcept;
    /** Free rate in Hz. */
    void setFreeRate (float hz) noexcept;
    /** Synced note length in beats. */
    void setSyncedLength (float beats) noexcept;
    /** Shape index 0..3. */
    void setShape (float index) noexcept;
    /** Tempo sync on or off. */
    void setSync (float on) noexcept;

    /** The LFO's rate, increment and phase (audio thread). */
    const EffectHelpers::TempoSync& getLfo() const noexcept { return lfo; }

private:
    void updateRate() noexcept { lfo.update (sampleRate); }
    /** The pan position at an LFO phase and an amount (-1..1) (audio thread). */
    float positionAt (double phase, float amount) const noexcept;

    kelo::Panner panner;
    kelo::LfoShapeTable shapes { 64 };
    // Host record, phase, increment, rate, free rate, synced length and sync switch.
    EffectHelpers::TempoSync lfo;
    int shape = 0;
    juce::SmoothedValue<float> amountRamp { 0.0f };
};
