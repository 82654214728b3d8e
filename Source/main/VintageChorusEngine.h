#pragma once

#include <JuceHeader.h>
#include <array>
#include <vector>

/** The analog chorus: two short modulated delays per channel with triangle LFOs,
    summed, cleared of DC, darkened and crossfaded with the input, then a mid/side
    width stage. Setters write plain fields; process moves its ramps toward them. */
class VintageChorusEngine
{
public:
    /** One modulated delay with its own triangle LFO, allpass interpolation and output
        low-pass. The engine steps all four together (see process). */
    struct Voice
    {
        /** A 14 ms line for the rate, LFO starting at startValue (message thread, never during processing). */
        void create (float sampleRate, float rateHz, float startValue);
        /** Silences the line; the LFO and filter states run on (audio thread). */
        void clearLine() noexcept;

        std::vector<float> buffer;
        int size = 0;
        int writePosition = 0;
        float output = 0.0f;
        float sampleRate = 44100.0f;
        float baseDelay = 7.0f;
        float maxDelay = 0.0f;
        float lfoRate = 1.0f;
        float lfoValue = 1.0f;
        float lfoStep = 0.0f;
        float lfoDirection = 1.0f;
        float interpolatorState = 0.0f;
        float lowPassState = 0.0f;
    };

    /** Voices for 44.1 kHz (message thread, construction only). */
    VintageChorusEngine();

    /** New voices for the rate, ramps of 0.12 s snapped, every filter state at 0 (message
        thread, never during processing). */
    void prepare (double sampleRate);
    /** Silences the voices' lines; their LFOs and filter states, the DC blockers, the
        low-passes and the ramps run on (audio thread, or message thread while not processing). */
    void reset() noexcept;
    /** Silences the lines and sets every filter state to 0, for a state that may hold what
        is not finite (audio thread, or message thread while not processing). */
    void clear() noexcept;

    /** LFO rate of the first pair in Hz; the second runs 1.2 times faster (audio thread). */
    void setRate (float hz) noexcept;

    /** The chorus and the width stage over a stereo block, in place; left untouched while
        the mix has faded to 0 (audio thread). */
    void process (float* left, float* right, int numSamples) noexcept;

    float mix = 0.0f;    // wet share 0..1
    float depth = 1.0f;  // gain of the second voice pair, 0.1..1.2
    float width = 0.2f;  // 0.5 leaves the image as it is

    std::array<Voice, 4> voices;

    juce::SmoothedValue<float> mixRamp { 0.0f }, depthRamp { 0.0f }, widthRamp { 0.0f };

private:
    /** A one-pole high-pass that removes DC. */
    struct DcBlocker
    {
        float previousInput = 0.0f, previousOutput = 0.0f;

        inline float process (float x, float r) noexcept
        {
            const auto y = x - previousInput + r * previousOutput;
            previousInput = x;
            previousOutput = y;
            return y;
        }
    };

    void flushTinyStates() noexcept;

    // Per channel: after the first voice, after the sum, before the low-pass.
    std::array<DcBlocker, 2> afterVoice, afterSum, beforeLowPass;
    std::array<float, 2> lowPassState { 0.0f, 0.0f };
    std::array<float, 2> lowPassSetting { 0.9f, 0.9f };
};
