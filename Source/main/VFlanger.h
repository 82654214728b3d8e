#pragma once

#include "EffectHelpers.h"
#include "VProcessor.h"
#include "kelo/dsp/Flanger.h"

/** Flanger: a sine, free or synced to the host tempo, sweeps a 0.6 to 10 ms delay
    with high-passed feedback; at the bottom of the free rate ("OFF") the LFO stops
    and the depth sets a fixed delay. */
class VFlanger : public VProcessor
{
public:
    /** Builds the parameter lists (message thread, construction only). */
    VFlanger();
    /** Destroyed with the processor (message thread). */
    ~VFlanger() override;

    /** Stores the host record and recomputes the rate and, when synced, the phase (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Clears the line and the filter and snaps depth and feedback; the phase runs on
        (audio thread, or message thread while not processing). */
    void reset() override;
    /** Runs the flanger on the block in place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Sizes the line for the sample rate (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** Free rate in Hz; the bottom of the range stops the LFO. */
    void setFreeRate (float hz) noexcept;
    /** Synced note length in beats. */
    void setSyncedLength (float beats) noexcept;
    /** Depth in percent. */
    void setDepth (float percent) noexcept;
    /** Feedback in percent. */
    void setFeedback (float percent) noexcept;
    /** Wet share in percent. */
    void setMix (float percent) noexcept;
    /** Tempo sync on or off. */
    void setSync (float on) noexcept;

    /** The engine, for displays and tests (audio thread). */
    const kelo::Flanger& getEngine() const noexcept { return engine; }

    static constexpr float minFreeRate = 0.09f, maxFreeRate = 10.0f;

private:
    void updateRate() noexcept;

    // Host record, sync switch, free rate (-1 is "OFF"), synced length and the last good tempo;
    // the engine keeps the LFO's rate, increment and phase.
    EffectHelpers::TempoSync tempo;
    kelo::Flanger engine;
};
