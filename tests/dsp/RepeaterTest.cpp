#include "kelo/dsp/Repeater.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SignalFixtures.h"
#include <gtest/gtest.h>

namespace repeater_test
{

namespace
{
/** Runs a mono signal through both channels in blocks and returns the left output. */
std::vector<float> runRepeater (kelo::Repeater& repeater, const std::vector<float>& input, int blockSize = 512)
{
    std::vector<float> output (input.size());
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
        buffer.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data() + start, n);
        repeater.process (buffer);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, output.begin() + (long) start);
    }
    return output;
}
} // namespace

TEST (Repeater, LoopReplaysTheStartOfTheRecordingAtEveryRate)
{
    // The longest loop the effect asks for is 0.75 s; it must keep its length at high rates.
    for (auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        kelo::Repeater repeater;
        repeater.prepare (rate, 512);
        const auto loop = (float) (0.75 * rate);
        repeater.pendingLoopLength = loop;

        // The construction length of 1024 samples plays first; the new length starts
        // at its wrap, after 1023 samples, and then repeats every loop − 1 samples.
        const auto period = (size_t) loop - 1;
        const auto input = fixtures::noise ((int) (1023 + 3 * period), 17);
        const auto output = runRepeater (repeater, input);

        const auto fade = (size_t) (loop * 0.1f);
        for (size_t k = fade; k < period - fade; k += 7)
        {
            ASSERT_EQ (output[1023 + period + k], input[k]) << rate << " " << k;
            ASSERT_EQ (output[1023 + 2 * period + k], input[k]) << rate << " " << k;
        }
        EXPECT_LT (std::abs (output[1023 + period - 1]), 0.01f) << rate; // faded out at the seam
    }
}

TEST (Repeater, FirstPassPlaysTheLiveInputAndANewLengthWaitsForTheWrap)
{
    kelo::Repeater repeater;
    repeater.prepare (48000.0, 512);
    repeater.pendingLoopLength = 2000.0f;
    const auto input = fixtures::noise (6000, 3);

    // The first loop (construction length 1024) plays what each block has just recorded.
    const auto first = runRepeater (repeater, { input.begin(), input.begin() + 1500 }, 300);
    for (size_t k = 290; k < 460; ++k)
        ASSERT_EQ (first[k], input[k]) << k;
    EXPECT_EQ (repeater.loopLength, 2000.0f);

    // A new length set mid-loop waits for the next wrap, at 1023 + 1999 samples.
    repeater.pendingLoopLength = 5000.0f;
    const auto second = runRepeater (repeater, { input.begin() + 1500, input.begin() + 3021 }, 300);
    EXPECT_EQ (repeater.loopLength, 2000.0f);
    for (size_t k = 290; k < 1439; ++k)
        ASSERT_EQ (k + 1023 < 1500 ? first[k + 1023] : second[k + 1023 - 1500], input[k]) << k;

    runRepeater (repeater, { input.begin() + 3021, input.begin() + 3023 });
    EXPECT_EQ (repeater.loopLength, 5000.0f);
}

TEST (Repeater, FadeNeverShorterThan560Samples)
{
    kelo::Repeater repeater;
    repeater.prepare (48000.0, 512);
    repeater.pendingLoopLength = 1500.0f;
    repeater.fadeFraction = 0.015;
    runRepeater (repeater, std::vector<float> (1023, 1.0f));
    EXPECT_EQ (repeater.loopLength, 1500.0f);

    const auto output = runRepeater (repeater, std::vector<float> (1499, 1.0f));
    EXPECT_EQ (repeater.fadeLength, 560.0f);
    EXPECT_NEAR (output[140], 0.5f, 0.01f);  // half-way up the 280-sample fade in
    EXPECT_EQ (output[500], 1.0f);
    EXPECT_NEAR (output[1499 - 1 - 280], 0.5f, 0.01f); // half-way down the 560-sample fade out
}

TEST (Repeater, ClearLoopRestartsTheRecordingUnlessAlreadyAtTheStart)
{
    kelo::Repeater repeater;
    repeater.prepare (48000.0, 512);
    runRepeater (repeater, fixtures::noise (700, 1));
    EXPECT_GT (repeater.ring.writePositions[0], 0);

    repeater.clearLoop();
    EXPECT_EQ (repeater.readPosition, 0.0f);
    EXPECT_EQ (repeater.ring.writePositions[0], 0);
    EXPECT_EQ (repeater.ring.audio.getMagnitude (0, repeater.ring.audio.getNumSamples()), 0.0f);

    // At the start already: the recording stays.
    runRepeater (repeater, std::vector<float> (1023, 0.25f));
    EXPECT_EQ (repeater.readPosition, 0.0f);
    repeater.clearLoop();
    EXPECT_EQ (repeater.ring.writePositions[0], 1023);
    EXPECT_EQ (repeater.ring.audio.getSample (0, 100), 0.25f);
}

TEST (RingBuffer, BlockCrossingTheEndNeverOverwritesTheStart)
{
    kelo::RingBuffer ring;
    ring.audio.setSize (2, 200);
    ring.audio.clear();
    ring.wrapLength = 100;

    const auto first = std::vector<float> (60, 1.0f);
    const auto second = std::vector<float> (60, 2.0f);
    ring.write (0, 60, first.data());
    ring.write (0, 60, second.data());
    ring.write (0, 60, second.data());

    for (int i = 0; i < 60; ++i)
        ASSERT_EQ (ring.audio.getSample (0, i), 1.0f) << i;
    for (int i = 60; i < 100; ++i)
        ASSERT_EQ (ring.audio.getSample (0, i), 2.0f) << i;
    EXPECT_EQ (ring.audio.getSample (0, 100), 0.0f);

    // Reading wraps at the recorded length: past the last sample comes the first.
    EXPECT_FLOAT_EQ (ring.readInterpolated (0, 99.5f), 1.5f);
    EXPECT_FLOAT_EQ (ring.readInterpolated (0, 130.0f), 1.0f);
}

TEST (Repeater, UnusableLoopLengthKeepsTheLastGoodOne)
{
    for (auto bad : { 0.0f, -100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        kelo::Repeater repeater;
        repeater.prepare (48000.0, 512);
        repeater.pendingLoopLength = 3000.0f;
        runRepeater (repeater, std::vector<float> (1023, 0.5f));

        repeater.pendingLoopLength = bad;
        const auto output = runRepeater (repeater, fixtures::noise (20000, 2));
        EXPECT_TRUE (fixtures::allFinite (output)) << bad;
        EXPECT_EQ (repeater.loopLength, 3000.0f) << bad;
        EXPECT_LT (repeater.readPosition, 3000.0f) << bad;
    }
}

TEST (Repeater, StaysBoundedOnSilenceAndFullScaleInput)
{
    kelo::Repeater repeater;
    repeater.prepare (44100.0, 512);
    repeater.pendingLoopLength = 0.3f * 44100.0f;
    repeater.fadeFraction = 0.5;

    const auto loud = runRepeater (repeater, fixtures::square (60.0, 44100.0, 5 * 44100), 441);
    EXPECT_TRUE (fixtures::allFinite (loud));
    EXPECT_LE (fixtures::peak (loud), 1.001f); // the fade may pass 1 by less than one step

    repeater.clearLoop();
    const auto quiet = runRepeater (repeater, std::vector<float> (5 * 44100, 0.0f), 441);
    EXPECT_EQ (fixtures::peak (quiet), 0.0f);
}

TEST (Repeater, ProcessAllocatesNothing)
{
    kelo::Repeater repeater;
    repeater.prepare (48000.0, 512);
    repeater.pendingLoopLength = 10000.0f;
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();

    testing_support::ScopedAllocationCounter counter;
    for (int block = 0; block < 500; ++block)
    {
        if (block % 100 == 99)
            repeater.clearLoop();
        repeater.process (buffer);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (Repeater, ClearLoopSilencesAFullRecording)
{
    // The clear only touches what was recorded; a recording filled to its end must
    // still come back silent, or stale audio would play after the next opening.
    kelo::Repeater repeater;
    repeater.prepare (48000.0, 512);
    runRepeater (repeater, fixtures::noise (2 * 48000, 5), 512);
    ASSERT_EQ (repeater.ring.writePositions[1], repeater.ring.wrapLength);

    repeater.clearLoop();
    EXPECT_EQ (repeater.ring.audio.getMagnitude (0, repeater.ring.audio.getNumSamples()), 0.0f);
}

} // namespace repeater_test
