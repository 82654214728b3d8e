/*
 * Feeds synthetic signals through kelo::Shifter and compares the output with values worked out
 * from the window length, pitch and sample rate. The tests build a ShifterFixture, which prepares
 * the shifter, and pass signals through its run(), which cuts them into blocks and hands back the
 * left channel. The shifter keeps its history, ramps and LFO phase between run() calls: several
 * tests use this to settle it first and then measure, and others build a second fixture where old
 * history would spoil the result. Some tests also read or overwrite the shifter's public fields
 * directly.
 */
#include "kelo/dsp/Shifter.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SignalFixtures.h"
#include "tests/dsp/ShortTermMagnitude.h"
#include <gtest/gtest.h>

namespace shifter_test
{

namespace
{
/** A shifter set up as the effects use it: 90 ms window, fully wet. */
struct ShifterFixture
{
    // With the default arguments the shifter acts as a plain delay of half a window once its mix
    // has ramped in, which gives the tests an exact reference.
    explicit ShifterFixture (double rate, float pitch = 0.0f, bool search = true)
        : sampleRate (rate)
    {
        // The 512 is not an upper limit for the tests: run() also passes blocks of 1000, 2049 and
        // 4096 samples, which process has to accept.
        shifter.prepare ({ sampleRate, 512, 2 });
        shifter.setWindowLength (0.09f);
        shifter.setSearchEnabled (search);
        shifter.mix = 1.0f;
        shifter.setPitch (pitch);
    }

    /** Runs the same signal through both channels in blocks of the given sizes, cycling. */
    std::vector<float> run (const std::vector<float>& input, std::vector<int> blockSizes = { 512 })
    {
        // process works in place, so each channel gets its own copy and the caller's input stays
        // intact for comparison.
        std::vector<float> left (input), right (input);
        size_t start = 0;
        for (size_t b = 0; start < input.size(); ++b)
        {
            // The last block is cut to what is left. The size list must not be empty, and it needs
            // a positive entry or the loop would not advance.
            const auto n = std::min ((size_t) blockSizes[b % blockSizes.size()], input.size() - start);
            float* channels[] = { left.data() + start, right.data() + start };
            shifter.process (channels, (int) n);
            start += n;
        }
        return left;
    }

    double sampleRate;
    kelo::Shifter shifter;
};
} // namespace

TEST (Shifter, LatencyIsHalfTheWindowAtEveryRate)
{
    // The window is 0.09 s in whole samples and the latency is half of it, rounded down: 44100 Hz
    // gives 3969 and so 1984, 48000 Hz gives 4320 and so 2160.
    const std::pair<double, int> cases[] = { { 44100.0, 1984 }, { 48000.0, 2160 }, { 88200.0, 3969 },
                                             { 96000.0, 4320 }, { 192000.0, 8640 } };
    for (auto [rate, latency] : cases)
    {
        ShifterFixture f (rate);
        EXPECT_EQ (f.shifter.getLatencySamples(), latency) << rate;
    }
}

TEST (Shifter, PitchZeroIsTheInputDelayedByTheLatency)
{
    // 44.1 kHz gives an odd window (3969): the tap must still sit on the whole-sample latency.
    for (auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        ShifterFixture f (rate);
        const auto latency = (size_t) f.shifter.getLatencySamples();
        const auto input = fixtures::noise ((int) rate, 7);
        // The uneven block sizes make block edges fall at changing places, so a delay that slipped
        // at an edge would show up as a mismatch.
        const auto output = f.run (input, { 512, 17, 1000, 333 });

        // Once the 15 ms mix ramp is in, the wet path is the input exactly one latency late.
        for (size_t i = latency + (size_t) (0.02 * rate); i < output.size(); ++i)
            ASSERT_NEAR (output[i], input[i - latency], 1.0e-5f) << rate << " " << i;

        // A fresh shifter, because the noise still held in the first one would come out along with
        // the impulse. Two latencies of input leave room for the peak, which is due at index
        // latency.
        ShifterFixture g (rate);
        const auto response = g.run (fixtures::impulse ((int) latency * 2, 0));
        EXPECT_EQ (fixtures::peakIndex (response), (int) latency) << rate;
    }
}

TEST (Shifter, ShiftedSineComesOutAtTheTransposedFrequency)
{
    constexpr double sr = 48000.0;
    // The expected frequency is 440 × 2^(pitch / 12), so +12 gives 880 Hz and -12 gives 220 Hz.
    const std::pair<float, double> cases[] = { { 12.0f, 880.0 }, { -12.0f, 220.0 }, { 7.0f, 440.0 * std::pow (2.0, 7.0 / 12.0) },
                                               { 24.0f, 1760.0 }, { -5.0f, 440.0 * std::pow (2.0, -5.0 / 12.0) } };
    const auto input = fixtures::sine (440.0, sr, (int) (2 * sr));

    for (auto search : { true, false })
        for (auto [pitch, expected] : cases)
        {
            ShifterFixture f (sr, pitch, search);
            const auto output = f.run (input);
            // Drops the first 24000 of 96000 samples, so that start-up does not count. The 72000
            // left hold 35 full stretches of 2048 for the magnitude average.
            const std::vector<float> settled (output.begin() + (long) sr / 2, output.end());
            EXPECT_GT (pitchtests::shortTermMagnitude (settled, expected, sr), 0.5) << pitch << " search " << search;
            // Checking the old frequency as well catches a shifter that lets the unshifted tone
            // through beside the new one.
            EXPECT_LT (pitchtests::shortTermMagnitude (settled, 440.0, sr), 0.1) << pitch << " search " << search;
        }
}

TEST (Shifter, OutputDoesNotDependOnTheBlockSplit)
{
    constexpr double sr = 44100.0;
    const auto input = fixtures::noise ((int) sr, 11);

    ShifterFixture whole (sr, 5.0f);
    whole.shifter.setLfoDepth (2.0f);
    whole.shifter.setLfoRate (3.0f);
    ShifterFixture split (sr, 5.0f);
    split.shifter.setLfoDepth (2.0f);
    split.shifter.setLfoRate (3.0f);

    // The comparison below is exact, so pitch, LFO and grain changes must be timed by sample and
    // not by block. Anything updated once per block would differ between 4096-sample blocks and
    // blocks as short as 1.
    const auto a = whole.run (input, { 4096 });
    const auto b = split.run (input, { 1, 31, 700, 64, 2049 });
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << i;
}

TEST (Shifter, SearchFindsTheOffsetThatAlignsTheWaveforms)
{
    constexpr double sr = 48000.0;
    ShifterFixture f (sr);

    // Smoothed noise: similar over a few samples, unlike itself further away.
    auto input = fixtures::noise ((int) sr / 2, 5);
    // A one-pole low-pass run in place: input[i - 1] already holds the smoothed value when sample
    // i is computed, so the loop has to go forwards.
    for (size_t i = 1; i < input.size(); ++i)
        input[i] = input[i - 1] + 0.05f * (input[i] - input[i - 1]);
    // The output is of no interest here. The run fills the history that findBestOffset compares.
    f.run (input);

    // The two positions lie shift samples apart, and the result is the distance from the first to
    // the second: 1000 and 1037 must give 37.
    for (int shift : { 0, 5, 37, 200, 450 })
        EXPECT_EQ (f.shifter.findBestOffset (1000, 1000 + shift, 0, -1, 16), shift) << shift;

    ShifterFixture silent (sr);
    silent.run (std::vector<float> (24000, 0.0f));
    // In silence every candidate matches equally well, and the tie must resolve to no offset
    // rather than to the 37 between the positions.
    EXPECT_EQ (silent.shifter.findBestOffset (1000, 1037, 0, -1, 16), 0);
}

TEST (Shifter, RestartFadesOutResetsAndFadesBackIn)
{
    constexpr double sr = 48000.0;
    // 192 samples at 48 kHz. The output falls to 0 at index 191, rises from index 192 and is back
    // at 1 at index 383.
    const auto fade = (int) std::floor (0.004f * sr);
    ShifterFixture f (sr);
    f.shifter.mix = 0.0f; // dry only: the output is the input times the output gain
    // 2048 samples outlast the 15 ms mix ramp of about 720, so the gain is steady at 1 before the
    // restart is requested.
    f.run (std::vector<float> (2048, 1.0f));

    f.shifter.requestRestart();
    const auto output = f.run (std::vector<float> (1024, 1.0f));
    // The fade starts with the first sample after the request, which is already one step down: 1 -
    // 1/192, about 0.9948.
    EXPECT_NEAR (output[0], 1.0f - 1.0f / (float) fade, 1.0e-5f);
    EXPECT_EQ (output[(size_t) fade - 1], 0.0f);
    EXPECT_NEAR (output[(size_t) fade], 1.0f / (float) fade, 1.0e-5f);
    EXPECT_NEAR (output[(size_t) (2 * fade - 1)], 1.0f, 1.0e-5f);
    EXPECT_EQ (output[1000], 1.0f);
}

TEST (Shifter, UnusableLengthsAndRatesKeepTheLastGoodValues)
{
    constexpr double sr = 48000.0;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    for (auto bad : { 0.0f, -0.1f, nan, inf })
    {
        ShifterFixture f (sr, 12.0f);
        f.shifter.setLfoRate (4.0f);
        f.shifter.setLfoDepth (1.0f);
        f.shifter.setWindowLength (bad);
        f.shifter.setLfoRate (bad);
        // Unlike a length or a rate, a phase may be zero or negative, so the check below asks only
        // for a finite value.
        f.shifter.setLfoPhase (bad);
        f.shifter.setSearchLength (bad);
        EXPECT_EQ (f.shifter.windowSamples, 4320) << bad;
        EXPECT_EQ (f.shifter.lfoRate, 4.0) << bad;
        EXPECT_TRUE (std::isfinite (f.shifter.lfoPhase)) << bad;
        EXPECT_TRUE (fixtures::allFinite (f.run (fixtures::noise (24000, 2)))) << bad;
    }

    ShifterFixture tiny (sr);
    tiny.shifter.setWindowLength (1.0e-9f); // rounds to no samples at all
    EXPECT_EQ (tiny.shifter.windowSamples, 4320);

    // Fields the owner writes directly: a window of no samples and a broken increment.
    ShifterFixture f (sr, -7.0f);
    // Gets grains and history going first, so that the broken fields hit a shifter in mid-flight.
    f.run (fixtures::noise (4800, 3));
    f.shifter.windowSamples = 0;
    f.shifter.lfoIncrement = std::numeric_limits<double>::quiet_NaN();
    f.shifter.setPitch (nan);
    const auto output = f.run (fixtures::noise (24000, 4));
    EXPECT_TRUE (fixtures::allFinite (output));
    // The run has to replace the zero window with the last good one, 0.09 s × 48000 = 4320. The
    // level check after it rules out output that is finite only because it is silent.
    EXPECT_EQ (f.shifter.windowSamples, 4320);
    EXPECT_GT (fixtures::rms (output), 0.1);
}

TEST (Shifter, StaysBoundedOnSilenceAndFullScaleInput)
{
    constexpr double sr = 44100.0;
    const auto square = fixtures::square (80.0, sr, (int) (4 * sr));
    const std::vector<float> silence ((size_t) (4 * sr), 0.0f);

    for (auto pitch : { -24.0f, -3.0f, 0.0f, 9.0f, 24.0f })
    {
        ShifterFixture f (sr, pitch);
        f.shifter.setLfoDepth (7.0f);
        f.shifter.setLfoRate (6.0f);
        const auto loud = f.run (square, { 480 });
        EXPECT_TRUE (fixtures::allFinite (loud)) << pitch;
        // The limit of 2 leaves room above full scale for overlapping grains, but not for a
        // build-up over the 4 s.
        EXPECT_LT (fixtures::peak (loud), 2.0f) << pitch;

        // The same shifter goes on with the square wave still in its history. Only the last 4410
        // samples, 0.1 s, are judged, after the old signal has had time to leave.
        const auto quiet = f.run (silence, { 480 });
        EXPECT_TRUE (fixtures::allFinite (quiet)) << pitch;
        EXPECT_LT (fixtures::peak ({ quiet.end() - 4410, quiet.end() }), 1.0e-6f) << pitch;
    }
}

TEST (Shifter, RenderLfoAdvancesThePhaseAndReportsTheDepth)
{
    ShifterFixture f (48000.0);
    f.shifter.setLfoRate (2.0f);
    f.shifter.setLfoDepth (3.0f);
    f.shifter.setLfoPhase (-0.25f);
    // Phases are kept in cycles from 0 to 1, so -0.25 wraps to 0.75.
    EXPECT_DOUBLE_EQ (f.shifter.lfoPhase, 0.75);

    std::vector<float> lane (6000, 0.0f);
    float* channels[] = { lane.data() };
    f.shifter.renderLfo (channels, (int) lane.size());
    EXPECT_NEAR (f.shifter.lfoPhase, 0.0, 1.0e-9); // 0.75 + 6000 × 2 / 48000 wraps to 0
    EXPECT_EQ (fixtures::peak (lane), 3.0f);
    // Together with the peak this pins the whole lane to 3: the zeros it started with must all be
    // overwritten.
    EXPECT_EQ (*std::min_element (lane.begin(), lane.end()), 3.0f);
}

TEST (Shifter, ProcessAllocatesNothing)
{
    ShifterFixture f (48000.0, 12.0f);
    f.shifter.setLfoDepth (2.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    auto noise = fixtures::noise (512, 9);
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, noise.data(), 512);

    // Created after the fixture, buffer and noise, whose allocations are allowed. From here on
    // anything allocated counts, including in the restart and the window change.
    testing_support::ScopedAllocationCounter counter;
    for (int block = 0; block < 400; ++block)
    {
        if (block == 100)
            f.shifter.requestRestart();
        if (block == 200)
            f.shifter.setWindowLength (0.05f);
        // The buffer is not refilled, so each block shifts the previous block's output.
        f.shifter.process (buffer.getArrayOfWritePointers(), 512);
    }
    EXPECT_EQ (counter.count(), 0u);
}

} // namespace shifter_test
