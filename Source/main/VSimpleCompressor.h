#pragma once

#include "VProcessor.h"
#include "Source/DynamicsDetector.h"

namespace kelo
{

/** Single-band brick-wall compressor: the louder signed sample of the pair drives
    one detector, whose per-sample gains go through a tanh saturator and are mixed
    with the input. */
class SimpleCompressor
{
public:
    /** Sizes the gain buffer for the largest block and sets the detector's fixed shape
        (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Compresses the first two channels in place (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    float mix = 1.0f;
    bool saturationOn = false;
    float sampleRate = 44100.0f;
    DynamicsDetector detector;
    juce::AudioBuffer<float> gainBuffer;
    juce::SmoothedValue<float> mixRamp { 0.0f };

private:
    void processChunk (float* left, float* right, int start, int n) noexcept;
};

} // namespace kelo

/** "Comp": infinite-ratio compressor with makeup gain and a tanh stage. */
class VSimpleCompressor : public VProcessor
{
public:
    /** Builds the parameter lists (message thread, construction only). */
    VSimpleCompressor();

    /** Keeps the detector's gain state (audio thread). */
    void reset() override {}
    /** Keeps the detector's gain state (audio thread). */
    void resetOnActivation() override {}
    /** Compresses the block in place (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) override;
    /** Sizes the engine and restores its fixed shape (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** (audio thread) */
    void setMix (float percent) noexcept;
    /** (audio thread) */
    void setMakeup (float dB) noexcept;
    /** (audio thread) */
    void setAttack (float percent) noexcept;
    /** (audio thread) */
    void setRelease (float percent) noexcept;
    /** (audio thread) */
    void setThreshold (float dB) noexcept;

    kelo::SimpleCompressor engine;
};
