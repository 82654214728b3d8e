// The speaker's convolution gives what JUCE's convolution gave, to within rounding (its
// transforms are FFTW's), with its response transformed once per rate and block size and
// shared, and starts no thread.
#include "kelo/dsp/PartitionedConvolution.h"
#include "kelo/dsp/SpeakerEmulation.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"

#include <gtest/gtest.h>

namespace partitioned_convolution_test
{

namespace
{
using Partitions = kelo::PartitionedConvolution::Partitions;

/** Both channels of the signal through a convolution in blocks whose sizes the generator
    draws up to maximumBlock (a host may hand any size up to the prepared one). */
template <typename Process>
juce::AudioBuffer<float> runInRandomBlocks (const juce::AudioBuffer<float>& input, int maximumBlock, juce::int64 seed, Process&& process)
{
    auto buffer = input;
    juce::Random random (seed);
    for (int start = 0; start < buffer.getNumSamples();)
    {
        const auto n = juce::jmin (buffer.getNumSamples() - start, 1 + random.nextInt (maximumBlock));
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) start, (size_t) n);
        process (block);
        start += n;
    }
    return buffer;
}

juce::AudioBuffer<float> stereoNoise (int length, juce::int64 seed)
{
    juce::AudioBuffer<float> b (2, length);
    for (int c = 0; c < 2; ++c)
    {
        const auto noise = fixtures::noise (length, seed + c, 0.5f);
        b.copyFrom (c, 0, noise.data(), length);
    }
    return b;
}

/** a against b to within the rounding of two ways of transforming: every sample within a
    few float steps of b's peak (-114 dB); a partition out of place or a block dropped
    misses by far more. */
::testing::AssertionResult sameToRounding (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        peak = std::max (peak, b.getMagnitude (c, 0, b.getNumSamples()));
    if (! (peak > 0.0f))
        return ::testing::AssertionFailure() << "the reference is silent";

    const auto tolerance = 2.0e-6f * peak;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (! (std::abs (a.getSample (c, i) - b.getSample (c, i)) <= tolerance))
                return ::testing::AssertionFailure() << "channel " << c << ", sample " << i << ": "
                                                     << a.getSample (c, i) << " against " << b.getSample (c, i)
                                                     << " (peak " << peak << ")";
    return ::testing::AssertionSuccess();
}

/** JUCE's convolution prepared as the speaker prepared it, its response in before prepare. */
std::unique_ptr<juce::dsp::Convolution> juceConvolution (double rate, int maximumBlock, const std::function<void (juce::dsp::Convolution&)>& load)
{
    auto convolution = std::make_unique<juce::dsp::Convolution>();
    load (*convolution);
    convolution->prepare ({ rate, (juce::uint32) maximumBlock, 2 });
    convolution->reset();
    return convolution;
}

int threadsOfThisProcess()
{
   #if JUCE_LINUX
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
   #else
    return -1;
   #endif
}
} // namespace

TEST (PartitionedConvolution, MatchesJucesConvolutionToWithinRounding)
{
    // Short blocks take the longer transform (four blocks) and three times the history.
    struct Case { int responseLength, maximumBlock; };
    const Case cases[] = { { 1, 512 }, { 1024, 512 }, { 1024, 1 }, { 1024, 64 }, { 1000, 128 },
                           { 1024, 129 }, { 3000, 256 }, { 512, 1000 }, { 2048, 4096 } };

    for (const auto& c : cases)
    {
        const auto noise = fixtures::noise (c.responseLength, 21, 0.3f);
        juce::AudioBuffer<float> response (1, c.responseLength);
        response.copyFrom (0, 0, noise.data(), c.responseLength);

        auto reference = juceConvolution (48000.0, c.maximumBlock, [&] (juce::dsp::Convolution& conv)
        {
            auto copy = response;
            conv.loadImpulseResponse (std::move (copy), 48000.0, juce::dsp::Convolution::Stereo::no,
                                      juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
        });
        kelo::PartitionedConvolution ours;
        ours.prepare (kelo::PartitionedConvolution::partition (response.getReadPointer (0), c.responseLength, c.maximumBlock), 2);
        EXPECT_EQ (ours.getResponseLength(), reference->getCurrentIRSize());

        const auto input = stereoNoise (12000, 4);
        const auto expected = runInRandomBlocks (input, c.maximumBlock, 8, [&] (juce::dsp::AudioBlock<float>& b)
                                                 { reference->process (juce::dsp::ProcessContextReplacing<float> (b)); });
        const auto actual = runInRandomBlocks (input, c.maximumBlock, 8, [&] (juce::dsp::AudioBlock<float>& b) { ours.process (b); });
        EXPECT_TRUE (sameToRounding (actual, expected)) << c.responseLength << " samples, blocks up to " << c.maximumBlock;

        // After a reset both start from silence again.
        reference->reset();
        ours.reset();
        const auto again = runInRandomBlocks (input, c.maximumBlock, 9, [&] (juce::dsp::AudioBlock<float>& b)
                                              { reference->process (juce::dsp::ProcessContextReplacing<float> (b)); });
        const auto oursAgain = runInRandomBlocks (input, c.maximumBlock, 9, [&] (juce::dsp::AudioBlock<float>& b) { ours.process (b); });
        EXPECT_TRUE (sameToRounding (oursAgain, again)) << c.responseLength << " samples after a reset";
    }
}

TEST (PartitionedConvolution, TheSpeakersResponsesMatchJucesLoadingAtEveryRate)
{
    // The response as JUCE's convolution loaded it from the embedded file: its head,
    // resampled where the rate has no file of its own, normalised.
    for (const auto rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
    {
        const auto file = kelo::SpeakerEmulation::getImpulseResponse (rate);
        auto reference = juceConvolution (rate, 512, [&] (juce::dsp::Convolution& conv)
        {
            conv.loadImpulseResponse (file.data, file.size, juce::dsp::Convolution::Stereo::no,
                                      juce::dsp::Convolution::Trim::no, 1024, juce::dsp::Convolution::Normalise::yes);
        });
        kelo::PartitionedConvolution ours;
        ours.prepare (kelo::SpeakerEmulation::getPartitions (rate, 512), 2);
        EXPECT_EQ (ours.getResponseLength(), reference->getCurrentIRSize()) << rate;

        const auto input = stereoNoise (6000, 6);
        const auto expected = runInRandomBlocks (input, 512, 3, [&] (juce::dsp::AudioBlock<float>& b)
                                                 { reference->process (juce::dsp::ProcessContextReplacing<float> (b)); });
        const auto actual = runInRandomBlocks (input, 512, 3, [&] (juce::dsp::AudioBlock<float>& b) { ours.process (b); });
        EXPECT_TRUE (sameToRounding (actual, expected)) << rate;
    }
}

TEST (PartitionedConvolution, APrepareWithTheSameResponseSilencesAndMakesNothing)
{
    // Some hosts prepare again on their audio thread at the same rate and block size.
    const auto partitions = kelo::SpeakerEmulation::getPartitions (48000.0, 512);
    kelo::PartitionedConvolution convolution;
    convolution.prepare (partitions, 2);
    auto ringing = stereoNoise (512, 3);
    juce::dsp::AudioBlock<float> block (ringing);
    convolution.process (block);

    {
        const testing_support::ScopedAllocationCounter allocations;
        convolution.prepare (partitions, 2);
        EXPECT_EQ (allocations.count(), 0u);
    }

    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::dsp::AudioBlock<float> quiet (silence);
    convolution.process (quiet);
    EXPECT_EQ (silence.getMagnitude (0, 512), 0.0f);
}

TEST (PartitionedConvolution, SpeakersShareOneResponsePerRateAndBlockSizeAndStartNoThread)
{
    const auto threadsBefore = threadsOfThisProcess();
    {
        std::vector<std::unique_ptr<kelo::SpeakerEmulation>> speakers;
        for (int i = 0; i < 8; ++i)
        {
            speakers.push_back (std::make_unique<kelo::SpeakerEmulation>());
            speakers.back()->prepare (48000.0, 512);
            // Ready at once: the first block is already convolved.
            EXPECT_EQ (speakers.back()->getLoadedImpulseLength(), 1024);
        }
        EXPECT_EQ (threadsOfThisProcess(), threadsBefore);

        // Block sizes with the same power of two share one transform; another rate or size has its own.
        const auto shared = kelo::SpeakerEmulation::getPartitions (48000.0, 512);
        EXPECT_EQ (kelo::SpeakerEmulation::getPartitions (48000.0, 300), shared);
        EXPECT_NE (kelo::SpeakerEmulation::getPartitions (96000.0, 512), shared);
        EXPECT_NE (kelo::SpeakerEmulation::getPartitions (48000.0, 1024), shared);
        EXPECT_GE (shared.use_count(), 9);
    }

    // Once nobody uses a transform it is freed and made anew on the next call.
    std::weak_ptr<const Partitions> released = kelo::SpeakerEmulation::getPartitions (88200.0, 64);
    EXPECT_TRUE (released.expired());
}

} // namespace partitioned_convolution_test
