#pragma once

#include "VProcessor.h"
#include "kelo/dsp/DryWetMixer.h"
#include "kelo/dsp/Repeater.h"
#include <vector>

/** "Loop": while the global amount holds its gate open and the transport plays, it
    records from the moment the gate opened and repeats a short stretch of it. */
class VRepeater : public VProcessor
{
public:
    /** Builds the parameter lists (message thread, construction only). */
    VRepeater();

    /** Tempo, play state and the bar-start restart (audio thread). */
    void onBlockHostInfo (const HostInfo* info) override;
    /** The loop restarts through the gate instead (audio thread). */
    void reset() override {}
    /** Silences the recording and the dry path (audio thread). */
    void clearState() override;
    /** Replaces the block with the loop, mixed with the input (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) override;
    /** Sizes the engine and the mixer and closes the gate (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** (audio thread) */
    void setFreeLength (float percent) noexcept;
    /** (audio thread) */
    void setSyncIndex (float index) noexcept;
    /** (audio thread) */
    void setSmooth (float percent) noexcept;
    /** (audio thread) */
    void setMix (float percent) noexcept;
    /** (audio thread) */
    void setSynced (float on) noexcept;

    /** Hands the engine the current length in samples, held inside its recording (audio thread). */
    void updateLoopLength() noexcept;
    /** The length the engine is handed next, in samples (audio thread). */
    float loopLengthSamples() const noexcept;

    std::vector<double> loopBeats;
    bool playingSeen = false;
    double tempo = 120.0;
    kelo::Repeater engine;
    float freeLength = 2.0f;
    float syncedLength = 2.0f;
    size_t defaultSyncIndex = 4;
    size_t syncIndex = 4;
    bool synced = false;
    float mix = 0.0f;
    kelo::DryWetMixer mixer;
    bool playing = false;
    /** Opened and closed by the processor from the global amount (audio thread). */
    juce::SmoothedValue<float> gateRamp { 0.0f };
    juce::SmoothedValue<float> playingGain { 0.0f };
    /** One channel of the block size, sized by the processor's prepareToPlay. */
    juce::AudioBuffer<float> scratchBuffer;

protected:
    /** The 1.5 s recording (see VProcessor). */
    void allocateChainBuffers() override;
    /** (see VProcessor) */
    void freeChainBuffers() override;
};
