#pragma once

#include "VProcessor.h"
#include "kelo/dsp/RetroVerb.h"

/** Vintage-style reverb of eight modulated lines. A reset fades the output out,
    clears the engine on the audio thread and fades back in. */
class VRetroVerb : public VProcessor
{
public:
    /** Engine unprepared, output gain 0 (message thread, construction only). */
    VRetroVerb();
    /** Destroyed with the processor (message thread). */
    ~VRetroVerb() override;

    /** Aims the output at silence; process then clears the engine and fades back in (audio thread, or the preparing thread). */
    void reset() override;
    /** Clears the engine, its lines included (audio thread). */
    void clearState() override;
    /** Both channels in place (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) override;
    /** Sizes the engine; mix and decay take their next values at once (preparing thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    kelo::RetroVerb engine;
    juce::SmoothedValue<float> outputGain { 0.0f };

protected:
    /** The nine delay units' buffers (see VProcessor). */
    void allocateChainBuffers() override;
    /** (see VProcessor) */
    void freeChainBuffers() override;

private:
    /** Zeroes the engine's state: filters, and only the part of each line it can still read (audio thread). */
    void clearEngine() noexcept;
};
