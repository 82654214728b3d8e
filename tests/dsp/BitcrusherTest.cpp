#include "kelo/dsp/Bitcrusher.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>

namespace bitcrusher_test
{

namespace
{

/** A crusher prepared for `channels` at `sampleRate`, with its settings in
    place before prepare so that the rate ramp starts at its target. */
struct Crusher
{
    Crusher (int channels, int bits, float rate, float mix, double sampleRate = 48000.0)
    {
        crusher.setNoiseSeed (1);
        crusher.setBits (bits);
        crusher.setRate (rate);
        crusher.setMix (mix);
        crusher.prepare ({ sampleRate, 512, (juce::uint32) channels });
        numChannels = channels;
    }

    /** Runs the signal (the same on every channel) in blocks of 512; returns the buffer. */
    juce::AudioBuffer<float> run (const std::vector<float>& signal)
    {
        juce::AudioBuffer<float> buffer (numChannels, (int) signal.size());
        for (int c = 0; c < numChannels; ++c)
            buffer.copyFrom (c, 0, signal.data(), (int) signal.size());
        run (buffer);
        return buffer;
    }

    void run (juce::AudioBuffer<float>& buffer)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
        {
            float* channels[] = { buffer.getWritePointer (0, start),
                                  buffer.getWritePointer (numChannels - 1, start) };
            crusher.process (channels, std::min (512, buffer.getNumSamples() - start));
        }
    }

    kelo::Bitcrusher crusher;
    int numChannels;
};

float truncateToGrid (float x, int bits)
{
    const auto step = 1.0f / (float) std::pow (2.0, bits);
    return x - std::fmod (x, step);
}

} // namespace

TEST (Bitcrusher, SixteenBitsAtFullRateIsTheTruncatedInputTwoSamplesLate)
{
    Crusher c (2, 16, 1.0f, 1.0f);
    const auto in = fixtures::noise (4000, 9, 0.9f);
    const auto out = c.run (in);

    // After the mix ramp, only the grid and the interpolator's two samples of latency remain.
    for (int n = 200; n < 4000; ++n)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_FLOAT_EQ (out.getSample (ch, n), truncateToGrid (in[(size_t) n - 2], 16)) << "at " << n;
}

TEST (Bitcrusher, TwoBitsTruncateTowardZeroOntoQuarters)
{
    const std::pair<float, float> cases[] = { { 0.3f, 0.25f }, { -0.3f, -0.25f }, { 0.2f, 0.0f }, { -0.2f, 0.0f },
                                              { 0.5f, 0.5f },  { -0.6f, -0.5f },  { 0.99f, 0.75f } };

    for (const auto& [input, expected] : cases)
    {
        Crusher c (1, 2, 1.0f, 1.0f); // mono: every sample its own level
        const auto out = c.run (std::vector<float> (1000, input));
        EXPECT_FLOAT_EQ (out.getSample (0, 999), expected) << "input " << input;
    }
}

TEST (Bitcrusher, ReducedRateTakesOneInputSampleEveryOneOverRateSamples)
{
    // Alternating +-0.5: sampled at full rate it keeps alternating; sampled
    // every second or fourth sample it always catches the same sign.
    std::vector<float> alternating (2000);
    for (size_t i = 0; i < alternating.size(); ++i)
        alternating[i] = (i % 2 == 0) ? 0.5f : -0.5f;

    for (const float rate : { 1.0f, 0.5f, 0.25f })
    {
        Crusher c (2, 16, rate, 1.0f);
        const auto out = c.run (alternating);

        for (int n = 1000; n < 1100; ++n)
        {
            const auto a = out.getSample (0, n), b = out.getSample (0, n + 1);
            EXPECT_NEAR (std::abs (a), 0.5f, 1e-5f) << "rate " << rate << " at " << n;
            const auto expected = rate == 1.0f ? -b : b;
            EXPECT_FLOAT_EQ (a, expected) << "rate " << rate << " at " << n;
        }
    }
}

TEST (Bitcrusher, MixZeroPassesTheInputUntouched)
{
    Crusher c (2, 2, 0.01f, 0.0f);
    const auto in = fixtures::noise (3000, 4);
    const auto out = c.run (in);

    for (int n = 0; n < 3000; ++n)
        ASSERT_EQ (out.getSample (1, n), in[(size_t) n]) << "at " << n;
}

TEST (Bitcrusher, MixRampTakesTwoStepsPerChannelAndSample)
{
    // 384 steps at 48 kHz; stereo consumes four per frame, mono two. Dry 0.3
    // against a 2-bit wet 0.25 shows where the ramp is.
    Crusher stereo (2, 2, 1.0f, 0.0f), mono (1, 2, 1.0f, 0.0f);
    stereo.crusher.setMix (1.0f);
    mono.crusher.setMix (1.0f);

    const std::vector<float> dc (400, 0.3f);
    const auto s = stereo.run (dc);
    const auto m = mono.run (dc);

    EXPECT_GT (s.getSample (0, 60), 0.25f);
    EXPECT_FLOAT_EQ (s.getSample (0, 100), 0.25f);
    EXPECT_FLOAT_EQ (s.getSample (1, 100), 0.25f);
    EXPECT_GT (m.getSample (0, 150), 0.25f);
    EXPECT_FLOAT_EQ (m.getSample (0, 200), 0.25f);
}

TEST (Bitcrusher, SeededNoiseRepeatsAndStaysWithinHalfTheLevel)
{
    const auto in = fixtures::sine (440.0, 48000.0, 4000, 0.8f);

    auto runWithSeed = [&] (std::uint32_t seed)
    {
        Crusher c (2, 16, 1.0f, 1.0f);
        c.crusher.setNoiseAmount (1.0f);
        c.crusher.setNoiseSeed (seed);
        return c.run (in);
    };

    const auto a = runWithSeed (7), b = runWithSeed (7), other = runWithSeed (8);

    auto differences = 0;
    for (int n = 200; n < 4000; ++n)
    {
        ASSERT_EQ (a.getSample (0, n), b.getSample (0, n));
        differences += a.getSample (0, n) != other.getSample (0, n) ? 1 : 0;

        // The noise lies in [-1, 1) and is scaled by half the level of the sample it dithers.
        const auto source = in[(size_t) n - 2];
        ASSERT_LE (std::abs (a.getSample (0, n) - source), 0.5f * std::abs (source) + 1.0f / 65536.0f + 1e-6f);
    }
    EXPECT_GT (differences, 3000);
}

class BitcrusherStability : public ::testing::TestWithParam<double>
{
};

TEST_P (BitcrusherStability, SilenceStaysSilentAndFullScaleSquareStaysBounded)
{
    const auto sampleRate = GetParam();
    Crusher c (2, 2, 0.01f, 1.0f, sampleRate);

    auto silent = c.run (std::vector<float> ((size_t) sampleRate, 0.0f));
    EXPECT_EQ (silent.getMagnitude (0, silent.getNumSamples()), 0.0f);
    EXPECT_FALSE (fixtures::hasDenormals (silent));

    auto loud = c.run (fixtures::square (100.0, sampleRate, (int) (5 * sampleRate)));
    EXPECT_TRUE (fixtures::allFinite (loud));
    EXPECT_LT (loud.getMagnitude (0, loud.getNumSamples()), 1.5f); // Lagrange overshoot only
    EXPECT_GT (loud.getRMSLevel (0, 0, loud.getNumSamples()), 0.5f);
}

INSTANTIATE_TEST_SUITE_P (Rates, BitcrusherStability, ::testing::Values (44100.0, 48000.0, 96000.0));

TEST (Bitcrusher, ProcessAllocatesNothing)
{
    Crusher c (2, 8, 0.3f, 0.5f);
    juce::AudioBuffer<float> buffer (2, 4096);
    buffer.clear();

    testing_support::ScopedAllocationCounter counter;
    c.crusher.setRate (0.05f);
    c.crusher.setMix (1.0f);
    c.run (buffer);
    EXPECT_EQ (counter.count(), 0u);
}

} // namespace bitcrusher_test
