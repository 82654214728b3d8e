#pragma once

#include "EffectHelpers.h"
#include "VProcessor.h"
#include "kelo/dsp/DryWetMixer.h"
#include "kelo/dsp/Shifter.h"

/** "Pitch": a time-domain pitch shift of up to two octaves either way with a sine
    vibrato, free or tempo-synced, mixed with the input delayed by the shifter's
    latency. With no shift and no vibrato the shifted path fades out. */
class VShifter : public VProcessor
{
public:
    /** Builds the parameter lists (message thread, construction only). */
    VShifter();
    /** Destroyed with the processor (message thread). */
    ~VShifter() override;

    /** Keeps the transport record and re-derives the vibrato rate and phase (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** A transport stop fades the shifter out, clears it and fades it in (audio thread). */
    void onBlockHostInfo (const HostInfo* info) override;
    /** Clears the shifter (audio thread, or message thread while not processing). */
    void reset() override;
    /** As reset (audio thread). */
    void resetOnActivation() override;
    /** Clears the engine and the dry path (audio thread). */
    void clearState() override;
    /** Half the shifter's window, in whole samples (audio thread). */
    float getLatencySamples() override;
    /** Shifts and mixes the block in place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Sizes the shifter and the dry delay (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Pitch in semitones, or in 24ths of a semitone in semitone mode (audio thread). */
    void setPitch (float value) noexcept;
    /** Mix in % (audio thread). */
    void setMix (float percent) noexcept;
    /** Vibrato depth in %, 100 % is 7 semitones (audio thread). */
    void setLfoDepth (float percent) noexcept;
    /** Free vibrato rate in Hz (audio thread). */
    void setFreeRate (float hz) noexcept;
    /** Synced vibrato note length in beats, from the rate divisions (audio thread). */
    void setSyncedLength (float beats) noexcept;
    /** Tempo sync on or off (audio thread). */
    void setSync (float on) noexcept;
    /** Narrows the pitch knob to one semitone and re-applies it (audio thread, or message thread while not processing). */
    void setSemitoneMode (float on) noexcept;

    /** Vibrato rate and phase: synced when sync is on and a host is known (a tempo that is
        not usable keeps the last good one), else free (audio thread). */
    void updateRate() noexcept;

    // sync, free rate, synced length, host record and the last good tempo.
    EffectHelpers::TempoSync tempo;
    kelo::Shifter engine;
    bool semitoneMode = false;
    float rawPitch = 0.0f;
    float mix = 0.0f;
    float pitch = 1.0f;   // semitones, after the semitone-mode scaling
    float lfoDepth = 0.0f; // semitones
    std::function<void (float)> pitchSetter;
    kelo::DryWetMixer mixer { minimumDryDelay };

    static constexpr int minimumDryDelay = 5000;
    static constexpr float windowSeconds = 0.09f;

protected:
    /** The shifter's delay line and search ring (see VProcessor). */
    void allocateChainBuffers() override;
    /** (see VProcessor) */
    void freeChainBuffers() override;
};
