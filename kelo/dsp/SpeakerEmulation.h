#pragma once

#include <juce_dsp/juce_dsp.h>

#include "kelo/dsp/DryWetMixer.h"
#include "kelo/dsp/PartitionedConvolution.h"

#include <atomic>

namespace kelo
{

/** Makes a signal sound as if played through a small speaker: a tiny room, a
    convolution with a short speaker impulse response chosen by sample rate, a
    fixed make-up gain and a tanh drive stage with level compensation, blended
    with the room signal.

    Owned by value; prepare on the message thread (or wherever the owner prepares),
    process on the audio thread. The response is ready when prepare returns: it is
    decoded, resampled and transformed on the preparing thread, once per rate and block
    size in the process, and shared by every instance. */
class SpeakerEmulation
{
public:
    /** One embedded response: a mono 32-bit float WAV file in memory. */
    struct ImpulseResponse
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    /** The room set up, nothing loaded (message thread, never during processing). */
    SpeakerEmulation();
    /** Destroyed with its effect (message thread). */
    ~SpeakerEmulation();

    /** The response for a sample rate: 48000, 88200 and 96000 Hz have their own,
        rates above 96000 Hz the 192000 Hz one, every other rate the 44100 Hz one (any thread). */
    static ImpulseResponse getImpulseResponse (double sampleRate) noexcept;

    /** The rate's response as the convolution uses it, transformed for a block size: made
        on the first call for that rate and block size and shared with every later caller
        until the last one lets go. Allocates then (any thread but the audio thread). */
    static std::shared_ptr<const PartitionedConvolution::Partitions> getPartitions (double sampleRate, int blockSize);

    /** Chooses the response and prepares the convolution with it, the room and the mixers;
        a rate that is not positive and finite is ignored. Allocates (message thread, never
        during processing). */
    void prepare (double sampleRate, int blockSize);

    /** In place; one or two channels get the room, every channel the speaker (audio thread). */
    void process (juce::dsp::AudioBlock<float>& block) noexcept;
    /** Silences the room, the convolution and the mixer's dry path (audio thread). */
    void clear() noexcept;

    /** Length in samples of the response the convolution is using, 0 before prepare (audio thread). */
    int getLoadedImpulseLength() const noexcept { return convolution.getResponseLength(); }

    /** Wet share of the internal mixer, 0..1; nothing in the program changes it from 1 (any thread). */
    std::atomic<float> mix { 1.0f };

    /** Written by the owner: 1 + 23 x its mapped drive parameter, so 1..24 (audio thread). */
    float drive = 1.0f;

    juce::SmoothedValue<float> mixRamp { 1.0f };
    juce::SmoothedValue<float> driveRamp { 1.0f };
    juce::SmoothedValue<float> compensationRamp { 1.0f };

private:
    juce::Reverb room;
    juce::Reverb::Parameters roomParameters;
    DryWetMixer mixer { maximumMixerLatency };
    PartitionedConvolution convolution;
    double sampleRate = 44100.0;
    bool prepared = false;

    static constexpr int maximumMixerLatency = 2048;
};

} // namespace kelo
