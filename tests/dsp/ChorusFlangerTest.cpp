#include "kelo/dsp/Chorus.h"
#include "kelo/dsp/Flanger.h"
#include "tests/dsp/ReverbDelayTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include <gtest/gtest.h>

namespace chorus_flanger_test
{

using namespace reverb_delay_tests;

namespace
{
template <typename Kernel>
void prepare (Kernel& kernel, double sampleRate, double rate, float depth, float feedback, float mix, int channels = 2)
{
    kernel.prepare ({ sampleRate, 512, (juce::uint32) channels });
    kernel.setRate (rate);
    kernel.setDepth (depth);
    kernel.setFeedback (feedback);
    kernel.setMix (mix);
    kernel.reset(); // depth and feedback at their targets; clears the line

    // Let the mix ramp arrive (it follows the mix only while processing).
    juce::AudioBuffer<float> silence (channels, 2048);
    silence.clear();
    kernel.process (silence.getArrayOfWritePointers(), 0, silence.getNumSamples());
}

template <typename Kernel>
void run (Kernel& kernel, juce::AudioBuffer<float>& buffer)
{
    kernel.process (buffer.getArrayOfWritePointers(), 0, buffer.getNumSamples());
}

int firstSound (const std::vector<float>& x, float threshold = 0.0f)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return (int) i;
    return -1;
}

/** An impulse through the 150 Hz feedback high-pass, `passes` times. */
std::vector<float> highPassed (int length, double sampleRate, int passes)
{
    auto filter = feedbackHighPass (sampleRate);

    auto x = fixtures::impulse (length);
    for (int p = 0; p < passes; ++p)
    {
        filter.reset();
        for (auto& v : x)
            v = filter.processSample (v);
    }
    return x;
}

/** Centre of mass of |x| over [start, start + length): where a smeared echo sits. */
double echoCentre (const std::vector<float>& x, int start, int length)
{
    double sum = 0.0, weighted = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        sum += std::abs (x[(size_t) i]);
        weighted += std::abs (x[(size_t) i]) * (float) i;
    }
    return weighted / sum;
}
} // namespace

TEST (Chorus, SweepLimitsAndRestingDelay)
{
    struct Case { double sampleRate; float minDelay; float maxDelay; float centre; };
    for (const auto& c : { Case { 48000.0, 360.0f, 960.0f, 660.0f }, Case { 44100.0, 330.75f, 882.0f, 606.375f } })
    {
        kelo::Chorus chorus;
        prepare (chorus, c.sampleRate, 1.0, 0.0f, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ (chorus.getMinDelay(), c.minDelay);
        EXPECT_FLOAT_EQ (chorus.getMaxDelay(), c.maxDelay);
        EXPECT_FLOAT_EQ (chorus.getCentre(), c.centre);

        // Depth 0: a fixed echo at the centre of the sweep.
        auto buffer = stereo (fixtures::impulse (2000));
        run (chorus, buffer);
        const auto out = channel (buffer, 0);
        // The first echo sample carries the fraction of the delay (linear interpolation).
        const auto whole = (int) c.centre;
        const auto fraction = c.centre - (float) whole;
        EXPECT_EQ (firstSound (out), whole) << c.sampleRate;
        EXPECT_NEAR (out[(size_t) whole], (1.0f - fraction) * highPassed (1, c.sampleRate, 1)[0], 1e-5f);
    }
}

TEST (Chorus, RightChannelSweepLeadsByAQuarterCycle)
{
    // Depth 1 at 0.25 Hz: the left delay starts at the centre and rises, the right one
    // starts at the top (a quarter cycle ahead) and falls.
    constexpr double sampleRate = 48000.0, rate = 0.25;
    kelo::Chorus chorus;
    prepare (chorus, sampleRate, rate, 1.0f, 0.0f, 1.0f);
    const auto phaseAtStart = rate * 2048 / sampleRate; // the settling block ran the LFO

    const int clicks[] = { 0, 12000, 24000, 36000, 48000 };
    std::vector<float> in (60000, 0.0f);
    for (auto t : clicks)
        in[(size_t) t] = 1.0f;
    auto buffer = stereo (in);
    run (chorus, buffer);

    for (auto t : clicks)
        for (int c = 0; c < 2; ++c)
        {
            // The echo of a click at t arrives at the n for which n - d (n) = t.
            double n = t + 660.0;
            for (int iteration = 0; iteration < 4; ++iteration)
            {
                const auto p = phaseAtStart + rate * n / sampleRate + (c == 0 ? 0.0 : 0.25);
                n = t + std::sin (juce::MathConstants<double>::twoPi * p) * 300.0 + 660.0;
            }
            const auto out = channel (buffer, c);
            const auto arrival = t + 300 + fixtures::peakIndex (slice (out, t + 300, 700));
            EXPECT_NEAR (arrival, n, 1.5) << "click " << t << ", channel " << c;
        }
}

TEST (Flanger, DelayFollowsDepthWhileTheLfoIsStopped)
{
    struct Case { float depth; double delay; };
    for (const auto& c : { Case { 0.0f, 28.8 }, Case { 0.5f, 254.4 }, Case { 1.0f, 480.0 } })
    {
        kelo::Flanger flanger;
        prepare (flanger, 48000.0, 0.0, c.depth, 0.0f, 1.0f); // rate 0 stops the LFO at the top
        EXPECT_FLOAT_EQ (flanger.getMinDelay(), 28.8f);

        auto buffer = stereo (fixtures::impulse (1000));
        run (flanger, buffer);
        const auto out = channel (buffer, 0);
        EXPECT_EQ (firstSound (out), (int) c.delay) << "depth " << c.depth;
        EXPECT_NEAR (echoCentre (out, (int) c.delay - 2, 6), c.delay, 0.6) << "depth " << c.depth;
    }
}

TEST (Flanger, OneLfoForAllChannelsAndPhaseSync)
{
    kelo::Flanger flanger;
    prepare (flanger, 48000.0, 3.0, 0.8f, 0.6f, 0.5f);
    auto buffer = stereo (fixtures::noise (20000, 8));
    run (flanger, buffer);
    EXPECT_EQ (channel (buffer, 0), channel (buffer, 1)); // a mono source stays mono

    // A phase set by the owner (tempo sync) keeps only its fraction: 2.25 and -0.75 are one place.
    auto render = [] (double phase)
    {
        kelo::Flanger f;
        prepare (f, 48000.0, 0.5, 1.0f, 0.0f, 1.0f);
        f.setPhase (phase);
        auto b = stereo (fixtures::noise (4000, 2));
        run (f, b);
        return channel (b, 0);
    };
    EXPECT_EQ (render (2.25), render (-0.75));
    EXPECT_NE (render (0.25), render (0.75));
}

TEST (ChorusAndFlanger, FeedbackRepeatsAreHighPassedAndScaled)
{
    // Chorus at depth 0 sits on exactly 660 samples, so its repeats are exact copies of
    // the high-passed previous echo times the feedback.
    kelo::Chorus chorus;
    prepare (chorus, 48000.0, 1.0, 0.0f, 0.5f, 1.0f);
    auto buffer = stereo (fixtures::impulse (4000));
    run (chorus, buffer);
    const auto out = channel (buffer, 0);

    for (int k = 1; k <= 4; ++k)
    {
        const auto expected = highPassed (660, 48000.0, k);
        float worst = 0.0f;
        for (int i = 0; i < 600; ++i)
            worst = std::max (worst, std::abs (out[(size_t) (660 * k + i)] - std::pow (0.5f, (float) (k - 1)) * expected[(size_t) i]));
        EXPECT_LT (worst, 1e-4f) << "repeat " << k;
    }
}

TEST (Chorus, LowRatesAndOtherChannelCountsKeepTheEchoAndItsRepeats)
{
    // At low sample rates the shortest delay is under 64 samples, so the line is worked in
    // shorter chunks (29 frames at 4 kHz, 59 at 8 kHz); mono and eight channels take the
    // general channel loop. Depth 0 puts the echo on the centre, 55 or 110 samples; the
    // output must be the loop of a plain delay and the 150 Hz high-pass, frame by frame.
    struct Case { double sampleRate; int channels; int centre; };
    for (const auto& c : { Case { 4000.0, 2, 55 }, Case { 8000.0, 2, 110 }, Case { 48000.0, 1, 660 }, Case { 8000.0, 8, 110 } })
    {
        kelo::Chorus chorus;
        prepare (chorus, c.sampleRate, 1.0, 0.0f, 0.5f, 1.0f, c.channels);
        ASSERT_FLOAT_EQ (chorus.getCentre(), (float) c.centre);

        const auto length = c.centre * 5;
        juce::AudioBuffer<float> buffer (c.channels, length);
        buffer.clear();
        for (int ch = 0; ch < c.channels; ++ch)
            buffer.setSample (ch, 0, 1.0f);
        // Odd block lengths longer than a chunk, so chunks start anywhere in the LFO's cells.
        for (int start = 0; start < length; start += 97)
            chorus.process (buffer.getArrayOfWritePointers(), start, std::min (97, length - start));

        auto filter = feedbackHighPass (c.sampleRate);
        std::vector<float> line ((size_t) length, 0.0f), expected ((size_t) length, 0.0f);
        for (int n = 0; n < length; ++n)
        {
            const auto y = filter.processSample (n >= c.centre ? line[(size_t) (n - c.centre)] : 0.0f);
            line[(size_t) n] = 0.5f * y + (n == 0 ? 1.0f : 0.0f);
            expected[(size_t) n] = y;
        }

        for (int ch = 0; ch < c.channels; ++ch)
        {
            const auto out = channel (buffer, ch);
            EXPECT_EQ (firstSound (out), c.centre) << c.sampleRate << " Hz, channel " << ch;
            float worst = 0.0f;
            for (size_t i = 0; i < out.size(); ++i)
                worst = std::max (worst, std::abs (out[i] - expected[i]));
            EXPECT_LT (worst, 1e-5f) << c.sampleRate << " Hz, " << c.channels << " channels, channel " << ch;
        }
    }
}

TEST (ChorusAndFlanger, ZeroMixPassesTheInputExactly)
{
    const auto in = fixtures::noise (8000, 12);

    kelo::Chorus chorus;
    prepare (chorus, 44100.0, 2.0, 0.7f, 0.9f, 0.0f);
    auto a = stereo (in);
    run (chorus, a);
    EXPECT_EQ (channel (a, 0), in);
    EXPECT_EQ (channel (a, 1), in);

    kelo::Flanger flanger;
    prepare (flanger, 44100.0, 2.0, 0.7f, 0.9f, 0.0f);
    auto b = stereo (in);
    run (flanger, b);
    EXPECT_EQ (channel (b, 1), in);
}

TEST (ChorusAndFlanger, RampLengthsAt44100And48000)
{
    struct Case { double sampleRate; int mix; int fifteenMs; };
    for (const auto& c : { Case { 44100.0, 352, 661 }, Case { 48000.0, 384, 719 } })
    {
        kelo::Chorus chorus;
        chorus.prepare ({ c.sampleRate, 512, 2 });
        EXPECT_EQ (countRampSteps (chorus.getMixRamp()), c.mix);
        EXPECT_EQ (countRampSteps (chorus.getDepthRamp()), c.fifteenMs);
        EXPECT_EQ (countRampSteps (chorus.getFeedbackRamp()), c.fifteenMs);

        kelo::Flanger flanger;
        flanger.prepare ({ c.sampleRate, 512, 2 });
        EXPECT_EQ (countRampSteps (flanger.getMixRamp()), c.mix);
        EXPECT_EQ (countRampSteps (flanger.getDepthRamp()), c.fifteenMs);
    }

    // The mix ramp moves twice per channel and sample: with two channels a change
    // completes in a quarter of its 384 steps.
    kelo::Chorus chorus;
    chorus.prepare ({ 48000.0, 512, 2 });
    chorus.setMix (1.0f);
    juce::AudioBuffer<float> buffer (2, 95);
    buffer.clear();
    run (chorus, buffer);
    EXPECT_TRUE (chorus.getMixRamp().isSmoothing());
    juce::AudioBuffer<float> one (2, 1);
    one.clear();
    run (chorus, one);
    EXPECT_FALSE (chorus.getMixRamp().isSmoothing());
}

TEST (ChorusAndFlanger, OutputDoesNotDependOnTheBlockSplit)
{
    const auto in = fixtures::noise (20000, 13);
    auto render = [&] (auto kernel, bool split)
    {
        prepare (kernel, 48000.0, 1.7, 0.6f, 0.4f, 0.5f);
        auto buffer = stereo (in);
        if (! split)
            run (kernel, buffer);
        else
        {
            int start = 0;
            for (auto n : randomBlockSizes (buffer.getNumSamples(), 600))
            {
                kernel.process (buffer.getArrayOfWritePointers(), start, n);
                start += n;
            }
        }
        return channel (buffer, 1);
    };
    EXPECT_EQ (render (kelo::Chorus(), true), render (kelo::Chorus(), false));
    EXPECT_EQ (render (kelo::Flanger(), true), render (kelo::Flanger(), false));
}

TEST (ChorusAndFlanger, FullFeedbackSquareStaysFiniteThenDecaysWithoutAllocating)
{
    juce::ScopedNoDenormals noDenormals; // as in the processor's block
    auto check = [] (auto& kernel, const char* name)
    {
        prepare (kernel, 48000.0, 0.8, 1.0f, 1.0f, 0.5f);
        auto buffer = stereo (fixtures::square (55.0, 48000.0, 48000 * 5));
        juce::AudioBuffer<float> silence (2, 48000 * 3);
        silence.clear();
        {
            testing_support::ScopedAllocationCounter allocations;
            run (kernel, buffer);
            kernel.setFeedback (0.5f);
            run (kernel, silence);
            EXPECT_EQ (allocations.count(), 0u) << name;
        }
        EXPECT_TRUE (fixtures::allFinite (buffer)) << name;
        EXPECT_LT (peakOf (buffer, 0, buffer.getNumSamples()), 20.0f) << name;
        EXPECT_FALSE (fixtures::hasDenormals (silence)) << name;
        EXPECT_LT (peakOf (silence, silence.getNumSamples() - 4800, 4800), 1e-6f) << name;
    };

    kelo::Chorus chorus;
    check (chorus, "chorus");
    kelo::Flanger flanger;
    check (flanger, "flanger");
}

TEST (Chorus, SweepBetweenGridPointsWorstErrorInSamplesOfDelay)
{
    // The chorus's sweep (an anchor per span, turned frame by frame), against the exact sine
    // of the exact phase, over a whole cycle from an awkward start, scaled to the sweep's
    // half range (0.00625 s): the delay error a chorus at full depth makes.
    struct Case { double sampleRate; double rate; double bound; };
    const Case cases[] = { { 8000.0, 10.0, 7e-3 }, { 44100.0, 10.0, 1.3e-3 }, { 48000.0, 10.0, 1.2e-3 },
                           { 96000.0, 10.0, 7e-4 }, { 48000.0, 1.0, 2e-4 }, { 48000.0, 0.1, 2e-4 } };
    std::printf ("  %-10s %-8s %-16s %s\n", "rate", "Hz", "worst (samples)", "bound");
    for (const auto& c : cases)
    {
        const auto increment = (std::uint64_t) (c.rate / c.sampleRate * 18446744073709551616.0);
        const auto start = (std::uint64_t) (0.3183 * 18446744073709551616.0);
        const auto halfRange = 0.00625 * c.sampleRate;
        const auto cyclesPerStep = (double) increment / 18446744073709551616.0;
        const auto frames = (std::int64_t) (c.sampleRate / c.rate) + 64;

        double worst = 0.0;
        constexpr int span = kelo::ChorusSweep::span;
        kelo::ChorusSweep sweep;
        sweep.setIncrement (increment);
        float anchor[2 * kelo::ChorusSweep::batch], first[span], ahead[span];
        for (std::int64_t n = 0; n < frames; n += span)
        {
            kelo::ChorusSweep::anchors (start + (std::uint64_t) n * increment, 0, anchor);
            sweep.run (anchor[0], anchor[1], 0, span, first, ahead);
            for (int i = 0; i < span; ++i)
            {
                const auto phase = 0.3183 + cyclesPerStep * (double) (n + i);
                const auto w = juce::MathConstants<double>::twoPi * phase;
                worst = std::max ({ worst, std::abs (first[i] - std::sin (w)) * halfRange,
                                    std::abs (ahead[i] - std::cos (w)) * halfRange });
            }
        }
        std::printf ("  %-10g %-8g %-16.3g %g\n", c.sampleRate, c.rate, worst, c.bound);
        EXPECT_LT (worst, c.bound) << c.sampleRate << " Hz, " << c.rate << " Hz";
    }
}

} // namespace chorus_flanger_test
