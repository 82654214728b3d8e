#pragma once

#include "EffectHelpers.h"
#include "VProcessor.h"
#include "kelo/dsp/Phaser.h"

/** "Phaser": six allpass stages swept by a sine LFO, free or tempo-synced, with
    feedback and at most an equal dry/phased blend. */
class VPhaser : public VProcessor
{
public:
    /** Builds the parameter lists (message thread, construction only). */
    VPhaser();
    /** Destroyed with the processor (message thread). */
    ~VPhaser() override;

    /** Keeps the transport record and re-derives the LFO rate and phase; at a transport
        start, when synced, the sweep starts at that phase (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Clears the stages and feedback, restarts the LFO at phase 0 (audio thread, or message thread while not processing). */
    void reset() override;
    /** As reset (audio thread). */
    void resetOnActivation() override;
    /** Phases the block in place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Sizes the engine and resets it (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Free rate in Hz; the range's start means "OFF", a standing sweep (audio thread). */
    void setFreeRate (float hz) noexcept;
    /** Synced note length in beats, from the rate divisions (audio thread). */
    void setSyncedLength (float beats) noexcept;
    /** Tempo sync on or off (audio thread). */
    void setSync (float on) noexcept;
    /** Depth in % (audio thread). */
    void setDepth (float percent) noexcept;
    /** Feedback in % (audio thread). */
    void setFeedback (float percent) noexcept;
    /** Mix in %; 100 % is an equal blend (audio thread). */
    void setMix (float percent) noexcept;

    /** LFO rate and phase from the sync state: the synced rate when sync is on and a host is
        known (a tempo that is not usable keeps the last good one), else the free rate; a rate
        that is not positive stops the LFO (audio thread). */
    void updateRate() noexcept;

    // sync, free rate (-1 is "OFF"), synced length, host record and the last good tempo.
    EffectHelpers::TempoSync tempo;
    kelo::Phaser engine;
};
