#pragma once

#include "VProcessor.h"
#include "kelo/dsp/Wide.h"

/** Stereo spread: narrows the image to mono or widens the band above a crossover,
    up to a doubled side with the right channel 7.5 ms late. */
class VWide : public VProcessor
{
public:
    /** Neutral width, split on (message thread, construction only). */
    VWide();
    /** Destroyed with the processor (message thread). */
    ~VWide() override;

    /** Clears the crossover and the delay line, snaps the width (audio thread, or the preparing thread). */
    void reset() override;
    /** Both channels in place (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) override;
    /** Prepares the engine for the new rate, block size and channels (preparing thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** The crossover frequency as last applied, in Hz (audio thread). */
    float getCrossover() const noexcept { return crossoverHz; }

    kelo::Wide engine;
    float storedSampleRate = 44100.0f;

private:
    /** The crossover held below the stored sample rate / 2.05 (audio thread). */
    void applyCrossover (float hz) noexcept;

    float crossoverHz = 100.0f;
};
