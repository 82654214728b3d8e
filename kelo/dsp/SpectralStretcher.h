#pragma once

#include "kelo/dsp/HalfBinRealFft.h"
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

namespace kelo
{

/** Frequency-domain pitch and time engine: overlapping Kaiser-windowed frames are
    analysed, the energy of each spectral peak is moved to its transposed frequency,
    every output bin's phase is predicted from the previous output frame and from
    its neighbouring bins so partials stay coherent, and the frames are overlap-added.
    With equal input and output counts it transposes only, and the output is the
    input delayed by blockSamples. */
class SpectralStretcher
{
public:
    /** Unsized; prepare sizes it (message thread, never during processing). */
    SpectralStretcher();

    /** Sizes every buffer and plans the transforms; the owner passes 2 channels,
        0.2 s of samples per frame and 0.04 s between frames (message thread, never during processing). */
    void prepare (int channels, int blockSamples, int intervalSamples);

    /** Frees every buffer and the transforms' plans; unsized, as before the first
        prepare, until the next one (message thread, never during processing). */
    void release();

    /** Clears the input history, the output and every bin; silence right after a
        reset passes straight through (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Frequency multiplier, 1 for none; a factor at or below 0 or not finite is
        ignored and the last good one stays (audio thread). */
    void setPitchFactor (float factor) noexcept;

    /** Reseeds the generator of the per-band time factors, for repeatable
        tests (audio thread, or message thread while not processing). */
    void seedRandom (std::uint32_t seed) noexcept { randomGenerator.seed (seed); }

    /** Consumes inputSamples of every channel and produces outputSamples (audio thread). */
    void process (const float* const* inputs, int inputSamples, float* const* outputs, int outputSamples) noexcept;

    /** Samples per frame (audio thread). */
    int getBlockSamples() const noexcept { return stft.blockSamples; }
    /** Samples between frames (audio thread). */
    int getIntervalSamples() const noexcept { return stft.intervalSamples; }
    /** The transform size (audio thread). */
    int getFftSize() const noexcept { return stft.fftSize; }

    /** Delay from input to output when input and output counts are equal (audio thread). */
    int getLatencySamples() const noexcept { return stft.blockSamples; }

    /** Transform size for a frame length: twice a product of 2s and 3s not below half the frame (any thread). */
    static int chooseFftSize (int blockSamples) noexcept;

    //==============================================================================
    /** The short-time Fourier transform: window, transforms and the overlap-add ring. */
    class Stft
    {
    public:
        /** Picks the transform size, builds the window and allocates (message thread, never during processing). */
        void resize (int channels, int newBlockSamples, int newIntervalSamples);
        /** Clears the output ring and the read position (audio thread, or message thread while not processing). */
        void reset() noexcept;

        /** Windows one frame of fftSize samples and transforms it into getSpectrum (channel) (audio thread). */
        void analyseChannel (int channel, const float* frame) noexcept;

        /** Renders frames until output index `index` (relative to the read position) has
            received every frame; frameStep (outputIndex) fills spectrum for each (audio thread). */
        template <typename FrameStep>
        void renderUntil (int index, FrameStep&& frameStep) noexcept
        {
            while (renderedUntil < index)
            {
                frameStep (renderedUntil + 1);
                synthesiseFrame();
            }
        }

        /** One output sample relative to the read position (audio thread). */
        float outputSample (int channel, int index) const noexcept
        {
            return outputRing[(size_t) (channel * ringRegion + ((readPosition + index) & ringMask))];
        }

        /** Moves the read position on once a block of output has been taken (audio thread). */
        void advance (int outputSamples) noexcept;

        /** One channel's bins (audio thread). */
        std::complex<float>* getSpectrum (int channel) noexcept { return spectrum.data() + (size_t) (channel * bandCount); }

        std::vector<float> outputRing;
        int ringRegion = 0, ringMask = 0, readPosition = 0;
        int fftSize = 0, bandCount = 0;
        int channelCount = 0, blockSamples = 0, intervalSamples = 0;
        int renderedUntil = -1;
        std::vector<float> window;
        std::vector<std::complex<float>> spectrum;
        HalfBinRealFft transform;
        std::vector<float> timeBuffer;

    private:
        void buildWindow();
        void synthesiseFrame() noexcept;
    };

private:
    struct Bin
    {
        std::complex<float> analysis, previousAnalysis, synthesis, previousSynthesis;
        float analysisEnergy = 0.0f;
    };

    struct Peak
    {
        float sourceBand, targetBand;
    };

    struct BinMapEntry
    {
        float sourceBand, stretch;
    };

    struct Prediction
    {
        float energy = 0.0f;
        std::complex<float> spectrum, nearTwist, farTwist;
    };

    /** Input kept from earlier blocks, for frames that start before the current one. */
    struct History
    {
        std::vector<float> samples;
        int region = 0, mask = 0, total = 0;

        float at (int channel, int position) const noexcept
        {
            return samples[(size_t) (channel * region + ((total + position) & mask))];
        }
    };

    void computeFrame (int outputOffset) noexcept;
    void analyseFrame (int inputOffset, bool intoPrevious) noexcept;
    void transformSpectrum (bool newFrame, float timeFactor) noexcept;
    void predictFromPrevious (int channel, bool randomFactors, float timeFactor, int farStep) noexcept;
    void predictAcrossBands (int farStep) noexcept;
    void smoothBandEnergy (float smoothingBins) noexcept;
    void locatePeaks (float smoothingBins) noexcept;
    void buildBinMap() noexcept;
    void makeShiftRotations (float shift, std::vector<std::complex<float>>& out) const;
    void storeHistory (const float* const* inputs, int inputSamples, int keep) noexcept;
    void passSilenceThrough (const float* const* inputs, int inputSamples, float* const* outputs, int outputSamples) noexcept;
    void clearBins() noexcept;

    Bin& bin (int channel, int band) noexcept { return bins[(size_t) (channel * bandCount + band)]; }
    Prediction& prediction (int channel, int band) noexcept { return predictions[(size_t) (channel * bandCount + band)]; }

    int silentSamples = 0;
    bool silenceUnhandled = true;
    float pitchFactor = 1.0f;
    Stft stft;
    History history;
    int channelCount = 2;
    int bandCount = 0;
    int lastInputOffset = -1;
    std::vector<float> frameBuffer;
    std::vector<std::complex<float>> centreRotations, intervalRotations;
    std::vector<Bin> bins;
    std::vector<Peak> peaks;
    std::vector<float> bandEnergy, smoothedBandEnergy;
    std::vector<BinMapEntry> binMap;
    std::vector<Prediction> predictions;
    std::mt19937 randomGenerator;

    // The block being processed, for the frame callback.
    const float* const* currentInputs = nullptr;
    int currentInputSamples = 0, currentOutputSamples = 0;
};

} // namespace kelo
