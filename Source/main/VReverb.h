#pragma once

#include "VProcessor.h"
#include "kelo/dsp/Reverb.h"
#include <atomic>

/** Algorithmic reverb. A new room size is never applied under a running tail: the
    reverb fades out on the base's wet ramp, the empty network takes the size over
    10 ms and the reverb fades back in. */
class VReverb : public VProcessor
{
public:
    /** Smallest room in seconds; the network is never sized below it. */
    static constexpr float minimumSize = 0.005f;

    /** Engine unprepared, no size change waiting (message thread, construction only). */
    VReverb();
    /** Destroyed with the processor (message thread). */
    ~VReverb() override;

    /** Silences the network and snaps the engine's ramps (audio thread, or the preparing thread). */
    void reset() override;
    /** Snaps the engine's ramps; a ringing tail goes on (audio thread). */
    void resetOnActivation() override;
    /** Both channels in place (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) override;
    /** Sizes the network for the largest room the size knob reaches (preparing thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** A new room size in seconds, applied at the next silent point; the latest wins (any thread). */
    void requestSize (float seconds) noexcept;
    /** A size is waiting for the fade (audio thread). */
    bool isSizeChangePending() const noexcept { return sizeRequests.load (std::memory_order_acquire) != sizeRequestsTaken; }

    kelo::Reverb engine;
    juce::SmoothedValue<float> sizeRamp { 0.0f };

protected:
    /** The network's lines (see VProcessor). */
    void allocateChainBuffers() override;
    /** (see VProcessor) */
    void freeChainBuffers() override;

private:
    /** Steps the fade around a waiting size change by one sample (audio thread). */
    void stepSizeChange() noexcept;

    // The setter stores the size, then counts the request; the audio thread takes the
    // count before the size, so a request that lands in between is taken next time.
    std::atomic<float> pendingSize { 0.0f };
    std::atomic<unsigned> sizeRequests { 0 };
    unsigned sizeRequestsTaken = 0;
};
