#pragma once

#include "EffectHelpers.h"
#include "VProcessor.h"
#include "kelo/dsp/LfoShapeTable.h"

/** Tremolo: an LFO of one of four shapes, free or synced to the host tempo, lowers
    the level of every channel by up to the amount; eight one-pole stages smooth the
    gain so that even the square does not click. */
class VTremolo : public VProcessor
{
public:
    /** Builds the shapes and the parameter lists (message thread, construction only). */
    VTremolo();
    /** Destroyed with the processor (message thread). */
    ~VTremolo() override;

    /** Stores the host record and recomputes the rate and, when synced, the phase; at a
        transport start the smoothing starts at that phase's gain (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Recomputes the rate and snaps the two ramps; keeps the phase and the smoothing (audio thread,
        or message thread while not processing). */
    void reset() override;
    /** Applies the smoothed LFO gain to every channel in place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Sample rate, reset (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** Depth in -100..100 %; below 0 the shape is turned upside down. */
    void setAmount (float percent) noexcept;
    /** Free rate in Hz. */
    void setFreeRate (float hz) noexcept;
    /** Synced note length in beats; with sync on the phase glides to the new alignment. */
    void setSyncedLength (float beats) noexcept;
    /** Shape index 0..3. */
    void setShape (float index) noexcept;
    /** Tempo sync on or off. */
    void setSync (float on) noexcept;

    /** The LFO's rate, increment and phase (audio thread). */
    const EffectHelpers::TempoSync& getLfo() const noexcept { return lfo; }
    /** The gain the last sample received (audio thread). */
    float getAppliedGain() const noexcept { return stages[numStages - 1]; }

private:
    void updateRate() noexcept { lfo.update (effectSampleRate); }

    static constexpr int numStages = 8;

    kelo::LfoShapeTable shapes { 64 };
    // Host record, phase, increment, rate, free rate, synced length and sync switch.
    EffectHelpers::TempoSync lfo;
    // A real rate from the start: a setter before prepare must not divide by zero.
    double effectSampleRate = 48000.0;
    int shape = 0;
    juce::SmoothedValue<float> amountRamp { 0.0f };
    juce::SmoothedValue<float> phaseRamp { 0.0f };
    float stages[numStages] {};
    size_t lastSegment = 0; // where the spline read starts looking next block
};
