#pragma once

#include "EffectHelpers.h"
#include "VProcessor.h"
#include "kelo/dsp/Pump.h"

/** Pump: a gain curve that dips and recovers once per note value of the host tempo;
    the shape morphs between two curves and then skews the second, the smoothing
    rounds the gain and the amount sets the depth. It has no free rate. */
class VPump : public VProcessor
{
public:
    /** Builds the curves and the parameter lists (message thread, construction only). */
    VPump();
    /** Destroyed with the processor (message thread). */
    ~VPump() override;

    /** Stores the host record and realigns the pump to the tempo and position; at a
        transport start its smoothing starts at that position (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Snaps the ramps and clears the smoothing; keeps the phase (audio thread, or message thread while not processing). */
    void reset() override;
    /** Applies the pump gain to every channel in place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Engine rate, reset (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** Depth in 0..100 %. */
    void setAmount (float percent) noexcept;
    /** 0..80 % morphs the curves, 80..100 % skews the second one. */
    void setShape (float percent) noexcept;
    /** 0..100 %: smoothing from 10 us to 0.5 s. */
    void setSmoothing (float percent) noexcept;
    /** The note value's length in beats. */
    void setSyncedLength (float beats) noexcept;

    /** The gain engine (audio thread). */
    const kelo::Pump& getEngine() const noexcept { return engine; }

private:
    void updateRate() noexcept;

    kelo::Pump engine;
    // The host record (`host`), the synced length (`beats`) and the last good tempo.
    EffectHelpers::TempoSync timing;
};
