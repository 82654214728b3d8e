#pragma once

#include "VProcessor.h"
#include "kelo/dsp/DryWetMixer.h"
#include "kelo/dsp/Shifter.h"
#include "kelo/dsp/Warp.h"

/** "Warp": records the input into a 60 s buffer and replays it at 0.01 to 2 times
    the speed, with a shifter that can move the pitch back. Near speed 1 only the
    dry signal passes; the processor holds it while the global amount is low. */
class VWarp : public VProcessor
{
public:
    /** Builds the parameter lists and the fade-out callbacks (message thread, construction only). */
    VWarp();

    /** Takes the play state and whether it just changed (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Keeps the recording and the heads (audio thread). */
    void reset() override {}
    /** Silences the recording, the stretch shifter and the dry path (audio thread). */
    void clearState() override;
    /** Replaces the block with the replay, mixed with the input (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) override;
    /** Sizes the recording while the chain buffers are held, prepares the shifter and mixer (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** (audio thread) */
    void setSpeed (float value) noexcept;
    /** (audio thread) */
    void setMix (float percent) noexcept;
    /** (audio thread) */
    void setCompensation (float percent) noexcept;

    /** Written by the processor from the global amount: the warp is held (audio thread). */
    bool held = false;
    bool done = true;
    kelo::Warp engine;
    kelo::Shifter compensationShifter;
    float compensation = 1.0f;
    kelo::DryWetMixer mixer;
    bool playState = false;
    bool transportChanged = false;
    juce::SmoothedValue<float> speedGate { 0.0f };
    /** Aimed at 0 or 1 by the processor from the global amount (audio thread). */
    juce::SmoothedValue<float> holdRamp { 0.0f };
    float minimumSpeed = 0.01f;
    float mix = 1.0f;
    float speed = 1.0f;

protected:
    /** The 60 s capture and the compensation shifter's lines (see VProcessor). */
    void allocateChainBuffers() override;
    /** (see VProcessor) */
    void freeChainBuffers() override;

private:
    void updateCompensationPitch() noexcept;
    void rewind() noexcept;
};
