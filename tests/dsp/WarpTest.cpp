/*
 * Drives an engine that records its input and replays it with a read head moving at a settable
 * speed. The tests write speed directly, push signals through process in blocks and judge the
 * result by sample values, by tone magnitudes or by the head positions. The engine keeps its
 * recording and heads between blocks, so consecutive runs on one instance continue the same
 * recording until a stopped block rewinds it.
 */
#include "kelo/dsp/Warp.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SignalFixtures.h"
#include <gtest/gtest.h>

namespace warp_test
{

namespace
{
struct Stereo
{
    std::vector<float> left, right;
};

/** Runs a mono signal through both channels of the engine in blocks and returns
    the left output (both channels carry the same signal). */
std::vector<float> runWarp (kelo::Warp& warp, const std::vector<float>& input, int blockSize = 512, bool stopped = false)
{
    // process works in place, so it gets copies and the caller's input stays available for
    // comparison.
    std::vector<float> left (input), right (input);
    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        // The last block may be shorter: 48000 samples in blocks of 512 leave 384 for the end.
        const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
        float* channels[] = { left.data() + start, right.data() + start };
        warp.process (channels, n, stopped);
    }
    return left;
}

// Times are turned into sample indices by truncation, and the range has to lie inside x.
std::vector<float> slice (const std::vector<float>& x, double fromSeconds, double toSeconds, double sampleRate)
{
    return { x.begin() + (long) (fromSeconds * sampleRate), x.begin() + (long) (toSeconds * sampleRate) };
}
} // namespace

TEST (Warp, RealTimeReplayLagsByTheInterpolationDelay)
{
    kelo::Warp warp;
    warp.prepare (48000.0);
    const auto input = fixtures::noise (48000, 3);
    const auto output = runWarp (warp, input);

    // Past the 0.2 s fade-in the replay is the recording, two samples late.
    for (size_t i = 12000; i < output.size(); ++i)
        ASSERT_NEAR (output[i], input[i - 2], 1.0e-5f) << i;
}

TEST (Warp, SpeedScalesThePitchOfTheReplay)
{
    constexpr double sr = 48000.0;
    const auto input = fixtures::sine (1000.0, sr, (int) sr);

    kelo::Warp slow;
    slow.prepare (sr);
    slow.speed = 0.5;
    const auto slowOut = slice (runWarp (slow, input), 0.3, 1.0, sr);
    // At half speed the 1000 Hz tone is replayed at 500 Hz, and next to nothing may remain at the
    // original pitch.
    EXPECT_GT (fixtures::magnitudeAt (slowOut, 500.0, sr), 0.9);
    EXPECT_LT (fixtures::magnitudeAt (slowOut, 1000.0, sr), 0.02);

    // At double speed the head catches up with the recording after about 0.8 s;
    // before that, once 0.5 s are recorded and the fade is in, the replay runs an octave up.
    kelo::Warp fast;
    fast.prepare (sr);
    fast.speed = 2.0;
    const auto fastOut = runWarp (fast, input);
    // The window opens after 0.5 s of recording plus the 0.2 s fade, at 0.7 s, and closes before
    // the head catches up.
    const auto octaveUp = slice (fastOut, 0.72, 0.78, sr);
    EXPECT_GT (fixtures::magnitudeAt (octaveUp, 2000.0, sr), 0.9);
    EXPECT_LT (fixtures::magnitudeAt (octaveUp, 1000.0, sr), 0.05);

    // Until half a second is recorded a fast head stands still and the live input passes.
    for (size_t i = 600; i < 23000; ++i)
        ASSERT_NEAR (fastOut[i], input[i], 1.0e-6f) << i;
}

TEST (Warp, SlowHeadKeepsPlayingAfterItPassesTheBufferEnd)
{
    // A low rate keeps the 60 s buffer small: the slow head passes its end after 120 s.
    constexpr double sr = 2000.0;
    kelo::Warp warp;
    warp.prepare (sr);
    warp.speed = 0.5;
    // 150 s go past the wrap at 120 s: the buffer holds 60 * 2000 = 120000 samples, and the head
    // moves 1000 per second.
    const auto input = fixtures::sine (100.0, sr, (int) (150 * sr));

    std::vector<float> left (input), right (input);
    for (size_t start = 0; start + 250 <= input.size(); start += 250)
    {
        float* channels[] = { left.data() + start, right.data() + start };
        warp.process (channels, 250, false);
        ASSERT_GE (warp.readPosition, 0.0);
        ASSERT_LT (warp.readPosition, (double) warp.getBufferLength());
    }

    // One window lies before the wrap and one after it; both must carry the 100 Hz input an octave
    // down.
    EXPECT_GT (fixtures::magnitudeAt (slice (left, 30.0, 40.0, sr), 50.0, sr), 0.9);
    EXPECT_GT (fixtures::magnitudeAt (slice (left, 135.0, 145.0, sr), 50.0, sr), 0.9);
}

TEST (Warp, StopFadesOutRestartsTheHeadsAndFadesBackIn)
{
    constexpr double sr = 48000.0;
    const auto fade = (int) std::floor (0.009f * sr); // 431 steps at 48 kHz
    kelo::Warp warp;
    warp.prepare (sr);
    // Half a second of signal moves the heads away from zero, so the rewind checked below is a
    // real one.
    runWarp (warp, fixtures::sine (440.0, sr, 24000));

    const auto stoppedOut = runWarp (warp, fixtures::sine (440.0, sr, 512), 512, true);
    // Sample 10 must still sound, which tells a fade from a hard cut.
    EXPECT_GT (std::abs (stoppedOut[10]), 0.0f);
    for (size_t i = (size_t) fade; i < stoppedOut.size(); ++i)
        ASSERT_EQ (stoppedOut[i], 0.0f) << i;
    EXPECT_EQ (warp.writePosition, 0);
    EXPECT_LE (warp.readPosition, 1.0);

    // With a constant input of 1 the output shows the fade gain itself: about 0.5 halfway and 1 at
    // the end.
    const auto resumed = runWarp (warp, std::vector<float> (512, 1.0f));
    EXPECT_NEAR (resumed[(size_t) fade / 2], 0.5f, 0.01f);
    EXPECT_NEAR (resumed[(size_t) fade], 1.0f, 1.0e-6f);
}

TEST (Warp, UnusableSpeedKeepsTheLastGoodOne)
{
    constexpr double sr = 48000.0;
    for (auto bad : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        // A new engine for each bad value, so that the speed kept is the 0.5 set here and not a
        // leftover of the previous case.
        kelo::Warp warp;
        warp.prepare (sr);
        warp.speed = 0.5;
        runWarp (warp, fixtures::sine (1000.0, sr, 24000));
        const auto before = warp.readPosition;

        warp.speed = bad;
        const auto output = runWarp (warp, fixtures::sine (1000.0, sr, 24000));
        EXPECT_TRUE (fixtures::allFinite (output)) << bad;
        // 24000 samples at the kept speed of 0.5 move the head by 12000.
        EXPECT_NEAR (warp.readPosition - before, 12000.0, 1.0) << bad;
        EXPECT_GT (fixtures::magnitudeAt (output, 500.0, sr), 0.9) << bad;
    }
}

TEST (Warp, StaysBoundedOnSilenceAndFullScaleInput)
{
    constexpr double sr = 44100.0;
    const auto square = fixtures::square (50.0, sr, (int) (4 * sr));
    const std::vector<float> silence ((size_t) (4 * sr), 0.0f);

    for (auto speed : { 0.01, 0.5, 1.0, 1.7, 2.0 })
    {
        kelo::Warp warp;
        warp.prepare (sr);
        warp.speed = speed;
        const auto loud = runWarp (warp, square, 480);
        EXPECT_TRUE (fixtures::allFinite (loud)) << speed;
        // Interpolating across the edges of a square wave can overshoot full scale, so the limit
        // is above 1.
        EXPECT_LT (fixtures::peak (loud), 1.5f) << speed;


        // The first engine still holds the square wave in its recording and would replay it into
        // the silence.
        kelo::Warp fresh;
        fresh.prepare (sr);
        fresh.speed = speed;
        EXPECT_EQ (fixtures::peak (runWarp (fresh, silence, 480)), 0.0f) << speed;
    }
}

TEST (Warp, ProcessAllocatesNothing)
{
    kelo::Warp warp;
    warp.prepare (48000.0);
    warp.speed = 1.5;
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();

    // Counting starts once the engine and the buffer have their memory. Blocks 0, 50, 100 and 150
    // run as stopped, so stopping and resuming are covered as well as plain replay.
    testing_support::ScopedAllocationCounter counter;
    for (int block = 0; block < 200; ++block)
        warp.process (buffer.getArrayOfWritePointers(), 512, block % 50 == 0);
    EXPECT_EQ (counter.count(), 0u);
}

} // namespace warp_test
