/*
 * Drives the phaser with silence, sines, noise and offset squares and compares it with an analytic
 * model or with a second render. Most tests go through a shared helper that prepares, applies the
 * settings and resets, so that no ramp is still moving when the first sample arrives. The corner
 * frequency is observed through its getter after processing, the audio through the processed
 * buffer. Stability, block independence and the accuracy of the stage gain are covered as well.
 */
#include "kelo/dsp/Phaser.h"
#include "tests/dsp/ReverbDelayTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include <gtest/gtest.h>

namespace phaser_test
{

using namespace reverb_delay_tests;

namespace
{
// Filled by position as rate, depth, feedback, mix, so the order of the fields matters to the
// tests. The defaults hold the corner at the geometric middle of the sweep with no feedback.
struct PhaserSettings
{
    double rate = 0.0;
    // Runs from 0 to 0.5. With the LFO off it places the corner directly: 20 Hz x 1000^(2 x
    // depth), so 0.25 gives 632.456 Hz at 48 kHz.
    float depth = 0.25f;
    float feedback = 0.0f;
    float mix = 0.5f;
};

void prepare (kelo::Phaser& phaser, double sampleRate, const PhaserSettings& s, int channels = 2)
{
    phaser.prepare ({ sampleRate, 512, (juce::uint32) channels });
    phaser.setRate (s.rate);
    phaser.setDepth (s.depth);
    phaser.setFeedback (s.feedback);
    phaser.setMix (s.mix);
    phaser.reset(); // settings in force from the first sample
}

void run (kelo::Phaser& phaser, juce::AudioBuffer<float>& buffer)
{
    phaser.process (buffer.getArrayOfWritePointers(), 0, buffer.getNumSamples());
}

/** The corner the stages sit at after one processed sample. */
float cornerAfterOneSample (double sampleRate, const PhaserSettings& s)
{
    kelo::Phaser phaser;
    prepare (phaser, sampleRate, s);
    juce::AudioBuffer<float> buffer (2, 1);
    buffer.clear();
    run (phaser, buffer);
    return phaser.getCutoff();
}

/** Steady-state response of the loop: six prewarped first-order allpasses a = (1 - jr) / (1 + jr),
    the chain's output fed back one sample later, mixed with the dry signal. */
double expectedGain (double f, double corner, double sampleRate, double feedback, double mix)
{
    using C = std::complex<double>;
    const auto w = juce::MathConstants<double>::twoPi * f / sampleRate;
    // Ratio of the prewarped frequencies. At the corner it is 1 and a stage becomes (1 - j) / (1 +
    // j) = -j, a turn of 90 degrees. Six stages then give -1, which cancels the dry signal at a
    // mix of 0.5.
    const auto r = std::tan (w / 2.0) / std::tan (juce::MathConstants<double>::pi * corner / sampleRate);
    const auto stage = C (1.0, -r) / C (1.0, r);
    const auto chain = std::pow (stage, 6);
    // The loop subtracts its feedback, so negative values reinforce where the chain turns by 360
    // degrees. With the chain at 1, feedback -0.5 and the one-sample delay neglected, the loop
    // gives 1 / (1 - 0.5) = 2, and an even mix gives 1.5.
    const auto looped = chain / (1.0 + feedback * std::polar (1.0, -w) * chain);
    return std::abs ((1.0 - mix) + mix * looped);
}
} // namespace

TEST (Phaser, SweepEndsAndMiddleFollowDepthAndSampleRate)
{
    struct Case { double sampleRate; double rate; float depth; float corner; };
    const Case cases[] = {
        { 48000.0, 0.0, 0.5f, 20000.0f },  // LFO off, full depth: the top of the sweep
        { 32000.0, 0.0, 0.5f, 15680.0f },  // 0.49 x sample rate below 40.8 kHz
        { 48000.0, 0.0, 0.0f, 20.0f },     // LFO off, no depth: the bottom
        { 48000.0, 0.0, 0.25f, 632.456f }, // geometric middle
        { 48000.0, 1.0, 0.0f, 632.456f },  // LFO on, no depth: the middle as well
        { 44100.0, 1.0, 0.5f, 632.456f },  // phase 0 after reset: sine 0, middle of the range
    };

    for (const auto& c : cases)
        EXPECT_NEAR (cornerAfterOneSample (c.sampleRate, { c.rate, c.depth }), c.corner, c.corner * 1e-4)
            << c.sampleRate << " Hz, rate " << c.rate << ", depth " << c.depth;
}

TEST (Phaser, LfoAndCornerMoveOnEveryFourthSampleOnly)
{
    kelo::Phaser phaser;
    prepare (phaser, 48000.0, { 5.0, 0.5f });

    // One sample per block lets the corner be read after each sample. It also proves that the
    // count to four carries over between calls: a count restarted per block would move the corner
    // on each one.
    juce::AudioBuffer<float> buffer (2, 1);
    std::vector<float> corners;
    for (int i = 0; i < 40; ++i)
    {
        buffer.clear();
        run (phaser, buffer);
        corners.push_back (phaser.getCutoff());
    }

    for (int i = 1; i < 40; ++i)
    {
        if (i % 4 == 0)
            EXPECT_NE (corners[(size_t) i], corners[(size_t) i - 1]) << i;
        else
            EXPECT_EQ (corners[(size_t) i], corners[(size_t) i - 1]) << i;
    }

    // A quarter of a cycle at 5 Hz (2400 samples) lifts the sweep from the middle to the top.
    for (int i = 40; i < 2401; ++i)
        run (phaser, buffer);
    // The sample with index 2400 is itself a multiple of four, so the corner has just been updated
    // at the peak of the sine.
    EXPECT_NEAR (phaser.getCutoff(), 20000.0f, 20.0f);
}

TEST (Phaser, FrequencyResponseMatchesTheAllpassLoop)
{
    constexpr double sampleRate = 48000.0;
    constexpr double corner = 632.456;
    // Notches where the chain turns by 180 and 540 degrees, peaks where it turns by 360.
    const double frequencies[] = { 60.0, corner * std::tan (juce::MathConstants<double>::pi / 12.0),
                                   corner * std::tan (juce::MathConstants<double>::pi / 6.0), corner, 3000.0, 9000.0 };

    for (auto feedback : { 0.0f, -0.5f })
        for (auto f : frequencies)
        {
            kelo::Phaser phaser;
            prepare (phaser, sampleRate, { 0.0, 0.25f, feedback, 0.5f });
            const auto in = fixtures::sine (f, sampleRate, 48000);
            auto buffer = stereo (in);
            run (phaser, buffer);

            const auto out = channel (buffer, 0);
            // Input and output are measured the same way, so the scaling of the measurement
            // cancels out.
            const auto measured = fixtures::magnitudeAt (out, f, sampleRate, 24000)
                                  / fixtures::magnitudeAt (in, f, sampleRate, 24000);
            EXPECT_NEAR (measured, expectedGain (f, corner, sampleRate, feedback, 0.5), 0.01)
                << f << " Hz, feedback " << feedback;
        }
}

TEST (Phaser, ZeroMixPassesTheInputExactly)
{
    kelo::Phaser phaser;
    // The LFO runs and the feedback is strong, so the wet path is busy; the comparison is exact to
    // show that none of it leaks into the output.
    prepare (phaser, 44100.0, { 0.7, 0.5f, -0.9f, 0.0f });
    const auto in = fixtures::noise (20000, 3);
    auto buffer = stereo (in);
    run (phaser, buffer);
    EXPECT_EQ (channel (buffer, 0), in);
    EXPECT_EQ (channel (buffer, 1), in);
}

TEST (Phaser, FullFeedbackStaysBoundedWithAnOffsetSquare)
{
    // With a loop gain of exactly one the allpass chain integrates DC: an offset
    // grew without bound (past 1700 within 10 s at these settings).
    for (auto rate : { 0.0, 0.5 })
    {
        kelo::Phaser phaser;
        // With the LFO off, depth 0.25 parks the corner in the middle; with it on, 0.5 sweeps the
        // full range.
        prepare (phaser, 48000.0, { rate, rate > 0.0 ? 0.5f : 0.25f, -1.0f, 0.5f });

        const int seconds = 10, length = 48000 * seconds;
        auto in = fixtures::square (100.0, 48000.0, length, 0.9f);
        for (auto& x : in)
            x += 0.1f;
        auto buffer = stereo (in);
        run (phaser, buffer);

        ASSERT_TRUE (fixtures::allFinite (buffer));
        // Seconds 1 to 3 against the last two. The absolute limit catches a large offset, the
        // ratio a slow growth. With the loop held at 99 % the offset of 0.1 settles near 0.1 x 100
        // x 0.5 = 5, well under the limit.
        const auto early = peakOf (buffer, 48000, 48000 * 2);
        const auto late = peakOf (buffer, length - 48000 * 2, 48000 * 2);
        EXPECT_LT (late, 40.0f) << "rate " << rate;
        EXPECT_LE (late, early * 1.05f) << "rate " << rate;
    }
}

TEST (Phaser, FeedbackBelowFullIsNotLimited)
{
    // The stability limit sits at 99 %: 98 % still sounds different from 99 %,
    // while 99 % and 100 % are the same loop.
    auto render = [] (float feedback)
    {
        kelo::Phaser phaser;
        prepare (phaser, 48000.0, { 0.3, 0.5f, feedback, 0.5f });
        // The same seed in each render leaves feedback as the single difference.
        auto buffer = stereo (fixtures::noise (4800, 5));
        run (phaser, buffer);
        return channel (buffer, 0);
    };
    EXPECT_NE (render (-0.98f), render (-0.99f));
    EXPECT_EQ (render (-0.99f), render (-1.0f));
}

TEST (Phaser, RampLengthsAt44100And48000)
{
    struct Case { double sampleRate; int mixAfterPrepare; int fifteenMs; int depth; };
    // The depth counts are a quarter of the 15 ms ones, in keeping with an LFO that moves on every
    // fourth sample: 661 / 4 gives 165. At 48 kHz 15 ms is 720 samples on paper, but the ramp
    // takes 719 steps.
    for (const auto& c : { Case { 44100.0, 44, 661, 165 }, Case { 48000.0, 48, 719, 179 } })
    {
        kelo::Phaser phaser;
        phaser.prepare ({ c.sampleRate, 512, 2 });
        EXPECT_EQ (countRampSteps (phaser.getMixRamp()), c.mixAfterPrepare);
        EXPECT_EQ (countRampSteps (phaser.getFeedbackRamp()), c.fifteenMs);
        EXPECT_EQ (countRampSteps (phaser.getDepthRamp()), c.depth);

        // The mix ramp lasts 1 ms after prepare and 15 ms once reset has run, so the order of the
        // two checks matters.
        phaser.reset();
        EXPECT_EQ (countRampSteps (phaser.getMixRamp()), c.fifteenMs);
    }
}

TEST (Phaser, OutputDoesNotDependOnTheBlockSplit)
{
    const auto in = fixtures::noise (30000, 11);
    PhaserSettings settings { 1.3, 0.4f, -0.6f, 0.5f };

    kelo::Phaser whole;
    prepare (whole, 48000.0, settings);
    auto reference = stereo (in);
    run (whole, reference);

    kelo::Phaser split;
    prepare (split, 48000.0, settings);
    auto buffer = stereo (in);
    int start = 0;
    for (auto n : randomBlockSizes (buffer.getNumSamples(), 700))
    {
        split.process (buffer.getArrayOfWritePointers(), start, n);
        start += n;
    }

    // Exact equality requires the LFO, the ramps, the filter states and the count to four to carry
    // on across block borders.
    EXPECT_EQ (channel (buffer, 0), channel (reference, 0));
    EXPECT_EQ (channel (buffer, 1), channel (reference, 1));
}

TEST (Phaser, SilenceAfterSignalDecaysToZeroWithoutAllocating)
{
    juce::ScopedNoDenormals noDenormals; // as in the processor's block
    kelo::Phaser phaser;
    prepare (phaser, 48000.0, { 2.0, 0.5f, -0.9f, 0.5f });

    auto buffer = stereo (fixtures::noise (48000, 2));
    run (phaser, buffer);

    juce::AudioBuffer<float> silence (2, 48000 * 4);
    silence.clear();
    {
        // Declared after the buffer is made, so that the count covers processing alone.
        testing_support::ScopedAllocationCounter allocations;
        run (phaser, silence);
        EXPECT_EQ (allocations.count(), 0u);
    }
    EXPECT_TRUE (fixtures::allFinite (silence));
    EXPECT_FALSE (fixtures::hasDenormals (silence));
    // An exact zero is reachable because the flushed denormals let the decaying feedback loop end
    // instead of lingering at tiny values.
    EXPECT_EQ (peakOf (silence, silence.getNumSamples() - 4800, 4800), 0.0f);
}

TEST (Phaser, StageGainWorstErrorOverTheSweep)
{
    // Every corner the sweep can reach, on a fine logarithmic grid, against
    // tan / (1 + tan) in double.
    struct Case { double sampleRate; double bound; };
    std::printf ("  %-12s %-14s %-10s %s\n", "rate", "worst rel err", "bound", "at Hz");
    for (const auto& c : { Case { 44100.0, 5e-7 }, Case { 48000.0, 5e-7 }, Case { 96000.0, 5e-7 }, Case { 192000.0, 5e-7 } })
    {
        const auto top = std::min (0.49 * c.sampleRate, 20000.0);
        double worst = 0.0, where = 0.0;
        for (int i = 0; i <= 20000; ++i)
        {
            const auto f = (float) (20.0 * std::pow (top / 20.0, i / 20000.0));
            // Uses the corner already rounded to float, so that rounding is not counted as an
            // error of the gain.
            const auto t = std::tan (juce::MathConstants<double>::pi * (double) f / c.sampleRate);
            const auto exact = t / (1.0 + t);
            // The second argument is half a sample period. The bound of 5e-7 is about four float
            // epsilons of relative error.
            const auto err = std::abs (kelo::Phaser::stageGainOf (f, (float) (0.5 / c.sampleRate)) - exact) / exact;
            if (err > worst)
            {
                worst = err;
                where = f;
            }
        }
        std::printf ("  %-12g %-14.3g %-10.3g %g\n", c.sampleRate, worst, c.bound, where);
        EXPECT_LT (worst, c.bound) << c.sampleRate;
    }
}

} // namespace phaser_test
