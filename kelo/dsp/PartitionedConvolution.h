#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace kelo
{

/** Zero-latency convolution with a short response, cut into uniform partitions of the
    block size (the power of two at or above it) and added up by overlap-add in the
    frequency domain: the scheme of JUCE's uniformly partitioned engine, step for step,
    but its transforms are FFTW's real ones (JUCE's own FFT, which it would fall back on
    here, is several times slower), so the output matches juce::dsp::Convolution's to
    within rounding. The transformed response is built on the thread that prepares and
    shared, read-only, by every convolution of that block size, and no thread is started.

    Prepare on the message thread (or wherever the owner prepares), process on the audio
    thread. */
class PartitionedConvolution
{
public:
    /** A response cut into partitions and transformed for one block size; never changed
        once built, so any number of convolutions and threads may read it. */
    struct Partitions
    {
        size_t blockSize = 0, fftSize = 0, numSegments = 0, numInputSegments = 0;
        int responseLength = 0;
        /** numSegments spectra of fftSize / 2 + 1 complex bins each (real and imaginary
            parts in turn), scaled by 1 / fftSize for the unnormalised inverse transform. */
        std::vector<float> spectra;

        size_t getNumBins() const noexcept { return fftSize / 2 + 1; }
        const float* segment (size_t index) const noexcept { return spectra.data() + index * 2 * getNumBins(); }
    };

    /** Transforms a response for blocks of up to maximumBlockSize samples. Allocates
        (any thread but the audio thread). */
    static std::shared_ptr<const Partitions> partition (const float* response, int length, int maximumBlockSize);

    /** Nothing prepared: process leaves blocks alone (message thread). */
    PartitionedConvolution();
    /** Destroyed with its owner; its transforms go through the planner (message thread). */
    ~PartitionedConvolution();

    /** Takes the partitions and sizes the state of numChannels channels, silent. Allocates,
        unless it has these partitions for as many channels already (message thread, never
        during processing). */
    void prepare (std::shared_ptr<const Partitions> partitions, int numChannels);

    /** Silences every channel's state (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Convolves the first prepared channels of the block in place; further channels are
        left alone (audio thread). */
    void process (juce::dsp::AudioBlock<float>& block) noexcept;

    /** The response's length in samples, 0 before prepare (any thread). */
    int getResponseLength() const noexcept { return partitions != nullptr ? partitions->responseLength : 0; }

private:
    /** Floats aligned as FFTW's vector code wants them, zeroed when made (any thread but the audio thread). */
    class AlignedFloats
    {
    public:
        AlignedFloats() = default;
        explicit AlignedFloats (size_t size);
        ~AlignedFloats();
        AlignedFloats (AlignedFloats&& other) noexcept;
        AlignedFloats& operator= (AlignedFloats&& other) noexcept;

        float* data() const noexcept { return samples; }
        /** Zeroes every float (audio thread). */
        void clear() noexcept;

    private:
        float* samples = nullptr;
        size_t count = 0;
    };

    struct Channel
    {
        // input: the block so far, zero-padded to the transform; spectrum: what the inverse
        // transform takes (and overwrites); older: the older partitions' share of it.
        AlignedFloats input, spectrum, older, overlap, inputSegments;
        size_t currentSegment = 0, inputPosition = 0;
    };

    void processChannel (Channel& channel, float* samples, size_t numSamples) noexcept;
    void releaseTransforms() noexcept;

    std::shared_ptr<const Partitions> partitions;
    std::vector<Channel> channels;
    // Each channel's input spectra, one after the other, this many floats apart: a multiple
    // of 16, so that every one is as aligned as the arrays the transforms were planned on.
    size_t segmentStride = 0;
    AlignedFloats timeDomain; // the inverse transform's output, shared by the channels in turn
    void* forward = nullptr;
    void* inverse = nullptr;
    size_t plannedSize = 0;
};

} // namespace kelo
