#pragma once

#include "kelo/dsp/TessolinLfo.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <memory>
#include <vector>

namespace kelo
{

/** Single-precision reverb of eight slowly modulated delay lines in a common feedback
    loop, fed from the left input through a band-limiting filter pair and a short
    pre-delay; the even lines feed the left output, the odd lines the right one. Each
    line's delay follows its own triangle LFO. Values below 1e-25 are flushed to zero
    in every recursive state, so silence never decays into denormals.

    The owner drives the ramps, the delay units and jumpNext directly: after prepare it
    gives the ramps their lengths, sets jumpNext and prepares the delay units again.
    One thread at a time. */
class RetroVerb
{
public:
    /** One interpolating delay line whose delay glides towards a target in seconds. Its
        positions count through six seconds, as the delay's arithmetic has them; the
        samples live in a ring of the newest ringSlots, since no read reaches further back
        than 44101 samples at any rate. */
    struct DelayUnit
    {
        /** Samples the ring keeps: a power of two above the 44102 a read can reach. */
        static constexpr int ringSlots = 65536;
        static constexpr unsigned ringMask = (unsigned) ringSlots - 1;

        /** Six seconds of positions at the given rate, the ring cleared, unless release took
            it away; the next step jumps to its target (message thread, never during processing). */
        void prepare (float newSampleRate, int blockSize);
        /** Makes the ring, silent, and lets prepare keep it (message thread, never during processing). */
        void allocate();
        /** Frees the buffer until the next allocate (message thread, never during processing). */
        void release();

        /** Zeroes the samples a read can still reach, the last 44102 before the write
            position, and leaves the rest of the six seconds alone (audio thread). */
        void clearReadable() noexcept;

        /** Writes one sample and reads it back delayed (audio thread). */
        float process (float input, float targetSeconds) noexcept;

        bool firstRun = true;
        float delaySamples = 0.0f;
        float targetDelay = 6.0f;
        std::vector<float> buffer;
        int writeIndex = 0;
        int length = 0;
        // The ring's slot for the next write; it counts on where the positions wrap.
        unsigned writeSlot = 0;
        float readPosition = 0.0f;
        float smoothedDelay = 0.0f;
        float sampleRate = 44100.0f;
        bool bufferWanted = true;
    };

    /** Fully dry, lowest feedback (message thread, never during processing). */
    RetroVerb();
    /** Destroyed with its effect (message thread). */
    ~RetroVerb();

    /** Creates the eight LFOs and sizes the delay units for the rate, unless release took
        their buffers away. Allocates (message thread, never during processing). */
    void prepare (float sampleRate, int blockSize);
    /** Makes the nine delay units' buffers for the prepared rate, silent; process needs
        them (message thread, never during processing). */
    void allocate();
    /** Frees them until the next allocate (message thread, never during processing). */
    void release();

    /** Clears the allpass, damping and input filter states; the delay buffers keep
        their contents (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Silences every delay unit by zeroing only what its reads can reach (audio thread). */
    void clearDelays() noexcept;

    /** Wet share 0..1; while jumpNext is set it applies at once (audio thread). */
    void setWet (float wet) noexcept;

    /** Loop gain: the value plus 0.1, at most 0.955 (audio thread). */
    void setFeedback (float feedback) noexcept;

    /** Depth of the delay modulation, 0..0.6 (audio thread). */
    void setModulationDepth (float depth) noexcept { modulationDepth = depth; }

    /** Targets of the input filters' cutoff ramps in Hz (audio thread). */
    void setHighPassCutoff (float hz) noexcept { highPassCutoffRamp.setTargetValue (hz); }
    /** Target of the input low-pass cutoff ramp in Hz (audio thread). */
    void setLowPassCutoff (float hz) noexcept { lowPassCutoffRamp.setTargetValue (hz); }

    /** In place; right may be null (audio thread). */
    void process (float* left, float* right, int numSamples) noexcept;

    DelayUnit preDelay;
    std::array<DelayUnit, 8> lines;
    bool jumpNext = true;
    float feedbackValue = 0.1f;
    float modulationDepth = 0.6f;
    juce::SmoothedValue<float> wetRamp, feedbackRamp, highPassCutoffRamp, lowPassCutoffRamp;

private:
    struct Biquad
    {
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float s1 = 0.0f, s2 = 0.0f;

        float process (float x) noexcept;
        void clear() noexcept { s1 = s2 = 0.0f; }
    };

    struct Allpass
    {
        float coefficient = 0.0f, state = 0.0f;
    };

    struct OnePole
    {
        float feed = 1.0f, pole = 0.0f, state = 0.0f;
    };

    /** The lines' states, copied out for a block and handed back after it. */
    struct Lanes
    {
        std::array<const tessolin::LFO*, 8> lfo;
        std::array<uint32_t, 8> lfoPhase, lfoStep;
        std::array<float*, 8> data;
        std::array<int, 8> length, writeIndex, first;
        std::array<unsigned, 8> slot;
        std::array<float, 8> rate, smoothed, delaySamples, readPosition, target, apCoefficient, apState,
                             feed, pole, r;
    };

    // The network runs a stage at a time over chunks of at most this many samples.
    static constexpr int chunkLength = 64;

    void processChunk (Lanes& lanes, float* left, float* right, int numSamples) noexcept;
    void updateInputFilters (float highPassHz, float lowPassHz) noexcept;
    void updateDamping() noexcept;
    void clearStates() noexcept;

    Biquad inputHighPass, inputLowPass;
    std::array<Allpass, 8> allpasses;
    std::array<OnePole, 8> damping;
    std::array<std::unique_ptr<tessolin::LFO>, 8> lfos;
    float sampleRate = 44100.0f;
    float dampingFrequency = 0.8f;
    // The cutoffs the input filters were last designed for.
    float designedHighPassHz = 0.0f, designedLowPassHz = 0.0f;
    bool designedForRate = false;
};

} // namespace kelo
