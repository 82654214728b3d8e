#pragma once

#include "VProcessor.h"
#include "kelo/dsp/Panner.h"
#include "kelo/dsp/SmoothedGain.h"
#include <array>
#include <atomic>
#include <vector>

/** Gain in decibels and an equal-power pan, with eight spectral band levels of
    the signal after the gain for the editor's meter. */
class VUtility : public VProcessor
{
public:
    static constexpr int bandCount = 8;

    /** Unity gain, centre (message thread, construction only). */
    VUtility();
    /** Destroyed with the processor (message thread). */
    ~VUtility() override;

    /** Snaps the gain, the pan and the level ramps; the published levels stay (audio thread, or the preparing thread). */
    void reset() override;
    /** Gain, meter, pan (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) override;
    /** Sizes the meter's scratch and sets the gain to unity (preparing thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** The eight published band levels, lowest first, each 0..1 over -100..+39 dB;
        a copy may mix two consecutive blocks (any thread). */
    std::vector<float> getBandLevels() const;
    /** One band's published level (any thread). */
    float getBandLevel (int band) const noexcept;

    kelo::SmoothedGain gain { 500 };
    kelo::Panner panner;

private:
    void measure (const juce::AudioBuffer<float>& buffer) noexcept;

    static constexpr int fftOrder = 8; // floor (log2 (384)): 256 points
    static constexpr int fftSize = 1 << fftOrder;

    // Audio thread only.
    std::array<float, bandCount> rawBandLevels {};
    std::array<juce::SmoothedValue<float>, bandCount> levelRamps;
    // Written by the audio thread, read by the editor's timer.
    std::array<std::atomic<float>, bandCount> bandLevels {};
    float levelDecaySeconds = 0.1f;

    juce::dsp::FFT fft { fftOrder };
    std::array<float, 2 * fftSize> fftData {};
};
