#include "PartitionedConvolution.h"

#include <cmath>

namespace kelo
{

namespace
{
using FVO = juce::FloatVectorOperations;

/** After a forward transform: the real parts of the lower half, then the imaginary ones,
    so that a complex product takes four vector calls. */
void packSpectrum (float* samples, size_t fftSize) noexcept
{
    const auto half = fftSize / 2;

    for (size_t i = 0; i < half; ++i)
        samples[i] = samples[i << 1];

    samples[half] = 0.0f;

    for (size_t i = 1; i < half; ++i)
        samples[i + half] = -samples[((fftSize - i) << 1) + 1];
}

int fftOrder (size_t fftSize)
{
    return juce::roundToInt (std::log2 ((double) fftSize));
}
} // namespace

std::shared_ptr<const PartitionedConvolution::Partitions> PartitionedConvolution::partition (const float* response, int length, int maximumBlockSize)
{
    auto p = std::make_shared<Partitions>();
    const auto numSamples = (size_t) juce::jmax (0, length);

    // Small blocks take a longer transform and three times the input history, which keeps
    // the work per sample down.
    p->blockSize = (size_t) juce::nextPowerOfTwo (juce::jmax (1, maximumBlockSize));
    p->fftSize = p->blockSize > 128 ? 2 * p->blockSize : 4 * p->blockSize;
    const auto segmentLength = p->fftSize - p->blockSize;
    p->numSegments = numSamples / segmentLength + 1;
    p->numInputSegments = p->blockSize > 128 ? p->numSegments : 3 * p->numSegments;
    p->responseLength = (int) numSamples;
    p->spectra.assign (p->numSegments * 2 * p->fftSize, 0.0f);

    const juce::dsp::FFT transform (fftOrder (p->fftSize));
    size_t start = 0;
    for (size_t s = 0; s < p->numSegments; ++s, start += segmentLength)
    {
        auto* segment = p->spectra.data() + s * 2 * p->fftSize;
        // The first partition starts as a unit impulse, at once overwritten by the response
        // itself unless that is empty.
        if (s == 0)
            segment[0] = 1.0f;
        FVO::copy (segment, response + start, (int) juce::jmin (segmentLength, numSamples - start));
        transform.performRealOnlyForwardTransform (segment);
        packSpectrum (segment, p->fftSize);
    }

    return p;
}

PartitionedConvolution::~PartitionedConvolution() = default;

void PartitionedConvolution::prepare (std::shared_ptr<const Partitions> newPartitions, int numChannels)
{
    // The same response for as many channels (a host that prepares again at the same rate
    // and size, some on their audio thread): silenced, nothing made anew.
    if (newPartitions != nullptr && newPartitions == partitions && (size_t) juce::jmax (0, numChannels) == channels.size())
    {
        reset();
        return;
    }

    partitions = std::move (newPartitions);
    channels.clear();
    fft.reset();
    if (partitions == nullptr)
        return;

    const auto fftSize = partitions->fftSize;
    fft = std::make_unique<juce::dsp::FFT> (fftOrder (fftSize));
    channels.resize ((size_t) juce::jmax (0, numChannels));
    for (auto& c : channels)
    {
        c.input.assign (fftSize, 0.0f);
        c.output.assign (2 * fftSize, 0.0f);
        c.temporary.assign (2 * fftSize, 0.0f);
        c.overlap.assign (fftSize, 0.0f);
        c.inputSegments.assign (partitions->numInputSegments * 2 * fftSize, 0.0f);
    }
}

void PartitionedConvolution::reset() noexcept
{
    for (auto& c : channels)
    {
        for (auto* v : { &c.input, &c.output, &c.temporary, &c.overlap, &c.inputSegments })
            std::fill (v->begin(), v->end(), 0.0f);
        c.currentSegment = 0;
        c.inputPosition = 0;
    }
}

void PartitionedConvolution::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    if (partitions == nullptr)
        return;

    const auto numChannels = juce::jmin (channels.size(), block.getNumChannels());
    for (size_t c = 0; c < numChannels; ++c)
        processChannel (channels[c], block.getChannelPointer (c), block.getNumSamples());
}

void PartitionedConvolution::accumulate (const float* input, const float* impulse, float* output) const noexcept
{
    const auto fftSize = partitions->fftSize;
    const auto half = (int) (fftSize / 2);

    FVO::addWithMultiply (output, input, impulse, half);
    FVO::subtractWithMultiply (output, input + half, impulse + half, half);
    FVO::addWithMultiply (output + half, input, impulse + half, half);
    FVO::addWithMultiply (output + half, input + half, impulse, half);

    output[fftSize] += input[fftSize] * impulse[fftSize];
}

void PartitionedConvolution::restoreSymmetry (float* samples) const noexcept
{
    // Back to the transform's interleaved layout, the upper half the conjugate of the
    // lower one, so that the inverse transform gives real samples.
    const auto fftSize = partitions->fftSize;
    const auto half = fftSize / 2;

    for (size_t i = 1; i < half; ++i)
    {
        samples[(fftSize - i) << 1] = samples[i];
        samples[((fftSize - i) << 1) + 1] = -samples[half + i];
    }

    samples[1] = 0.0f;

    for (size_t i = 1; i < half; ++i)
    {
        samples[i << 1] = samples[(fftSize - i) << 1];
        samples[(i << 1) + 1] = -samples[((fftSize - i) << 1) + 1];
    }
}

void PartitionedConvolution::processChannel (Channel& c, float* samples, size_t numSamples) noexcept
{
    const auto& p = *partitions;
    const auto blockSize = p.blockSize, fftSize = p.fftSize;
    const auto indexStep = p.numInputSegments / p.numSegments;

    auto* input = c.input.data();
    auto* temporary = c.temporary.data();
    auto* output = c.output.data();
    auto* overlap = c.overlap.data();

    for (size_t done = 0; done < numSamples;)
    {
        const bool blockStarts = c.inputPosition == 0;
        const auto n = juce::jmin (numSamples - done, blockSize - c.inputPosition);

        FVO::copy (input + c.inputPosition, samples + done, (int) n);

        auto* segment = c.inputSegments.data() + c.currentSegment * 2 * fftSize;
        FVO::copy (segment, input, (int) fftSize);
        fft->performRealOnlyForwardTransform (segment);
        packSpectrum (segment, fftSize);

        // The older partitions' share changes only when a new block starts.
        if (blockStarts)
        {
            FVO::fill (temporary, 0.0f, (int) fftSize + 1);

            auto index = c.currentSegment;
            for (size_t i = 1; i < p.numSegments; ++i)
            {
                index += indexStep;
                if (index >= p.numInputSegments)
                    index -= p.numInputSegments;

                accumulate (c.inputSegments.data() + index * 2 * fftSize, p.segment (i), temporary);
            }
        }

        FVO::copy (output, temporary, (int) fftSize + 1);
        accumulate (segment, p.segment (0), output);
        restoreSymmetry (output);
        fft->performRealOnlyInverseTransform (output);

        FVO::add (samples + done, output + c.inputPosition, overlap + c.inputPosition, (int) n);

        c.inputPosition += n;
        if (c.inputPosition == blockSize)
        {
            FVO::fill (input, 0.0f, (int) fftSize);
            c.inputPosition = 0;

            // A transform four blocks long leaves two blocks of overlap to carry.
            FVO::add (output + blockSize, overlap + blockSize, (int) (fftSize - 2 * blockSize));
            FVO::copy (overlap, output + blockSize, (int) (fftSize - blockSize));

            c.currentSegment = c.currentSegment > 0 ? c.currentSegment - 1 : p.numInputSegments - 1;
        }

        done += n;
    }
}

} // namespace kelo
