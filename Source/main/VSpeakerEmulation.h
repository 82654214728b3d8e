#pragma once

#include "VProcessor.h"
#include "kelo/dsp/DryWetMixer.h"
#include "kelo/dsp/SpeakerEmulation.h"
#include <atomic>

/** The speaker's tone: a low shelf at 100 Hz and a high shelf at 5 kHz (at most 0.47
    of the rate, below 10.64 kHz) whose gains glide in decibels over 40 ms, and a level
    compensation that keeps the loudness roughly constant when both are raised or
    lowered. Reads its owner's two gains. */
class SpeakerToneStage
{
public:
    /** Follows the two linear gains (message thread, construction only). */
    SpeakerToneStage (const std::atomic<float>& lowGain, const std::atomic<float>& highGain);

    /** Ramps snapped to the current gains, shelves cleared (message thread, never during processing). */
    void prepare (float sampleRate);
    /** Zeroes both shelves' states (audio thread, or message thread while not processing). */
    void clear() noexcept;
    /** Both channels in place (audio thread). */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The compensation the gains ask for, 1 / mean of their square roots (audio thread). */
    float getCompensationTarget() const noexcept { return compensation.getTargetValue(); }

private:
    struct Coefficients { float b0, b1, b2, a1, a2; };
    struct Shelf
    {
        float sampleRate = 44100.0f;
        Coefficients coefficients { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
        float s1[2] {}, s2[2] {};
        juce::SmoothedValue<float> decibels { 0.0f };
        float cosW = 1.0f, sinW = 0.0f;

        void setFrequency (float radiansTimesRate) noexcept;
        inline float process (int channel, float x) noexcept
        {
            const auto& k = coefficients;
            const auto y = k.b0 * x + s1[channel];
            s1[channel] = k.b1 * x + s2[channel] - k.a1 * y;
            s2[channel] = k.b2 * x - k.a2 * y;
            return y;
        }
        void flushTinyStates() noexcept;
        void clear() noexcept;
    };

    static Coefficients lowShelf (float cosW, float sinW, float decibels) noexcept;
    static Coefficients highShelf (float cosW, float sinW, float decibels) noexcept;
    float compensationFor() const noexcept;

    Shelf low, high;
    juce::SmoothedValue<float> compensation { 1.0f };
    const std::atomic<float>& lowGain;
    const std::atomic<float>& highGain;
};

//==============================================================================
/** "Speaker": a small cabinet (room, speaker response, drive) with a make-up gain
    that follows the drive, its own tone stage and a dry path delayed by 54 samples. */
class VSpeakerEmulation : public VProcessor
{
public:
    /** Describes the four knobs (message thread, construction only). */
    VSpeakerEmulation();
    /** Destroyed with the processor (message thread). */
    ~VSpeakerEmulation() override;

    /** The dry path waits for the speaker: 54 samples at every rate (audio thread). */
    float getLatencySamples() override { return (float) latencySamples; }
    /** Cabinet, make-up, tone and mix, in place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Loads the response for the rate and sizes everything (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    /** Clears the room, the speaker, the shelves and the dry path (audio thread). */
    void clearState() override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** Mix in %, 0..100. */
    void setMix (float percent) noexcept;
    /** Drive in %, 0..100. */
    void setDrive (float percent) noexcept;
    /** Low shelf in %, -100..100. */
    void setLow (float percent) noexcept;
    /** High shelf in %, -100..100. */
    void setHigh (float percent) noexcept;

    /** Read-outs for tests and displays (audio thread). */
    float getDrive() const noexcept               { return engine.drive; }
    float getMakeUpTarget() const noexcept        { return makeUpGain.getTargetValue(); }
    float getLowGain() const noexcept             { return lowGain.load (std::memory_order_relaxed); }
    float getHighGain() const noexcept            { return highGain.load (std::memory_order_relaxed); }
    const SpeakerToneStage& getToneStage() const noexcept { return tone; }

    static constexpr int latencySamples = 54;

private:
    static float shelfGain (float percent) noexcept;

    float rate = 44100.0f;
    int blockSize = 512;
    kelo::DryWetMixer mixer { 2048 };
    std::atomic<float> mix { 0.0f };
    kelo::SpeakerEmulation engine;
    std::atomic<float> lowGain { 0.0f }, highGain { 0.0f };
    SpeakerToneStage tone { lowGain, highGain };
    juce::SmoothedValue<float> makeUpGain { 0.0f };
};
