#pragma once

#include "kelo/dsp/MultiChannelFilter.h"
#include <JuceHeader.h>
#include <array>
#include <vector>

namespace kelo
{

/** The orthonormal 8-point Hadamard transform, in place on eight doubles (any thread). */
void hadamard8 (double* values) noexcept;

/** Stereo feedback-delay-network reverb on eight channels: band-limited input spread
    over the channels, four diffusion steps (random delays, Hadamard mix, random
    polarities), then a loop of eight delay lines with a Householder mix, a high shelf
    per line and a decay gain from the reverb time. The network runs in double
    precision, the filters in single precision. One thread at a time. */
class Reverb
{
public:
    using Frame = std::array<double, 8>;

    /** One delay line of the network: a ring of doubles and its write position. */
    struct Line
    {
        std::vector<double> data;
        int index = 0;

        /** A ring of length doubles, cleared (message thread, never during processing). */
        void resize (int length);
        /** Silences the ring (audio thread, or message thread while not processing). */
        void clear() noexcept;

        /** Moves on one sample and stores the value there (audio thread). */
        void write (double value) noexcept
        {
            if (++index == (int) data.size())
                index = 0;
            data[(size_t) index] = value;
        }

        /** The value written `delay` writes ago, 0 the newest (audio thread). */
        double read (int delay) const noexcept
        {
            auto i = index - delay;
            if (i < 0)
                i += (int) data.size();
            return data[(size_t) i];
        }
    };

    /** One diffusion step: eight random delays, the Hadamard mix, eight random polarities. */
    class DiffusionStep
    {
    public:
        /** Random polarities from a fixed seed (message thread, never during processing). */
        DiffusionStep();

        /** Lines of newLineSize samples, cleared (message thread, never during processing). */
        void prepare (int newLineSize);
        /** Silences the lines (audio thread, or message thread while not processing). */
        void clear() noexcept;

        /** Draws new delays, channel k's within the k-th eighth of [0,
            range) (audio thread, or message thread while not processing). */
        void drawDelays (int range) noexcept;

        /** Restarts the generator from a fixed seed and redraws the
            polarities (audio thread, or message thread while not processing). */
        void setSeed (juce::int64 seed) noexcept;

        /** One frame through the delays, the mix and the polarities (audio thread). */
        void process (Frame& frame) noexcept;

        /** Channel's delay in samples (audio thread). */
        int getDelay (int channel) const noexcept { return delays[(size_t) channel]; }

    private:
        void drawPolarities() noexcept;

        int lineSize = 0;
        juce::Random random { 1 };
        std::array<int, 8> delays {};
        std::array<Line, 8> lines;
        std::array<double, 8> polarities {};
    };

    /** Four diffusion steps in series, each half as long as the one before. */
    class Diffuser
    {
    public:
        /** Sizes the steps for sizes up to newMaxSize seconds (message thread, never during processing). */
        void prepare (double newSampleRate, double newMaxSize);
        /** Silences every step (audio thread, or message thread while not processing). */
        void clear() noexcept;
        /** Redraws the steps' delays for a room size in
            seconds (audio thread, or message thread while not processing). */
        void setSize (double seconds) noexcept;
        /** Seeds every step from this one (audio thread, or message thread while not processing). */
        void setSeed (juce::int64 seed) noexcept;
        /** One frame through the four steps (audio thread). */
        void process (Frame& frame) noexcept;

        /** One of the four steps (audio thread). */
        const DiffusionStep& getStep (int step) const noexcept { return steps[(size_t) step]; }

    private:
        double sampleRate = 48000.0;
        double maxSize = 0.0;
        double size = 0.1;
        std::array<DiffusionStep, 4> steps;
    };

    /** Eight delay lines in a loop with a Householder mix, a high shelf per line and a
        decay gain. */
    class FeedbackLoop
    {
    public:
        /** Sizes the lines for sizes up to newMaxSize seconds (message thread, never during processing). */
        void prepare (double newSampleRate, double newMaxSize);
        /** Silences every line (audio thread, or message thread while not processing). */
        void clear() noexcept;
        /** The lines' delays for a room size in seconds (audio thread, or message thread while not processing). */
        void setSize (double seconds) noexcept;
        /** One frame in, the lines' outputs before the mix out (audio thread). */
        Frame process (const Frame& input) noexcept;

        /** Line's delay in samples (audio thread). */
        int getDelay (int line) const noexcept { return delays[(size_t) line]; }

        double decayGain = 1.0;

    private:
        double maxSize = 0.0;
        double sampleRate = 48000.0;
        double size = 0.0;
        std::array<Line, 8> lines;
        std::array<int, 8> delays {};
        std::array<SingleChannelFilter, 8> shelves;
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
    void updateDecayGain() noexcept;

    float mix = 1.0f;
    double sampleRate = 48000.0;
    double maxSize = 0.0;
    double size = 0.0;
    double decay = 1.0;
    FeedbackLoop feedback;
    Diffuser diffuser;
    MultiChannelFilter inputHighPass, inputLowPass;
    juce::SmoothedValue<double> wetRamp;
    juce::SmoothedValue<float> sizeScaleRamp;
};

} // namespace kelo
