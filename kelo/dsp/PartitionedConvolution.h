#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace kelo
{

/** Zero-latency convolution with a short response, cut into uniform partitions of the
    block size (the power of two at or above it) and added up by overlap-add in the
    frequency domain. Its arithmetic is that of JUCE's uniformly partitioned engine, step
    for step and on JUCE's FFT, so the output matches juce::dsp::Convolution's bit for
    bit; but the transformed response is built on the thread that prepares and shared,
    read-only, by every convolution of that block size, and no thread is started.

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
        /** numSegments spectra of 2 x fftSize floats each, in the convolution's layout. */
        std::vector<float> spectra;

        const float* segment (size_t index) const noexcept { return spectra.data() + index * 2 * fftSize; }
    };

    /** Transforms a response for blocks of up to maximumBlockSize samples. Allocates
        (any thread but the audio thread). */
    static std::shared_ptr<const Partitions> partition (const float* response, int length, int maximumBlockSize);

    /** Nothing prepared: process leaves blocks alone (message thread). */
    PartitionedConvolution() = default;
    /** Destroyed with its owner (message thread). */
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
    struct Channel
    {
        std::vector<float> input, output, temporary, overlap, inputSegments;
        size_t currentSegment = 0, inputPosition = 0;
    };

    void processChannel (Channel& channel, float* samples, size_t numSamples) noexcept;
    void accumulate (const float* input, const float* impulse, float* output) const noexcept;
    void restoreSymmetry (float* samples) const noexcept;

    std::shared_ptr<const Partitions> partitions;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<Channel> channels;
};

} // namespace kelo
