#pragma once

#include "VProcessor.h"
#include "kelo/dsp/Distortion.h"

/** Tone pair, drive into one of five curves at four times the rate, level
    compensation, and a mix against the dry signal delayed by the oversampling. */
class VDistortion : public VProcessor
{
public:
    /** Builds the four parameters (message thread, construction only). */
    VDistortion();

    /** Clears oversamplers and mixer (audio thread, or message thread while not processing). */
    void reset() override;
    /** Resets the tone filters and snaps the gain ramps; oversamplers and mixer keep their state (audio thread). */
    void resetOnActivation() override;
    /** Clears the oversamplers, the tone filters and the dry path (audio thread). */
    void clearState() override;
    /** The oversampling latency in samples (audio thread). */
    float getLatencySamples() override;
    /** In place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Filters, oversamplers and mixer for the new rate, block size and channels (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Tone in -100..100 % (audio thread). */
    void setTone (float percent) noexcept;
    /** Drive in dB (audio thread). */
    void setDrive (float decibels) noexcept;
    /** Mix in percent (audio thread). */
    void setMix (float percent) noexcept;
    /** Curve index (audio thread). */
    void setType (float value) noexcept;

private:
    kelo::Distortion engine;
    float drive = 0.0f;
};
