/*
 * Tests the stereo width engine and the panner on plain sample buffers, mostly against gains
 * worked out by hand. Width tests set up a WideFixture, fill a two-channel buffer and run it in
 * place in chunks; panner tests often feed constant ones, so that the output is the gain itself.
 * Settings glide to their targets in the panner, so whether reset comes after setPan decides if a
 * test sees the settled gain or the way there. The final test measures the accuracy of the width
 * engine's level curve on its own.
 */
#include "kelo/dsp/Panner.h"
#include "kelo/dsp/Wide.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>

namespace stereo_kernels_test
{

namespace
{

// Both vectors must be equally long: the buffer takes its length from the left one, while the
// right is copied with its own count.
juce::AudioBuffer<float> stereo (const std::vector<float>& left, const std::vector<float>& right)
{
    juce::AudioBuffer<float> buffer (2, (int) left.size());
    buffer.copyFrom (0, 0, left.data(), (int) left.size());
    buffer.copyFrom (1, 0, right.data(), (int) right.size());
    return buffer;
}

std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c)
{
    return { buffer.getReadPointer (c), buffer.getReadPointer (c) + buffer.getNumSamples() };
}

/** A width engine with its settings in place before prepare, so the width starts at its target. */
struct WideFixture
{
    WideFixture (float width, bool split, float crossover = 200.0f, double sampleRate = 48000.0)
    {
        if (split)
            wide.enableSplit();
        wide.setWidth (width);
        wide.prepare ({ sampleRate, 512, 2 });
        wide.setCrossover (crossover);
    }

    void run (juce::AudioBuffer<float>& buffer)
    {
        // Chunks stay within the 512 samples announced to prepare. 4000 samples make seven full
        // chunks and one of 416.
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
            wide.process (buffer.getArrayOfWritePointers(), start, std::min (512, buffer.getNumSamples() - start));
    }

    kelo::Wide wide;
};

} // namespace

TEST (Wide, WidthZeroFoldsBothBandsToMono)
{
    const auto l = fixtures::noise (4000, 1), r = fixtures::noise (4000, 2);

    for (const bool split : { false, true })
    {
        WideFixture f (0.0f, split);
        auto buffer = stereo (l, r);
        f.run (buffer);

        for (int n = 0; n < 4000; ++n)
        {
            ASSERT_EQ (buffer.getSample (0, n), buffer.getSample (1, n)) << "split " << split << " at " << n;
            // The exact average holds only without the split. With it, the crossover filters alter
            // the signal, and only the equality of the two sides can be checked.
            if (! split)
            {
                ASSERT_EQ (buffer.getSample (0, n), (l[(size_t) n] + r[(size_t) n]) * 0.5f);
            }
        }
    }
}

TEST (Wide, NeutralWidthLeavesTheImage)
{
    const auto l = fixtures::noise (4000, 3), r = fixtures::noise (4000, 4);
    // Half width is the neutral point: the level exponent 2 · 0.5 − 1 is zero there, so the gain
    // is 1.
    WideFixture plain (0.5f, false);
    auto buffer = stereo (l, r);
    plain.run (buffer);
    for (int n = 0; n < 4000; ++n)
    {
        ASSERT_NEAR (buffer.getSample (0, n), l[(size_t) n], 1e-6f);
        ASSERT_NEAR (buffer.getSample (1, n), r[(size_t) n], 1e-6f);
    }

    // With the split on, only the crossover's allpass phase remains: levels are kept.
    WideFixture split (0.5f, true, 1000.0f);
    const auto sine = fixtures::sine (3000.0, 48000.0, 9600, 0.5f);
    // The right side starts silent, so any level found there later has leaked across from the
    // left.
    auto tone = stereo (sine, std::vector<float> (sine.size(), 0.0f));
    split.run (tone);
    EXPECT_NEAR (fixtures::gainDbAt (sine, channel (tone, 0), 3000.0, 48000.0, 4800), 0.0, 0.05);
    EXPECT_LT (fixtures::rms (channel (tone, 1), 4800), 1e-4);
}

// One setting with its expected result. sideGain is what a unit impulse on the left adds to the
// mid's 0.5 on the left and takes from it on the right; delay is in samples.
struct WideningCase
{
    float width;
    double sampleRate;
    float sideGain;
    int delay;
};

// Adds nothing of its own; it only ties the parameter type to the test name.
class WideWidening : public ::testing::TestWithParam<WideningCase>
{
};

TEST_P (WideWidening, SideGainLevelAndRightDelayFollowTheWidth)
{
    const auto p = GetParam();
    // The level falls from 0 dB at neutral to -3 dB at full width, so 0.75 gives -1.5 dB, a factor
    // of about 0.841.
    const auto level = std::pow (10.0f, -3.0f * (2.0f * p.width - 1.0f) / 20.0f);
    WideFixture f (p.width, false, 200.0f, p.sampleRate);

    // Left impulse only: mid 0.5, side -sideGain, both times the level.
    auto buffer = stereo (fixtures::impulse (2048, 10), std::vector<float> (2048, 0.0f));
    f.run (buffer);
    const auto left = channel (buffer, 0), right = channel (buffer, 1);

    // For full width at 48 kHz: left 2.5 · 0.708 = 1.77 at sample 10, right -1.5 · 0.708 = -1.06
    // at sample 370.
    EXPECT_NEAR (left[10], (0.5f + p.sideGain) * level, 1e-5f);
    EXPECT_EQ (fixtures::peakIndex (right), 10 + p.delay);
    EXPECT_NEAR (right[(size_t) (10 + p.delay)], (0.5f - p.sideGain) * level, 1e-5f);
}

// Full width doubles the side at -3 dB with 7.5 ms on the right; 0.75 is halfway.
INSTANTIATE_TEST_SUITE_P (Cases, WideWidening,
                          ::testing::Values (WideningCase { 1.0f, 48000.0, 2.0f, 360 },
                                             WideningCase { 0.75f, 48000.0, 1.25f, 180 },
                                             WideningCase { 1.0f, 96000.0, 2.0f, 720 }));

TEST (Wide, LowBandKeepsItsImageWhileWidening)
{
    WideFixture f (1.0f, true, 500.0f);
    // 60 Hz lies far below the 500 Hz crossover and 5000 Hz far above it, so each tone tests
    // practically one band.
    const auto low = fixtures::sine (60.0, 48000.0, 48000, 0.5f);
    const auto high = fixtures::sine (5000.0, 48000.0, 48000, 0.5f);
    const std::vector<float> silence (low.size(), 0.0f);

    auto lowOnly = stereo (low, silence);
    f.run (lowOnly);
    EXPECT_NEAR (fixtures::gainDbAt (low, channel (lowOnly, 0), 60.0, 48000.0, 24000), 0.0, 0.2);
    // The tone was on the left only, and widening would have put it on the right as well. Staying
    // 30 dB down shows that the low band was passed by.
    EXPECT_LT (fixtures::gainDbAt (low, channel (lowOnly, 1), 60.0, 48000.0, 24000), -30.0);

    // Above the crossover the left-only tone spreads: left 2.5 x, right 1.5 x the -3 dB level.
    f.wide.reset();
    auto highOnly = stereo (high, silence);
    f.run (highOnly);
    // 10^(-3/20), about 0.708. The expected gains are thus about 4.96 dB on the left and 0.52 dB
    // on the right; the sign flip and the delay on the right do not show in a level.
    const auto level = std::pow (10.0, -0.15);
    EXPECT_NEAR (fixtures::gainDbAt (high, channel (highOnly, 0), 5000.0, 48000.0, 24000), 20.0 * std::log10 (2.5 * level), 0.2);
    EXPECT_NEAR (fixtures::gainDbAt (high, channel (highOnly, 1), 5000.0, 48000.0, 24000), 20.0 * std::log10 (1.5 * level), 0.2);
}

TEST (Wide, SilenceStaysCleanAndFullScaleSquareStaysBounded)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        WideFixture f (1.0f, true, 100.0f, sampleRate);
        const auto length = (int) sampleRate;

        juce::AudioBuffer<float> silent (2, length);
        silent.clear();
        f.run (silent);
        // Compared with exact zero: silence may not pick up even a tiny residue.
        EXPECT_EQ (silent.getMagnitude (0, length), 0.0f);
        EXPECT_FALSE (fixtures::hasDenormals (silent));

        const auto square = fixtures::square (110.0, sampleRate, 5 * length);
        auto loud = stereo (square, fixtures::square (173.0, sampleRate, 5 * length));
        // The fixture started at full width, so this and the next change take the width across its
        // whole range, down and up, under loud input.
        f.wide.setWidth (0.0f);
        f.run (loud);
        f.wide.setWidth (1.0f);
        // The buffer is processed in place, so the second pass widens what the first one folded.
        f.run (loud);
        EXPECT_TRUE (fixtures::allFinite (loud));
        EXPECT_LT (loud.getMagnitude (0, loud.getNumSamples()), 8.0f);
    }
}

TEST (Wide, ProcessAllocatesNothing)
{
    // Fixture and buffer come before the counter, so prepare may allocate; the two setters called
    // later fall under the count together with process.
    WideFixture f (0.2f, true);
    juce::AudioBuffer<float> buffer (2, 4096);
    buffer.clear();

    testing_support::ScopedAllocationCounter counter;
    f.wide.setWidth (0.9f);
    f.run (buffer);
    f.wide.setCrossover (800.0f);
    f.run (buffer);
    EXPECT_EQ (counter.count(), 0u);
}

//==============================================================================
namespace
{

// With an input of ones, each output sample is the gain applied at that moment.
juce::AudioBuffer<float> panOnes (kelo::Panner& panner, int length)
{
    juce::AudioBuffer<float> buffer (2, length);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, length);
    panner.process (buffer, 0, length);
    return buffer;
}

} // namespace

TEST (Panner, EqualPowerLawAtChosenPositions)
{
    // +3 dB, about 1.413.
    const auto gain = std::pow (10.0f, 0.15f);
    struct Case { float position, left, right, tolerance; };
    // The left gain is the cosine and the right gain the sine of the position times half pi: 0.25
    // gives 0.924 and 0.383. 1.5707964 is half pi rounded up, which is why the left value at
    // position 1 is a hair below zero.
    const Case cases[] = { { 0.5f, 0.70711f, 0.70711f, 1e-4f },
                           { 0.0f, 1.0f, 0.0f, 1e-6f },
                           { 1.0f, -1e-7f, 1.0f, 1e-6f },
                           { 0.25f, std::cos (0.25f * 1.5707964f), std::sin (0.25f * 1.5707964f), 1e-4f } };

    for (const auto& c : cases)
    {
        kelo::Panner panner;
        panner.setGain (gain);
        panner.setPan (c.position);
        // Jumps to the target. Without it, the 16 samples read below would still lie within the
        // 200-sample glide.
        panner.reset();

        const auto out = panOnes (panner, 16);
        EXPECT_NEAR (out.getSample (0, 15), c.left * gain, c.tolerance * gain) << "position " << c.position;
        EXPECT_NEAR (out.getSample (1, 15), c.right * gain, c.tolerance * gain) << "position " << c.position;
    }

    // At the centre the +3 dB gain brings each side back to about unity (-0.01 dB).
    kelo::Panner centre;
    centre.setGain (gain);
    centre.setPan (0.5f);
    centre.reset();
    EXPECT_NEAR (panOnes (centre, 4).getSample (0, 3), 0.99881f, 1e-4f);
}

TEST (Panner, PositionArrivesAfterExactly200Samples)
{
    // No reset here, because the glide itself is under test.
    kelo::Panner panner;
    panner.setPan (1.0f);

    juce::AudioBuffer<float> buffer (2, 400);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, 400);

    // A target that is only approximately different keeps the running glide.
    panner.process (buffer, 0, 100);
    // The next float above 1 comes 100 samples into the glide. If it restarted the glide, the
    // arrival would move from sample 199 to about 299.
    panner.setPan (std::nextafter (1.0f, 2.0f));
    panner.process (buffer, 100, 300);

    // The comparison below is exact, so the expected value comes from the same kind of
    // approximation and not from std::sin, which may differ in the last bits.
    const auto arrived = juce::dsp::FastMathApproximations::sin (1.5707964f);
    EXPECT_LT (buffer.getSample (1, 198), arrived);
    EXPECT_EQ (buffer.getSample (1, 199), arrived);
    EXPECT_EQ (buffer.getSample (1, 399), arrived);
}

TEST (Panner, TouchesOnlyTheGivenRangeAndAllocatesNothing)
{
    kelo::Panner panner;
    panner.setGain (2.0f);
    // There is no reset after this, yet sample 10 must already read 2 on the left and 0 on the
    // right, so a new panner has to start at position 0.
    panner.setPan (0.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, 64);

    testing_support::ScopedAllocationCounter counter;
    panner.process (buffer, 10, 20);
    EXPECT_EQ (counter.count(), 0u);

    for (int n = 0; n < 64; ++n)
    {
        // The arguments are start and count: 10 and 20 cover samples 10 to 29.
        const auto inside = n >= 10 && n < 30;
        EXPECT_EQ (buffer.getSample (0, n), inside ? 2.0f : 1.0f) << n;
        EXPECT_EQ (buffer.getSample (1, n), inside ? 0.0f : 1.0f) << n;
    }
}

TEST (Panner, TargetsPerSampleMatchSetPanAndOneSampleSteps)
{
    // A sweeping LFO, targets that settle (and a glide that ends inside a chunk), and
    // nudges too small to restart the glide; longer than a chunk of the block method.
    const std::function<float (int)> shapes[] = {
        [] (int n) { return 0.5f + 0.45f * std::sin (0.01f * (float) n); },
        [] (int n) { return n < 150 ? 0.9f : 0.1f; },
        [] (int n) { return n % 2 == 0 ? 0.3f : std::nextafter (0.3f, 1.0f); },
    };

    for (size_t s = 0; s < std::size (shapes); ++s)
    {
        const auto length = 700;
        kelo::Panner blockwise, stepwise;
        // Both panners must start from the same settled state, or the glides would differ from the
        // first sample on.
        for (auto* p : { &blockwise, &stepwise })
        {
            p->setGain (1.4f);
            p->setPan (0.7f);
            p->reset();
        }

        juce::AudioBuffer<float> a (2, length);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < length; ++n)
                a.setSample (c, n, std::sin (0.37f * (float) (n + 5 * c)));
        // Copied before any processing, so both ways work on the same input.
        juce::AudioBuffer<float> b (a);

        // The callback counts from the start of the range, not of the buffer: sample 3 asks for
        // target 0. The stepwise loop therefore subtracts 3.
        blockwise.processTargets (a, 3, length - 3, [&] (int n) { return shapes[s] (n); });
        for (int n = 3; n < length; ++n)
        {
            stepwise.setPan (shapes[s] (n - 3));
            stepwise.process (b, n, 1);
        }

        // Compares from sample 0, so the three samples before the range must be left alone too.
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < length; ++n)
                ASSERT_EQ (a.getSample (c, n), b.getSample (c, n)) << "shape " << s << " channel " << c << " sample " << n;
    }
}

TEST (Wide, WideningLevelStaysWithinItsBoundOverTheWholeRange)
{
    // Worst relative error against 10^(-0.15 g) in double, per stretch of the range,
    // on a grid of a million points each plus the stretch's two ends.
    struct Stretch { float from, to; double bound; };
    // g runs from neutral at 0 to full width at 1, the same as 2 · width − 1 in the widening test.
    // The bound is a little more than one float epsilon, about 1.19e-7.
    const Stretch stretches[] = { { 0.0f, 0.25f, 1.5e-7 }, { 0.25f, 0.5f, 1.5e-7 },
                                  { 0.5f, 0.75f, 1.5e-7 }, { 0.75f, 1.0f, 1.5e-7 } };
    constexpr int points = 1000000;

    for (const auto& s : stretches)
    {
        auto worst = 0.0;
        for (int i = 0; i <= points; ++i)
        {
            // The last point takes the end itself, since the rounded formula need not land on it.
            const auto g = i == points ? s.to : s.from + (s.to - s.from) * (float) i / (float) points;
            // Computed from the rounded g, so only the error of the level function counts and not
            // that of the grid.
            const auto exact = std::pow (10.0, -0.15 * (double) g);
            worst = std::max (worst, std::abs ((double) kelo::Wide::wideningLevel (g) - exact) / exact);
        }
        EXPECT_LT (worst, s.bound) << s.from << ".." << s.to;
    }
}

} // namespace stereo_kernels_test
