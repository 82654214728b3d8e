#pragma once

#include "ModulatedParameter.h"
#include "Source/HostInfo.h"
#include "kelo/dsp/RampSteps.h"

/** Base of every effect module: the dry copy, the 8 ms on/off fade and the wet
    fade around the effect's own processing, and its two parameter lists. */
class VProcessor
{
public:
    /** Full on, no knobs (message thread, construction only). */
    VProcessor();
    /** Destroyed with the processor (message thread). */
    virtual ~VProcessor();

    /** Called when tempo, bar, play state or chain activity changed (audio thread). */
    virtual void onHostInfoChanged (const HostInfo*) {}
    /** Called before every block (audio thread). */
    virtual void onBlockHostInfo (const HostInfo*) {}
    /** Clears buffers and filters and snaps ramps (audio thread, or message thread while not processing). */
    virtual void reset() {}
    /** Called in the block in which the chain becomes active again. Default: reset(), as most
        effects want; an effect that keeps more of its state (a tail left ringing) overrides it
        (audio thread). */
    virtual void resetOnActivation() { reset(); }
    /** Called when the effect's own output was not finite: clears every state that could hold
        a NaN or inf, buffers and delay lines included, so that the effect starts afresh instead
        of staying silent for good. Default: reset(), for effects whose reset clears it all
        (audio thread). */
    virtual void clearState() { reset(); }
    /** The latency the effect adds, in samples (audio thread). */
    virtual float getLatencySamples() { return 0.0f; }
    /** Processes one block in place (audio thread). */
    virtual void process (juce::AudioBuffer<float>& block) = 0;
    /** Prepares the effect's own processing for a sample rate, block size and channel count.
        prepareProcessor calls it after setting `sampleRate` to the given rate and resetting
        `enableRamp`, so an effect does neither itself; an owner prepares an effect through
        prepareProcessor (message thread, never during processing). */
    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;

    //==============================================================================
    /** Sizes the dry copy, takes the sample rate, resets the on/off fade and prepares the
        effect (message thread, never during processing). */
    void prepareProcessor (double sampleRate, int maximumBlockSize, int numChannels);
    /** Runs the effect and crossfades its output with its input (audio thread). */
    void processWithMix (juce::AudioBuffer<float>& block);

    /** Builds the knobs and keeps the other parameters (message thread, construction only). */
    void setModulatedParameters (kelo::ParameterList& list);
    /** Keeps the parameters that are not knobs (message thread, construction only). */
    void setOtherParameters (kelo::ParameterList&& list);
    /** Hands the global amount to every knob; nothing to do when neither it nor a knob's
        settings changed since the knobs last computed their values (audio thread). */
    void setModulationAmount (float amount) noexcept;
    /** Applies the knobs' stored settings at the last amount, when any changed (audio thread, every block). */
    void updateModulatedParameters() noexcept;
    /** Sends every knob's value to its setter (audio thread, or message thread while not processing). */
    void resendModulatedParameters() noexcept;

    /** The knobs; fixed after construction (any thread). */
    juce::OwnedArray<ModulatedParameter>& getModulatedParameters() noexcept { return modulatedParameters; }
    /** The other parameters; fixed after construction (any thread). */
    kelo::ParameterList& getOtherParameters() noexcept                    { return otherParameters; }

    /** Fades the effect in or out (audio thread). */
    void setEnabled (bool on);
    /** The switch as last set (audio thread). */
    bool isEnabled() const noexcept         { return enabled; }
    /** The on/off fade is moving (audio thread). */
    bool isEnableRampActive() const noexcept { return enableRamp.isSmoothing(); }

    //==============================================================================
    // The chain buffers: the large buffers that only a running effect reads (recordings,
    // delay lines, rings). The processor makes them when the effect enters the chain and
    // frees them once it has left, so an instance pays for the effects it runs; a new
    // effect holds them, as a test or any other owner that runs it expects.
    /** The chain buffers exist (any thread; stable while the caller holds the chain's buffer lock). */
    bool holdsChainBuffers() const noexcept { return chainBuffersHeld; }
    /** Makes the chain buffers for the last prepare, silent; nothing when they exist. Allocates
        (any thread but the audio thread, never while the effect runs). */
    void acquireChainBuffers();
    /** Frees the chain buffers; nothing when there are none (any thread but the audio thread,
        never while the effect runs or can be run). */
    void releaseChainBuffers();

    std::function<void()> onFadedOut;
    juce::SmoothedValue<float> auxRamp { 1.0f };
    juce::SmoothedValue<float> mixRamp { 1.0f };
    juce::OwnedArray<ModulatedParameter> modulatedParameters;
    float modulationAmount = 0.0f;
    // Every store of a knob setting, on any thread; the audio thread keeps the count its
    // knobs last computed from, so a block in which nothing changed skips them.
    KnobChangeCount knobChanges;
    juce::uint32 appliedKnobChanges = 0;
    kelo::ParameterList otherParameters;
    bool enabled = true;
    juce::AudioBuffer<float> dryBuffer;
    juce::SmoothedValue<float> enableRamp { 1.0f };
    double sampleRate = 44100.0;

protected:
    /** Sizes and silences the chain buffers for the effect's last prepare; prepare calls it
        while they are held, acquireChainBuffers when they are made. Only buffer memory may
        change here: setters run meanwhile on the audio thread (see acquireChainBuffers). */
    virtual void allocateChainBuffers() {}
    /** Frees the chain buffers (see releaseChainBuffers). */
    virtual void freeChainBuffers() {}

private:
    /** The on/off fade: 8 ms at the base's sample rate, snapped (message thread, never during processing). */
    void resetEnableRamp();

    bool chainBuffersHeld = true;
};
