/*
 * Runs the pitch effect through the harness as a host would and measures what comes out: latency,
 * alignment of dry and shifted sound, pitch accuracy, tempo sync and decay. The tests build their
 * own harness, so no state passes from one to another. Where audio is run, prepare comes first,
 * because the latency in samples follows from the rate, and the parameters are set after it.
 * Output is then compared one latency late, or from a point where the delay and the mix ramps are
 * over. The vibrato test reads the engine's rate and phase directly instead of listening to it.
 */
#include "EffectTestKit.h"
#include "Source/main/VShifter.h"

namespace v_shifter_test
{

using namespace effect_test;

TEST (VShifter, ParametersAsTheHostSeesThem)
{
    EffectHarness h (ProcessorId::Shifter);
    // A sync value between two steps takes the lower one for its text: 8.9 still shows step 8,
    // "1/8T".
    expectParameters (h, {
        { "ShPitch", "Pitch Pitch", "", -24, 24, 0, 1, 0, true },
        { "ShMix", "Pitch Mix", "%", 0, 100, 0, 1, 100, true },
        { "ShLfoa", "Pitch LFO Depth", "%", 0, 100, 0, 1, 0, true },
        { "ShLfoRf", "Pitch LFO Rate Free", "Hz", 0.1f, 10, 0, 0.25f, 1, true },
        { "ShLfoRs", "Pitch LFO Rate Sync", "", 0, 12, 1, 1, 0, true, { { 0.0f, "4" }, { 4.0f, "1/4" }, { 8.9f, "1/8T" }, { 12.0f, "1/64" } } },
        { "ShLfoSy", "Pitch LFO Sync", "", 0, 1, 1, 1, 0, false },
        { "ShSemi", "Pitch Semitones", "", 0, 1, 1, 1, 0, false },
    });
}

TEST (VShifter, LatencyIsHalfTheWindowInWholeSamples)
{
    // Half the window is 45 ms, and a fraction of a sample is dropped: 44100 x 0.045 = 1984.5
    // gives 1984, 48000 x 0.045 gives 2160.
    const std::pair<double, float> cases[] = { { 44100.0, 1984 }, { 48000.0, 2160 }, { 88200.0, 3969 },
                                               { 96000.0, 4320 }, { 192000.0, 8640 } };
    for (auto [sr, latency] : cases)
    {
        EffectHarness h (ProcessorId::Shifter);
        h.prepare (sr);
        EXPECT_EQ (h.effect().getLatencySamples(), latency) << sr;
    }
}

TEST (VShifter, DryAndShiftedImpulseMeetAtTheReportedLatency)
{
    // A pitch just off 0 keeps the shifted path on without moving its tap noticeably;
    // at half mix an impulse must come out whole, one latency late, on both paths.
    for (double sr : { 44100.0, 48000.0, 88200.0, 192000.0 })
    {
        EffectHarness h (ProcessorId::Shifter);
        h.prepare (sr);
        h.set ("ShPitch", 0.0001f);
        h.set ("ShMix", 50.0f);
        const auto latency = (int) h.effect().getLatencySamples();
        const auto at = (int) (0.2 * sr); // after the 80 ms mix ramps
        auto b = stereo (fixtures::impulse (at + 2 * latency, at));
        h.processInBlocks (b, 512);
        // Each path brings half of the impulse. If one were a sample off, this value would drop to
        // about 0.5 and the other half would show up in a neighbour, which the next two lines rule
        // out.
        EXPECT_NEAR (b.getSample (0, at + latency), 1.0f, 0.01f) << sr;
        EXPECT_NEAR (b.getSample (0, at + latency - 1), 0.0f, 0.01f) << sr;
        EXPECT_NEAR (b.getSample (0, at + latency + 1), 0.0f, 0.01f) << sr;
        EXPECT_NEAR (b.getSample (1, at + latency), 1.0f, 0.01f) << sr;
    }
}

TEST (VShifter, DelayedDryOnlyWithoutMixOrWithoutShift)
{
    struct Case { float pitch, depth, mix; };
    // Two ways to hear no shift: a pitch of 7 at mix 0, and full mix with neither pitch nor
    // vibrato. Both must give the input back bit for bit, so the comparison has no tolerance.
    for (auto c : { Case { 7.0f, 0.0f, 0.0f }, Case { 0.0f, 0.0f, 100.0f } })
    {
        constexpr double sr = 48000.0;
        EffectHarness h (ProcessorId::Shifter);
        h.prepare (sr);
        h.set ("ShPitch", c.pitch);
        h.set ("ShLfoa", c.depth);
        h.set ("ShMix", c.mix);
        const auto latency = (size_t) h.effect().getLatencySamples();
        EXPECT_EQ (latency, 2160u);
        const auto in = fixtures::noise ((int) sr, 8);
        auto b = stereo (in);
        h.processInBlocks (b, 512);
        // Starting at sample 4800 lets the 80 ms mix ramp (3840 samples) finish and keeps i -
        // latency from wrapping below zero, as the latency is 2160.
        for (size_t i = (size_t) sr / 10; i < in.size(); ++i)
            ASSERT_EQ (b.getSample (0, (int) i), in[i - latency]) << c.pitch << " " << c.mix << " at " << i;
    }
}

TEST (VShifter, ShiftsASineByThePitchOrBySemitoneSteps)
{
    constexpr double sr = 48000.0;
    struct Case { float pitch; float semitoneMode; double expected; };
    // Twelve semitones double or halve 440 Hz. In semitone mode the knob's 24 means a single
    // semitone, about 466 Hz.
    const Case cases[] = { { 12.0f, 0.0f, 880.0 }, { -12.0f, 0.0f, 220.0 }, { 7.0f, 0.0f, 440.0 * std::pow (2.0, 7.0 / 12.0) },
                           { 24.0f, 1.0f, 440.0 * std::pow (2.0, 1.0 / 12.0) } };
    for (auto c : cases)
    {
        EffectHarness h (ProcessorId::Shifter);
        h.prepare (sr);
        h.set ("ShPitch", c.pitch);
        h.set ("ShSemi", c.semitoneMode); // re-applies the stored pitch at once
        const auto in = fixtures::sine (440.0, sr, (int) sr * 2, 0.5f);
        auto b = stereo (in);
        h.processInBlocks (b, 512);
        const auto out = channel (b);
        const auto start = (int) sr / 2;
        // Both levels are taken relative to the input's own 440 Hz, so the limits are plain gains:
        // over half must arrive at the new pitch and under a tenth may stay at the old one.
        const auto shifted = fixtures::magnitudeAt (out, c.expected, sr, start) / fixtures::magnitudeAt (in, 440.0, sr, start);
        const auto original = fixtures::magnitudeAt (out, 440.0, sr, start) / fixtures::magnitudeAt (in, 440.0, sr, start);
        EXPECT_GT (shifted, 0.5) << c.pitch << " semitone mode " << c.semitoneMode;
        EXPECT_LT (original, 0.1) << c.pitch << " semitone mode " << c.semitoneMode;
    }
}

TEST (VShifter, SyncedVibratoKeepsTheLastGoodTempo)
{
    constexpr double sr = 48000.0;
    EffectHarness h (ProcessorId::Shifter);
    h.prepare (sr);
    auto& engine = h.as<VShifter>().engine;

    h.set ("ShLfoRf", 3.0f);
    h.set ("ShLfoRs", 4.0f); // "1/4"
    h.set ("ShLfoSy", 1.0f);
    h.host.bpm = 120.0;
    h.host.ppq = 2.0;
    // At 120 bpm "1/4" runs at 2 Hz. Position 2.0 is a whole number of quarter notes, so the phase
    // is 0.
    h.hostChanged();
    EXPECT_DOUBLE_EQ (engine.lfoRate, 2.0);
    EXPECT_DOUBLE_EQ (engine.lfoIncrement, 2.0 / sr);
    EXPECT_EQ (engine.lfoPhase, 0.0);

    // Zero, negative, NaN and infinite tempos must leave the rate at 2 Hz, and no NaN may reach
    // the phase, where it would stay.
    for (double bad : { 0.0, -60.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity() })
    {
        h.host.bpm = bad;
        h.hostChanged();
        EXPECT_DOUBLE_EQ (engine.lfoRate, 2.0) << bad;
        EXPECT_TRUE (std::isfinite (engine.lfoPhase)) << bad;
    }

    // Leaving sync brings back the free rate of 3 Hz that was set before sync was switched on.
    h.set ("ShLfoSy", 0.0f);
    EXPECT_NEAR (engine.lfoRate, 3.0, 1.0e-5);
}

TEST (VShifter, DecaysToSilence)
{
    constexpr double sr = 44100.0;
    EffectHarness h (ProcessorId::Shifter);
    h.prepare (sr);
    h.set ("ShPitch", -5.0f);
    h.set ("ShLfoa", 30.0f);
    expectDecayToSilence (h, stereo (fixtures::noise ((int) sr / 2, 5, 0.8f)), (int) sr, (int) sr / 2);
}

} // namespace v_shifter_test
