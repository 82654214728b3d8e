#pragma once

#include "EffectHelpers.h"
#include "VProcessor.h"
#include "kelo/dsp/DryWetMixer.h"
#include "kelo/dsp/Shifter.h"
#include "kelo/dsp/SpectralStretcher.h"
#include <vector>

/** "Pitch+": a static transposition through the spectral engine, crossing over
    18 ms to the time-domain shifter while its pitch LFO is in use. Both paths and
    the dry side are lined up at a latency of 0.2 s. */
class VShifterPlus : public VProcessor
{
public:
    /** Builds the parameter lists (message thread, construction only). */
    VShifterPlus();

    /** Takes the host record and realigns a synced LFO (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Clears the time-domain engine only (audio thread). */
    void reset() override;
    /** Leaves both engines as they are: the block path clears nothing on re-activation (audio thread). */
    void resetOnActivation() override {}
    /** Clears both engines, the alignment delay and the dry path (audio thread). */
    void clearState() override;
    /** w - w / 2 + 0.1 s, w the spectral window: 0.2 s (audio thread). */
    float getLatencySamples() override;
    /** Shifts the block in place (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) override;
    /** Sizes both engines, the work arrays, the mixer and the alignment delay (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** (audio thread) */
    void setPitch (float semitones) noexcept;
    /** (audio thread) */
    void setMix (float percent) noexcept;
    /** (audio thread) */
    void setLfoDepth (float percent) noexcept;
    /** (audio thread) */
    void setFreeRate (float hz) noexcept;
    /** (audio thread) */
    void setSyncedRate (float index) noexcept;
    /** (audio thread) */
    void setSync (float on) noexcept;
    /** (audio thread) */
    void setSemitoneMode (float on) noexcept;

    /** The dry side's delay at 192 kHz: the largest latency the mixer must hold. */
    static constexpr int maximumDryDelay = 38400;
    // The spectral engine's frame and hop for the prepared rate: its latency while it is unsized too.
    int frameSamples = 0, frameInterval = 0;

    const HostInfo* hostInfo = nullptr;
    kelo::Shifter timeDomainEngine;
    kelo::SpectralStretcher spectralEngine;
    bool syncOn = false;
    float freeRate = 1.0f;
    float syncedLength = 1.0f;
    bool semitoneMode = false;
    float rawPitch = 0.0f;
    float transposeOctaves = 0.0f;
    std::function<void (float)> pitchSetter;
    juce::SmoothedValue<float> blendRamp { 0.0f };
    float mix = 0.0f;
    float pitch = 1.0f;
    kelo::DryWetMixer mixer { maximumDryDelay };
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> alignmentDelay;

protected:
    /** The spectral engine's buffers and transforms, the time-domain engine's lines (see VProcessor). */
    void allocateChainBuffers() override;
    /** (see VProcessor) */
    void freeChainBuffers() override;

private:
    void updateLfoRate() noexcept;
    void processChunk (float* const* data, int start, int n) noexcept;
    void clearEngines() noexcept;

    EffectHelpers::TempoSync lfoSync;
    std::vector<double> rateBeats;
    // Work arrays for the largest block, sized in prepare: spectral input, time-domain
    // input and spectral output for each of the two channels.
    juce::AudioBuffer<float> spectralIn, timeDomainIn, spectralOut;
};
