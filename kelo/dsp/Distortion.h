#pragma once

#include "kelo/dsp/MultiChannelFilter.h"
#include <juce_dsp/juce_dsp.h>

namespace kelo
{

/** Waveshaping engine: a low-pass/high-pass tone pair before the drive, an
    input gain in decibels, one of eight curves applied at four times the
    sample rate, an output compensation that follows drive and curve, and a
    dry/wet mix whose dry side is delayed by the oversampling latency. One or
    two channels. */
class Distortion
{
public:
    /** Curves: 0 tanh (rational), 1 atan, 2 hard clip, 3 rectifier, 4 sine fold,
        5 quadratic soft knee, 6 cubic, 7 exponential; other values pass unchanged. */
    enum Curve
    {
        tanhCurve = 0,
        atanCurve,
        hardClip,
        rectify,
        sineFold,
        softKnee,
        cubic,
        exponential
    };

    /** Tone filters by index, as setCutoff takes them. */
    enum ToneFilter
    {
        preLowPass = 0,
        preHighPass,
        postLowPass,
        postHighPass,
        numToneFilters
    };

    /** Tanh curve, oversampling on (message thread, never during processing). */
    Distortion();

    /** Filters, oversamplers and mixer for the process spec; then reset (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears oversamplers and mixer and lines the dry delay up with the current
        latency (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Resets the tone filters; drive and compensation get 0.1 s ramps and
        snap (audio thread, or message thread while not processing). */
    void resetRamps() noexcept;

    /** The dry-path delay the oversampling adds, in samples, fractional (audio thread). */
    float getLatency() const noexcept;

    /** Input gain in dB; retargets drive and compensation (audio thread). */
    void setDrive (float decibels) noexcept;

    /** Chooses the curve and re-applies the stored drive, whose compensation depends on it (audio thread). */
    void setCurve (int newCurve) noexcept;

    /** Wet share, clamped to 0..1, gliding along the mixer's ramps (audio thread). */
    void setMix (float proportion) noexcept;

    /** Cutoff target in Hz of one tone filter on every channel; other indexes are ignored (audio thread). */
    void setCutoff (int filterIndex, float frequency) noexcept;

    /** How strongly the output compensation follows the drive; the effect uses 0.5 (audio thread). */
    void setCompensationFactor (float factor) noexcept { compensationFactor = factor; }

    /** Switches the tone pair before the drive (audio thread). */
    void setPreFiltersOn (bool on) noexcept  { preFiltersOn = on; }
    /** Switches the tone pair after the curve (audio thread). */
    void setPostFiltersOn (bool on) noexcept { postFiltersOn = on; }

    /** Switches the 4x oversampling; the next process resets, so the latency changes there (audio thread). */
    void enableOversampling (bool on) noexcept;

    /** In place on samples start .. start + numSamples - 1 of the prepared channels (audio thread). */
    void process (float* const* channels, int startSample, int numSamples) noexcept;

private:
    void applyCurve (const juce::dsp::AudioBlock<float>& block) const noexcept;

    float drive = 0.0f;
    double sampleRate = 48000.0;
    int numChannels = 2;

    juce::dsp::Oversampling<float> oversampler;
    juce::dsp::Oversampling<float> passThrough;
    bool useOversampling = true;
    bool needsReset = true;

    MultiChannelFilter toneFilters[numToneFilters];
    bool preFiltersOn = true;
    bool postFiltersOn = false;

    // Made with room for the oversampling latency: a mixer without it would
    // leave the dry side early and comb against the wet side.
    juce::dsp::DryWetMixer<float> mixer;

    juce::SmoothedValue<float> driveGain { 1.0f }, compensation { 1.0f };
    float compensationFactor = 0.5f;
    int curve = tanhCurve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Distortion)
};

} // namespace kelo
