#pragma once

#include "kelo/EasyAudioProcessor.h"
#include "Parameters.h"

/** The plug-in's audio processor, one per plug-in instance. */
class Vandrel : public kelo::EasyAudioProcessor
{
public:
    Vandrel();
    ~Vandrel() override;

    const juce::String getName() const override { return Vandrel2::productName; }
    /** The host shows one program; an unnamed one fails host validation. */
    const juce::String getProgramName (int) override { return "Default"; }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Sizes every buffer for the host's block size (message thread, never during processing). */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    /** One host block (audio thread). */
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    /** The host's own bypass: the buffer passes through untouched (audio thread). */
    using juce::AudioProcessor::processBlockBypassed;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;

    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

private:
    void processSlice (juce::AudioBuffer<float>& buffer);

    bool monoInput = false;
    int preparedBlockSize = 0;
    float sampleRate = 44100.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vandrel)
};
