#pragma once

#include "VProcessor.h"
#include "kelo/dsp/DryWetMixer.h"
#include "kelo/dsp/MultiChannelFilter.h"

/** A resonant multimode filter of one (12 dB per octave) or two cascaded (24 dB)
    biquad stages, with its own mix and an automatic bypass that fades to the
    untouched input while a low-pass sits fully open at 22 kHz. */
template <int numStages>
class VFilter : public VProcessor
{
public:
    /** Builds the four parameters (message thread, construction only). */
    VFilter();

    /** Clears the filter state and snaps its glides (audio thread, or message thread while not processing). */
    void reset() override;
    /** Same as reset (audio thread). */
    void resetOnActivation() override;
    /** In place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Filters for the new rate, block size and channels, and the bypass mixer (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Cutoff in Hz (audio thread). */
    void setCutoff (float hz) noexcept;
    /** Q (audio thread). */
    void setResonance (float q) noexcept;
    /** Mix in percent (audio thread). */
    void setMix (float percent) noexcept;
    /** 0 low-pass, 1 high-pass, 2 band-pass, 3 notch; installed at the next block (audio thread). */
    void setType (float value) noexcept;

    /** The bypass mixer's proportion: 0 while bypassed (audio thread). */
    float getBypassProportion() const noexcept { return bypass.getWetMixProportion(); }

private:
    void applyBypassRule() noexcept;
    void stepMix() noexcept;

    kelo::MultiChannelFilter filter;
    // 512 steps at every rate; the processing advances it twice per sample.
    juce::SmoothedValue<float> filterMix;
    float wetGain = 0.0f, dryGain = 1.0f;
    kelo::DryWetMixer bypass { 0 };
    int filterType = 0;
    float lastCutoff = 22000.0f;
    bool typePending = false;
};

using VFilter12 = VFilter<1>;
using VFilter24 = VFilter<2>;
