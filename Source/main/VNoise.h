#pragma once

#include "SoundGate.h"
#include "VProcessor.h"
#include "kelo/dsp/MultiChannelFilter.h"
#include "kelo/dsp/NoiseGenerator.h"

/** Noise: white noise through a resonant multimode filter, added identically to every
    channel while the host plays and the chain is active. */
class VNoise : public VProcessor
{
public:
    /** Seeds the noise from the clock and builds the parameter lists (message thread, construction only). */
    VNoise();
    /** Destroyed with the processor (message thread). */
    ~VNoise() override;

    /** Follows the play state and the chain's activity; keeps no pointer (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Clears the filter, snaps the ramps, idles the envelope (audio thread, or message thread while not processing). */
    void reset() override;
    /** Adds the filtered noise to every channel (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** One low-pass filter, silent ramps, envelope times (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** Gain in -60..6 dB. */
    void setGain (float dB) noexcept { gate.setGainDecibels (dB); }
    /** Filter cutoff in 20..22000 Hz. */
    void setCutoff (float hz) noexcept;
    /** Filter Q in 0.1..10. */
    void setResonance (float q) noexcept;
    /** Filter type 0..3 (low-pass, high-pass, band-pass, notch), applied at the next block. */
    void setFilterType (float index) noexcept;

    /** Restarts the noise sequence, so tests can repeat a run (audio thread). */
    void setSeed (uint32_t seed) noexcept { noise.setSeed (seed); }
    /** The filter (audio thread). */
    kelo::MultiChannelFilter& getFilter() noexcept { return filter; }

private:
    double effectSampleRate = 48000.0;
    kelo::NoiseGenerator noise;
    kelo::MultiChannelFilter filter;
    SoundGate gate { -0.863636374f };
    int filterType = kelo::BandPass;
    bool typePending = false;
};
