/*
 * Convolves each channel with a long response by multiplying spectra and overlap-adding the
 * results, without added latency. partition cuts the response into segments and stores their
 * scaled spectra; prepare takes these, sizes each channel's history and makes the FFTW plans, and
 * has to run before process. processChannel transforms the unfinished block again for each slice
 * it gets, so output is ready at once however the audio is divided, and keeps the spectra of past
 * blocks in a ring. The channels share timeDomain as the inverse transform's output, so they must
 * run one after another.
 */
#include "PartitionedConvolution.h"
#include "kelo/dsp/FftwPlanner.h"

#include <cstring>
#include <utility>

namespace kelo
{

namespace
{
using FVO = juce::FloatVectorOperations;

// FFTW's complex type is laid out as two adjacent floats, real then imaginary, which is what this
// cast relies on.
fftwf_complex* asComplex (float* samples) noexcept { return reinterpret_cast<fftwf_complex*> (samples); }

/** output += input x response, bin by bin; interleaved real and imaginary parts. */
void multiplyAdd (const float* __restrict input, const float* __restrict response, float* __restrict output, size_t numBins) noexcept
{
    for (size_t k = 0; k < 2 * numBins; k += 2)
    {
        const auto xr = input[k], xi = input[k + 1], hr = response[k], hi = response[k + 1];
        output[k] += xr * hr - xi * hi;
        output[k + 1] += xr * hi + xi * hr;
    }
}

/** Floats per input spectrum: the bins' floats rounded up to a multiple of 16 (64 bytes). */
size_t strideFor (size_t numBins) noexcept
{
    // For example, 129 bins are 258 floats and become 272. Each segment in the ring then keeps the
    // alignment of the ring's start, which the plans count on.
    return (2 * numBins + 15) / 16 * 16;
}
} // namespace

//==============================================================================
PartitionedConvolution::AlignedFloats::AlignedFloats (size_t size)
    : samples (static_cast<float*> (fftwf_malloc (sizeof (float) * juce::jmax<size_t> (1, size)))), count (size)
{
    // fftwf_malloc leaves the memory uninitialised, while history and overlap must start silent.
    clear();
}

PartitionedConvolution::AlignedFloats::~AlignedFloats()
{
    if (samples != nullptr)
        fftwf_free (samples);
}

PartitionedConvolution::AlignedFloats::AlignedFloats (AlignedFloats&& other) noexcept
    : samples (std::exchange (other.samples, nullptr)), count (std::exchange (other.count, 0))
{
}

PartitionedConvolution::AlignedFloats& PartitionedConvolution::AlignedFloats::operator= (AlignedFloats&& other) noexcept
{
    // The old memory moves to other, whose destructor frees it.
    std::swap (samples, other.samples);
    std::swap (count, other.count);
    return *this;
}

void PartitionedConvolution::AlignedFloats::clear() noexcept
{
    if (samples != nullptr)
        std::memset (samples, 0, sizeof (float) * count);
}

//==============================================================================
std::shared_ptr<const PartitionedConvolution::Partitions> PartitionedConvolution::partition (const float* response, int length, int maximumBlockSize)
{
    auto p = std::make_shared<Partitions>();
    const auto numSamples = (size_t) juce::jmax (0, length);

    // Small blocks take a longer transform and three times the input history, which keeps
    // the work per sample down.
    p->blockSize = (size_t) juce::nextPowerOfTwo (juce::jmax (1, maximumBlockSize));
    // A block of 64 gives a transform of 256 and segments of 192 samples; a block of 256 gives 512
    // and 256. Block and segment together just fill the transform, so their convolution cannot
    // wrap around.
    p->fftSize = p->blockSize > 128 ? 2 * p->blockSize : 4 * p->blockSize;
    const auto segmentLength = p->fftSize - p->blockSize;
    // Only partitions that hold some of the response: one that would hold none adds nothing.
    p->numSegments = juce::jmax<size_t> (1, (numSamples + segmentLength - 1) / segmentLength);
    // A small block's segment spans three blocks, so neighbouring segments need inputs three
    // blocks apart and the ring holds three slots for each segment.
    p->numInputSegments = p->blockSize > 128 ? p->numSegments : 3 * p->numSegments;
    p->responseLength = (int) numSamples;

    const auto numBins = p->getNumBins();
    p->spectra.assign (p->numSegments * 2 * numBins, 0.0f);

    AlignedFloats time (p->fftSize), bins (2 * numBins);
    const auto plan = fftwPlanner::makeRealForward ((int) p->fftSize, time.data(), asComplex (bins.data()));
    // A forward and an inverse FFTW transform together multiply by fftSize; dividing here spares
    // the audio path that step.
    const auto scale = 1.0f / (float) p->fftSize;
    size_t start = 0;
    for (size_t s = 0; s < p->numSegments; ++s, start += segmentLength)
    {
        // Keeps the padding behind the segment at zero and removes the previous segment, which a
        // shorter last one would not cover.
        time.clear();
        // An empty response leaves a unit impulse: the signal passes as it is.
        if (s == 0)
            time.data()[0] = 1.0f;
        if (start < numSamples)
            FVO::copy (time.data(), response + start, (int) juce::jmin (segmentLength, numSamples - start));

        fftwf_execute (plan);
        FVO::multiply (p->spectra.data() + s * 2 * numBins, bins.data(), scale, (int) (2 * numBins));
    }
    fftwPlanner::destroy (plan);

    return p;
}

PartitionedConvolution::PartitionedConvolution() = default;

PartitionedConvolution::~PartitionedConvolution()
{
    releaseTransforms();
}

void PartitionedConvolution::releaseTransforms() noexcept
{
    fftwPlanner::destroy (static_cast<fftwf_plan> (forward));
    fftwPlanner::destroy (static_cast<fftwf_plan> (inverse));
    forward = inverse = nullptr;
    // No transform has size 0, so the next prepare with partitions plans anew.
    plannedSize = 0;
}

// Sameness is judged by pointer, not content: a response partitioned again rebuilds the channels,
// but the plans stay as long as the transform size does.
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
    if (partitions == nullptr)
    {
        releaseTransforms();
        timeDomain = {};
        return;
    }

    const auto fftSize = partitions->fftSize;
    const auto numBins = partitions->getNumBins();
    segmentStride = strideFor (numBins);
    channels.resize ((size_t) juce::jmax (0, numChannels));
    for (auto& c : channels)
    {
        c.input = AlignedFloats (fftSize);
        c.spectrum = AlignedFloats (segmentStride);
        c.older = AlignedFloats (segmentStride);
        c.overlap = AlignedFloats (fftSize);
        c.inputSegments = AlignedFloats (partitions->numInputSegments * segmentStride);
        c.currentSegment = c.inputPosition = 0;
    }

    if (plannedSize != fftSize)
    {
        timeDomain = AlignedFloats (fftSize);
        AlignedFloats bins (segmentStride);
        // Planned on arrays aligned as every array they run on later; the new plans are made
        // before the old ones go, or the planner would forget all it built in between.
        const auto newForward = fftwPlanner::makeRealForward ((int) fftSize, timeDomain.data(), asComplex (bins.data()));
        const auto newInverse = fftwPlanner::makeRealInverse ((int) fftSize, asComplex (bins.data()), timeDomain.data());
        // Has to come before the assignments below, since it nulls both plans and zeroes
        // plannedSize.
        releaseTransforms();
        forward = newForward;
        inverse = newInverse;
        plannedSize = fftSize;
    }
}

void PartitionedConvolution::reset() noexcept
{
    for (auto& c : channels)
    {
        for (auto* v : { &c.input, &c.spectrum, &c.older, &c.overlap, &c.inputSegments })
            v->clear();
        c.currentSegment = 0;
        c.inputPosition = 0;
    }
}

void PartitionedConvolution::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    if (partitions == nullptr || forward == nullptr || inverse == nullptr)
        return;

    // Channels of the block beyond those prepared pass through unchanged.
    const auto numChannels = juce::jmin (channels.size(), block.getNumChannels());
    for (size_t c = 0; c < numChannels; ++c)
        processChannel (channels[c], block.getChannelPointer (c), block.getNumSamples());
}

void PartitionedConvolution::processChannel (Channel& c, float* samples, size_t numSamples) noexcept
{
    const auto& p = *partitions;
    const auto blockSize = p.blockSize, fftSize = p.fftSize, numBins = p.getNumBins();
    const auto indexStep = p.numInputSegments / p.numSegments;
    const auto forwardPlan = static_cast<fftwf_plan> (forward);
    const auto inversePlan = static_cast<fftwf_plan> (inverse);

    auto* input = c.input.data();
    auto* spectrum = c.spectrum.data();
    auto* older = c.older.data();
    auto* overlap = c.overlap.data();
    auto* output = timeDomain.data();

    for (size_t done = 0; done < numSamples;)
    {
        const bool blockStarts = c.inputPosition == 0;
        // Slices end at block borders: with a block of 64 that already holds 24 samples, 100 new
        // ones are handled as 40 and then 60.
        const auto n = juce::jmin (numSamples - done, blockSize - c.inputPosition);

        FVO::copy (input + c.inputPosition, samples + done, (int) n);

        // Each slice rewrites the same slot from all the block's samples so far, so its spectrum
        // is complete once the block is full.
        auto* segment = c.inputSegments.data() + c.currentSegment * segmentStride;
        fftwf_execute_dft_r2c (forwardPlan, input, asComplex (segment));

        // The older partitions' share changes only when a new block starts.
        if (blockStarts)
        {
            FVO::clear (older, (int) (2 * numBins));

            auto index = c.currentSegment;
            for (size_t i = 1; i < p.numSegments; ++i)
            {
                // The ring is filled downwards, so going up goes back in time. With 6 slots, a
                // step of 3 and slot 4 current, segment 1 takes slot 7 - 6 = 1, filled three
                // blocks ago.
                index += indexStep;
                if (index >= p.numInputSegments)
                    index -= p.numInputSegments;

                multiplyAdd (c.inputSegments.data() + index * segmentStride, p.segment (i), older, numBins);
            }
        }

        // Works on a copy: older must last for the block's remaining slices, and the inverse
        // transform may overwrite its input.
        FVO::copy (spectrum, older, (int) (2 * numBins));
        multiplyAdd (segment, p.segment (0), spectrum, numBins);
        fftwf_execute_dft_c2r (inversePlan, asComplex (spectrum), output);

        // Output before inputPosition already went out with earlier slices. Overwriting samples is
        // fine, as input holds their copy.
        FVO::add (samples + done, output + c.inputPosition, overlap + c.inputPosition, (int) n);

        c.inputPosition += n;
        if (c.inputPosition == blockSize)
        {
            FVO::clear (input, (int) fftSize);
            c.inputPosition = 0;

            // A transform four blocks long leaves two blocks of overlap to carry.
            FVO::add (output + blockSize, overlap + blockSize, (int) (fftSize - 2 * blockSize));
            // With a block of 64 and a transform of 256, output 64 to 255 becomes overlap 0 to
            // 191, after the old overlap 64 to 191 was added at the same indices. This slice's
            // transform saw the whole block, so the tail is complete.
            FVO::copy (overlap, output + blockSize, (int) (fftSize - blockSize));

            // The next slot down, or the last one after slot 0, holds the oldest spectrum, which
            // the next block replaces.
            c.currentSegment = c.currentSegment > 0 ? c.currentSegment - 1 : p.numInputSegments - 1;
        }

        done += n;
    }
}

} // namespace kelo
