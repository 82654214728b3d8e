#pragma once

#include "kelo/dsp/SingleChannelFilter.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <vector>

namespace kelo
{

/** The orthonormal 8-point Hadamard transform, in place on eight values (any thread). */
void hadamard8 (double* values) noexcept;
/** Same, in single precision (any thread). */
void hadamard8 (float* values) noexcept;

/** Stereo feedback-delay-network reverb on eight channels: band-limited input spread
    over the channels, four diffusion steps (random delays, Hadamard mix, random
    polarities), then a loop of eight delay lines with a Householder mix, a high shelf
    per line and a decay gain from the reverb time. The network runs in single
    precision, eight channels side by side, which its rounding leaves far below
    hearing (more than 120 dB under the wet signal). One thread at a time. */
class Reverb
{
public:
    using Frame = std::array<float, 8>;

    /** The network runs a block of at most this many samples one stage at a time. */
    static constexpr int blockLength = 64;

    /** Eight channels of up to blockLength samples each, one row per channel. */
    struct alignas (16) Block
    {
        float rows[8][blockLength];
    };

    /** Eight delay lines side by side: slot n holds the eight channels' n-th sample, so a
        frame is written in one go. The ring is a power of two long and only as long as the
        longest delay in use needs, growing on demand up to the prepared maximum, which keeps
        the memory the audio thread touches small enough to stay in cache. */
    struct Lines
    {
        /** Room for delays up to longestDelay, in use at once for delays below minimumLength;
            cleared, unless releaseData took them away. Allocates (message thread, never during processing). */
        void allocate (int longestDelay, int minimumLength);
        /** Makes the lines for the room last set, silent, and lets allocate keep them (message
            thread, never during processing). */
        void allocateData();
        /** Frees the lines until the next allocateData; reach and clear then move and clear
            nothing (message thread, never during processing). */
        void releaseData();
        /** Silences the lines and shrinks the ring to what the delays last asked for need
            (audio thread, or message thread while not processing). */
        void clear() noexcept;

        /** Grows the ring until a read `delay` writes back reaches a sample written after the
            last clear. The samples already held keep their ages; history beyond the old
            ring is silent, so a size may grow under a ringing tail only by as much as a
            glide right after clear covers, the minimum length (audio thread). */
        void reach (int delay) noexcept;

        std::vector<float> data;
        unsigned index = 0, mask = 0, neededMask = 0, minimumMask = 0, maximumMask = 0;
        bool dataWanted = true;
    };

    /** Eight delay lines, one ring each, so a block of one channel is read and written in
        one run. Sized, grown and cleared as Lines are, with room for a whole block more. */
    struct ChannelLines
    {
        /** Room for delays up to longestDelay with a block in flight, in use at once for
            delays below minimumLength; cleared, unless releaseData took them away. Allocates
            (message thread, never during processing). */
        void allocate (int longestDelay, int minimumLength);
        /** Makes the lines, silent, and lets allocate keep them (message thread, never during processing). */
        void allocateData();
        /** Frees the lines until the next allocateData (message thread, never during processing). */
        void releaseData();
        /** Silences the lines and shrinks the rings to what the delays last asked for need
            (audio thread, or message thread while not processing). */
        void clear() noexcept;
        /** Grows the rings as Lines::reach does, keeping a block's room (audio thread). */
        void reach (int delay) noexcept;

        /** Moves on numSamples slots and stores each channel's block there (audio thread). */
        void write (const Block& block, int numSamples) noexcept;
        /** The channel's last numSamples writes, each as it was `delay` writes before it,
            0 the sample itself (audio thread). */
        void read (int channel, int delay, float* out, int numSamples) const noexcept;

        std::vector<float> data;
        size_t stride = 0;
        unsigned index = 0, mask = 0, neededMask = 0, minimumMask = 0, maximumMask = 0;
        bool dataWanted = true;
    };

    /** One diffusion step: eight random delays, the Hadamard mix, eight random polarities. */
    class DiffusionStep
    {
    public:
        /** Random polarities from a fixed seed (message thread, never during processing). */
        DiffusionStep();

        /** Lines holding delays up to longestDelay samples, cleared (message thread, never
            during processing). */
        void prepare (int longestDelay, int minimumLength);
        /** Silences the lines (audio thread, or message thread while not processing). */
        void clear() noexcept;
        /** Makes or frees the lines (message thread, never during processing). */
        void allocateLines (bool made);

        /** Draws new delays, channel k's within the k-th eighth of [0,
            range) (audio thread, or message thread while not processing). */
        void drawDelays (int range) noexcept;

        /** Restarts the generator from a fixed seed and redraws the
            polarities (audio thread, or message thread while not processing). */
        void setSeed (juce::int64 seed) noexcept;

        /** A block through the delays, the mix and the polarities, in place (audio thread). */
        void process (Block& block, int numSamples) noexcept;

        /** Channel's delay in samples (audio thread). */
        int getDelay (int channel) const noexcept { return delays[(size_t) channel]; }
        /** Channel's polarity, +1 or -1 (audio thread). */
        double getPolarity (int channel) const noexcept { return polarities[(size_t) channel]; }

    private:
        void drawPolarities() noexcept;

        juce::Random random { 1 };
        std::array<int, 8> delays {};
        ChannelLines lines;
        std::array<double, 8> polarities {};
        // The Hadamard's 1 / sqrt (8) times the polarity: one product per channel.
        Frame gains {};
    };

    /** Four diffusion steps in series, each half as long as the one before. */
    class Diffuser
    {
    public:
        /** Sizes the steps for sizes up to newMaxSize seconds (message thread, never during processing). */
        void prepare (double newSampleRate, double newMaxSize);
        /** Silences every step (audio thread, or message thread while not processing). */
        void clear() noexcept;
        /** Makes or frees every step's lines (message thread, never during processing). */
        void allocateLines (bool made);
        /** Redraws the steps' delays for a room size in
            seconds (audio thread, or message thread while not processing). */
        void setSize (double seconds) noexcept;
        /** Seeds every step from this one (audio thread, or message thread while not processing). */
        void setSeed (juce::int64 seed) noexcept;
        /** A block through the four steps, in place (audio thread). */
        void process (Block& block, int numSamples) noexcept;

        /** One of the four steps (audio thread). */
        const DiffusionStep& getStep (int step) const noexcept { return steps[(size_t) step]; }

    private:
        double sampleRate = 48000.0;
        double maxSize = 0.0;
        double size = 0.1;
        std::array<DiffusionStep, 4> steps;
    };

    /** Eight delay lines in a loop with a Householder mix, a high shelf per line and a
        decay gain. The eight shelves share one design, so they run as one filter of
        eight channels. */
    class FeedbackLoop
    {
    public:
        /** Sizes the lines for sizes up to newMaxSize seconds (message thread, never during processing). */
        void prepare (double newSampleRate, double newMaxSize);
        /** Silences every line (audio thread, or message thread while not processing). */
        void clear() noexcept;
        /** Makes or frees the lines (message thread, never during processing). */
        void allocateLines (bool made);
        /** The lines' delays for a room size in seconds (audio thread, or message thread while not processing). */
        void setSize (double seconds) noexcept;
        /** A block of frames in; per sample the sums of the lines' outputs before the mix,
            the even lines' into left and the odd lines' into right (audio thread). */
        void process (const Block& input, int numSamples, float* left, float* right) noexcept;

        /** Line's delay in samples (audio thread). */
        int getDelay (int line) const noexcept { return delays[(size_t) line]; }

        double decayGain = 1.0;

    private:
        double maxSize = 0.0;
        double sampleRate = 48000.0;
        double size = 0.0;
        Lines lines;
        std::array<int, 8> delays {};
        SingleChannelFilter shelf;
        Frame shelfZ1 {}, shelfZ2 {};
    };

    /** Unsized; prepare sizes the network (message thread, never during processing). */
    Reverb();

    /** Sizes the network for sizes up to maxSize seconds and applies size and decay.
        Allocates (message thread, never during processing). */
    void prepare (double sampleRate, double maxSize);

    /** Short ramps from now on (wet 3 ms, size scale 15 ms), both snapped; filter
        states cleared; the network keeps its tail (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Empties every line of the network, then resets (audio thread, or message thread while not processing). */
    void clear() noexcept;
    /** Makes the network's lines for the prepared rate, silent; process needs them
        (message thread, never during processing). */
    void allocate();
    /** Frees the lines until the next allocate; prepare then sizes none (message thread, never during processing). */
    void release();

    /** Room size in seconds, at most the prepared maximum: new loop and diffusion
        delays, level compensation and decay gain. Redraws the diffusion delays on every
        call; allocates nothing (audio thread, or message thread while not processing). */
    void setSize (double seconds) noexcept;

    /** setSize, only when the size differs from the current one (audio thread). */
    void setSizeIfChanged (double seconds) noexcept;

    /** Time in seconds for the loop to fall by 60 dB (audio thread). */
    void setDecay (double seconds) noexcept;

    /** Wet level; exactly 0 silences the wet path at once, anything else ramps (audio thread). */
    void setWet (double wet) noexcept;

    /** Cutoffs of the input band-limiting filters of both channels (audio thread). */
    void setLowPassCutoff (float hz) noexcept;
    /** Cutoff of the input high-pass of both channels (audio thread). */
    void setHighPassCutoff (float hz) noexcept;

    /** One stereo sample in place; inputGain is the owner's ramp, advanced one step,
        which scales both the network's input and the wet share (audio thread). */
    void processSample (float& left, float& right, juce::SmoothedValue<float>& inputGain) noexcept;

    /** A stereo block in place, exactly as processSample on every sample in turn, with
        inputGain advanced one step per sample; the network runs a stage at a time over
        blocks of up to blockLength samples (audio thread). */
    void process (float* left, float* right, int numSamples, juce::SmoothedValue<float>& inputGain) noexcept;

    /** Makes the diffusion delays and polarities reproducible: every step restarts from
        its own seed derived from this one (audio thread, or message thread while not processing). */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** The wet share applied at the last sample, input gain x wet level (audio thread). */
    float getMix() const noexcept { return mix; }
    /** The room size in seconds (audio thread). */
    double getSize() const noexcept { return size; }
    /** The loop's decay gain (audio thread). */
    double getDecayGain() const noexcept { return feedback.decayGain; }
    /** The delay-line loop (audio thread). */
    const FeedbackLoop& getFeedbackLoop() const noexcept { return feedback; }
    /** The diffusion steps (audio thread). */
    const Diffuser& getDiffuser() const noexcept { return diffuser; }
    /** The wet ramp (audio thread). */
    const juce::SmoothedValue<double>& getWetRamp() const noexcept { return wetRamp; }
    /** The size-compensation ramp (audio thread). */
    const juce::SmoothedValue<float>& getSizeScaleRamp() const noexcept { return sizeScaleRamp; }

private:
    /** Both channels through one biquad: the two channels' filters always share their
        settings, so one filter's glide and coefficients serve both. */
    struct StereoStage
    {
        float z1[2] {}, z2[2] {};
        void clear() noexcept { *this = {}; }
    };

    void updateDecayGain() noexcept;
    void processBlock (float* left, float* right, int numSamples, juce::SmoothedValue<float>& inputGain) noexcept;

    float mix = 1.0f;
    double sampleRate = 48000.0;
    double maxSize = 0.0;
    double size = 0.0;
    double decay = 1.0;
    FeedbackLoop feedback;
    Diffuser diffuser;
    SingleChannelFilter inputHighPass, inputLowPass;
    StereoStage highPassStage, lowPassStage;
    Block frames;
    float inputGains[blockLength] {};
    juce::SmoothedValue<double> wetRamp;
    juce::SmoothedValue<float> sizeScaleRamp;
};

} // namespace kelo
