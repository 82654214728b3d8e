/*
 * Tests the reverser, which records its input and plays it back in reverse over a look-back
 * period. The fixture holds one harness per test, and play() reports transport changes, which the
 * audio tests need before they process anything. Period and smoothing are read back as numbers,
 * while direction and speed are measured from the slope of a recorded ramp. The rest covers dry
 * pass-through, clearing after a stop, the two-channel limit and allocation during processing.
 */
#include "EffectTestKit.h"
#include "Source/main/VReverser.h"

namespace v_reverser_test
{

using namespace effect_test;

namespace
{
struct Reverser : ::testing::Test
{
    EffectHarness h { ProcessorId::Reverser };
    VReverser& fx() { return h.as<VReverser>(); }

    // Sets the new state and the changed flag together before hostChanged() passes them on, so
    // that the effect sees a start or stop as an event.
    void play (bool on)
    {
        h.host.isPlaying = on;
        h.host.playingChanged = true;
        h.hostChanged();
    }

    // A rising line: played backwards every difference turns negative.
    static juce::AudioBuffer<float> rampSignal (int n)
    {
        // The slope is 1.0e-5 a sample, so 48000 samples climb to just under 0.48 and stay well
        // inside full scale.
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = (float) i * 1.0e-5f;
        return stereo (x);
    }
};

// Takes a copy because nth_element reorders it. The input must not be empty; with an even count
// the upper of the two middle values is returned. Unlike a mean, the result is not pulled away by
// a few large jumps.
float median (std::vector<float> v)
{
    std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
    return v[v.size() / 2];
}
} // namespace

TEST_F (Reverser, Parameters)
{
    expectParameters (h, {
        { "RevLkBackTf", "Reverser Look Back Time Free", "s", 0.05f, 2.0f, 0.0f, 0.25f, 0.25f, true },
        { "RevLkBackTs", "Reverser Look Back Time Sync", "", 0.0f, 8.0f, 1.0f, 1.0f, 0.0f, true,
          { { 0.0f, "1/64" }, { 4.99f, "1/8T" }, { 8.0f, "1/4" }, { 9.0f, "" } } },
        { "VerSmth", "Reverser Smoothing", "%", 0.0f, 100.0f, 0.0f, 1.0f, 30.0f, true },
        { "VerMix", "Reverser Mix", "%", 0.0f, 100.0f, 0.0f, 1.0f, 50.0f, true },
        { "VerPitch", "Reverser Playback Speed", "", 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, false, { { 0.0f, "2" }, { 1.0f, "0.5" }, { 2.0f, "1" } } },
        { "RevTm", "Reverser Look Back Time Sync", "", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST_F (Reverser, LookBackPeriodFreeAndSynced)
{
    struct Case { bool sync; float free; float division; double bpm; int period; };
    // Periods are in samples at 48 kHz. Free times convert directly, so 0.25 s is 12000. A synced
    // "1/64" at 120 bpm is a sixteenth of a 0.5 s beat, 1500 samples, and is raised to 2400. The 2
    // s maximum of the free knob does not bind synced periods, as the 288000 case shows.
    const Case cases[] = {
        { false, 0.25f, 0.0f, 120.0, 12000 },
        { false, 0.05f, 0.0f, 120.0, 2400 },
        { false, 2.0f, 0.0f, 120.0, 96000 },
        { true, 0.25f, 8.0f, 120.0, 24000 },   // "1/4" at 120 bpm: 0.5 s
        { true, 0.25f, 8.0f, 10.0, 288000 },   // 6 s
        { true, 0.25f, 0.0f, 120.0, 2400 },    // "1/64" is shorter than 0.05 s
    };
    for (const auto& c : cases)
    {
        h.host.bpm = c.bpm;
        h.hostChanged();
        h.set ("RevTm", c.sync ? 1.0f : 0.0f);
        h.set ("RevLkBackTf", c.free);
        h.set ("RevLkBackTs", c.division);
        EXPECT_EQ (fx().getLookBackTarget(), c.period) << c.sync << " " << c.free << " " << c.division << " " << c.bpm;
    }

    // At 96 kHz 10 bpm would need 576000 samples: capped at the recorders' length.
    h.prepare (96000.0);
    h.host.bpm = 10.0;
    h.hostChanged();
    h.set ("RevTm", 1.0f);
    h.set ("RevLkBackTs", 8.0f);
    EXPECT_EQ (fx().getLookBackTarget(), VReverser::capacity);
}

TEST_F (Reverser, UnusableTempoKeepsTheLastPeriodAndSmoothing)
{
    h.host.bpm = 120.0;
    h.hostChanged();
    h.set ("RevTm", 1.0f);
    h.set ("RevLkBackTs", 8.0f);
    h.set ("VerSmth", 100.0f);
    ASSERT_EQ (fx().getLookBackTarget(), 24000);
    ASSERT_NEAR (fx().getSmoothing(), 1.0f / 36.0f, 1.0e-6f);

    for (double bpm : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        h.host.bpm = bpm;
        h.hostChanged();
        // Both settings are sent again under the bad tempo, so a value derived from it at this
        // point would show up in the checks below.
        h.set ("VerSmth", 100.0f);
        h.set ("RevLkBackTs", 8.0f);
        EXPECT_EQ (fx().getLookBackTarget(), 24000) << bpm;
        EXPECT_NEAR (fx().getSmoothing(), 1.0f / 36.0f, 1.0e-6f) << bpm;
    }

    // The lower bound of the smoothing.
    h.host.bpm = 120.0;
    h.hostChanged();
    h.set ("VerSmth", 30.0f);
    // 0.015 is the floor, compared with 1/36, about 0.028, at 100 %.
    EXPECT_FLOAT_EQ (fx().getSmoothing(), 0.015f);
}

TEST_F (Reverser, PlaysBackwardsAtEachSpeed)
{
    play (true);
    h.set ("RevTm", 0.0f);
    h.set ("RevLkBackTf", 0.25f);
    h.set ("VerMix", 100.0f);

    // Over two output samples the read head moves back 2 (normal), 1 (half) or 4 (double) recorded samples.
    struct Case { float choice; int mode; float stepsPerTwoSamples; };
    for (const auto& c : { Case { 2.0f, 0, 2.0f }, Case { 1.0f, 1, 1.0f }, Case { 0.0f, 2, 4.0f } })
    {
        h.set ("VerPitch", c.choice);
        EXPECT_EQ (fx().getSpeedMode(), c.mode);
        auto block = rampSignal (48000);
        h.processInBlocks (block, 512);

        std::vector<float> differences;
        // The first half second, two periods of 12000 samples, is skipped because it may still
        // contain the previous case's recording. Differences span two samples because half speed
        // moves only one recorded sample in that time. The median then ignores the jumps where one
        // reversed stretch gives way to the next; normal speed should give -2.0e-5.
        for (int i = 24000; i + 2 < 48000; ++i)
            differences.push_back (block.getSample (0, i + 2) - block.getSample (0, i));
        EXPECT_NEAR (median (differences), -c.stepsPerTwoSamples * 1.0e-5f, 1.0e-7f) << c.choice;
    }
}

TEST_F (Reverser, MixAtZeroPassesTheInputExactly)
{
    play (true);
    h.set ("VerMix", 0.0f);
    // Running silence first gives the mix change time to finish, so the comparison starts from a
    // settled state.
    juce::AudioBuffer<float> settle (2, 1024);
    settle.clear();
    h.processInBlocks (settle, 512);

    const auto in = stereoNoise (8192, 1);
    auto out = in;
    h.processInBlocks (out, 512);
    expectSameSamples (out, in);
}

TEST_F (Reverser, StoppingEmptiesTheRecordersAndSilenceDecaysToZero)
{
    // Double speed reads half a second back within a 0.25 s period: without the
    // clearing after a stop, the older noise would come back.
    play (true);
    h.set ("RevTm", 0.0f);
    h.set ("RevLkBackTf", 0.25f);
    h.set ("VerPitch", 0.0f);
    h.set ("VerMix", 100.0f);
    auto noise = stereoNoise (48000, 3, 0.5f);
    h.processInBlocks (noise, 512);

    play (false);
    juce::AudioBuffer<float> silence (2, 24000);
    silence.clear();
    h.processInBlocks (silence, 512);
    // The recorders empty once the fade is silent, at the latest at the end of the
    // period running at the stop (12000 samples plus the 720-sample fade); then exact silence.
    juce::AudioBuffer<float> after (silence.getArrayOfWritePointers(), 2, 12800, 24000 - 12800);
    EXPECT_EQ (peak (after), 0.0f);

    // Starting again restarts from empty recorders.
    play (true);
    // One second of zeros spans four look-back periods, long enough for leftover noise in the
    // recorders to be played.
    auto more = constant (48000, 0.0f);
    h.processInBlocks (more, 512);
    EXPECT_EQ (peak (more), 0.0f);
    EXPECT_FALSE (fixtures::hasDenormals (more));
}

TEST_F (Reverser, RecordsAtMostTwoChannels)
{
    h.prepare (48000.0, 512, 4);
    play (true);
    h.set ("VerMix", 100.0f);
    juce::AudioBuffer<float> block (4, 48000);
    // Every channel gets its own noise seed, so a channel swapped or copied into another would be
    // noticed.
    for (int c = 0; c < 4; ++c)
        block.copyFrom (c, 0, fixtures::noise (48000, 10 + c).data(), 48000);
    const auto in = block;
    h.processInBlocks (block, 512);
    EXPECT_TRUE (fixtures::allFinite (block));
    // Shows that the effect really altered the first channel; without this, the untouched channels
    // 2 and 3 would prove nothing.
    EXPECT_NE (channel (block, 0), channel (in, 0));
    for (int c = 2; c < 4; ++c)
        EXPECT_EQ (channel (block, c), channel (in, c)) << c;
}

TEST_F (Reverser, ProcessingAllocatesNothing)
{
    // The transport must be running, so that recording and reverse playback are included in the
    // allocation check.
    play (true);
    expectNoAllocationWhileSweeping (h);
}

} // namespace v_reverser_test
