/*
 * Feeds constant signals through the tremolo, so that the output is the gain curve itself, and
 * checks its shapes, its tempo sync and its numerical behaviour. The gain starts at 0 and needs
 * some time to settle, so most tests first run a block of ones through the effect. The LFO's phase
 * and rate are read directly where sync matters: host changes move the phase at once, while a new
 * note value changes the rate at once and lets the phase glide. Effect state carries on from call
 * to call, so the order of runs within a test counts.
 */
#include "EffectTestKit.h"
#include "Source/main/VTremolo.h"

namespace v_tremolo_test
{

using namespace effect_test;

namespace
{
constexpr double rate = 48000.0;

/** A tremolo at 48 kHz whose cascade has settled on full gain. */
struct TremoloAt48k
{
    EffectHarness h { ProcessorId::Tremolo };

    TremoloAt48k()
    {
        h.prepare (rate, 512);
        // 4096 samples take the gain from 0 up to 1 while the amount is still at its default of 0.
        auto settle = constant (4096, 1.0f);
        h.processInBlocks (settle, 512);
    }

    /** The gain curve: a constant 1 through the effect. */
    std::vector<float> gains (int numSamples)
    {
        auto b = constant (numSamples, 1.0f);
        h.processInBlocks (b, 512);
        return { b.getReadPointer (0), b.getReadPointer (0) + numSamples };
    }
};
} // namespace

TEST (VTremolo, ParametersAndLatency)
{
    EffectHarness h (ProcessorId::Tremolo);
    expectParameters (h, {
        { "TreAmt", "Tremolo Amount", "%", -100, 100, 0, 1, 0, true, {} },
        { "TreRatf", "Tremolo Rate Free", "Hz", 0.1f, 100, 0, 0.25f, 1, true, {} },
        { "TreRats", "Tremolo Rate Sync", "", 0, 12, 1, 1, 0, true, { { 0, "4" }, { 4.99f, "1/4" }, { 8, "1/8T" }, { 12, "1/64" }, { 13, "" } } },
        { "TreShap", "Tremolo Shape", "", 0, 3, 1, 1, 0, false, { { 0, "SIN" }, { 1, "TRI" }, { 2, "SAW" }, { 3, "SQR" }, { 4, "" } } },
        { "TreRatm", "Tremolo Sync", "", 0, 1, 1, 1, 1, false, {} },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VTremolo, FadesInFromSilenceThenPassesTheInputAtNoDepth)
{
    // Built without the settled helper, because the fade-in from 0 is what the first block has to
    // show.
    EffectHarness h (ProcessorId::Tremolo);
    auto b = constant (4096, 1.0f);
    h.processInBlocks (b, 512);
    EXPECT_LT (b.getSample (0, 0), 1.0e-6f);
    EXPECT_LT (b.getSample (0, 20), 0.5f);

    const auto in = fixtures::noise (4096, 7);
    auto block = stereo (in);
    h.processInBlocks (block, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_NEAR (block.getSample (c, i), in[(size_t) i], 1.0e-5f);
}

TEST (VTremolo, ShapesAtFullDepth)
{
    // At 1 Hz free: the square holds 1 for half a second, then 0, with edges of a few
    // hundred samples; the negative saw rises over the cycle instead of falling.
    struct Case { int shape; float amount; float atQuarter, atThreeQuarters; };
    // At 1 Hz a cycle is 48000 samples, so 12000 and 36000 are its quarter points. The falling saw
    // is at 0.75 and then 0.25; the amount of -100 turns that into 0.25 and 0.75.
    for (const auto& c : { Case { 3, 100, 1.0f, 0.0f }, Case { 2, -100, 0.25f, 0.75f }, Case { 2, 100, 0.75f, 0.25f },
                           Case { 0, 100, 1.0f, 0.0f } })
    {
        SCOPED_TRACE (c.shape);
        TremoloAt48k t;
        t.h.set ("TreRatm", 0);
        t.h.set ("TreRatf", 1);
        t.h.set ("TreShap", (float) c.shape);
        t.h.set ("TreAmt", c.amount);
        t.h.effect().reset(); // the depth without its glide
        const auto g = t.gains (48000);
        EXPECT_NEAR (g[12000], c.atQuarter, 0.02f);
        EXPECT_NEAR (g[36000], c.atThreeQuarters, 0.02f);

        if (c.shape == 3)
        {
            // The edge at half a cycle (the spline falls from the last point at 1), 90 % to 10 %.
            const auto from = std::find_if (g.begin() + 20000, g.end(), [] (float x) { return x < 0.9f; });
            const auto to = std::find_if (from, g.end(), [] (float x) { return x < 0.1f; });
            EXPECT_GT (from - g.begin(), 22800);
            EXPECT_LT (from - g.begin(), 24000);
            EXPECT_GT (to - from, 20);
            EXPECT_LT (to - from, 800);
        }
    }
}

TEST (VTremolo, SyncFollowsTheHostAndGlidesToANewNoteValue)
{
    TremoloAt48k t;
    auto& fx = t.h.as<VTremolo>();
    t.h.set ("TreRats", 4); // "1/4"
    t.h.host.bpm = 120.0;
    // 0.3 of a quarter note is 0.3 of a "1/4" cycle.
    t.h.host.ppq = 0.3;
    t.h.hostChanged();
    EXPECT_DOUBLE_EQ (fx.getLfo().rate, 2.0);
    EXPECT_NEAR (fx.getLfo().phase, 0.3, 1.0e-12); // at once

    t.h.set ("TreRats", 6); // "1/8": 4 Hz at once, the phase glides to frac (0.3 / 0.5)
    EXPECT_DOUBLE_EQ (fx.getLfo().rate, 4.0);
    EXPECT_NEAR (fx.getLfo().phase, 0.3, 1.0e-12);

    t.gains (1000);
    const auto steps = 719; // 15 ms at 48 kHz
    // The phase lands on 0.6 at step 719 and from that sample on advances at 4 Hz, which makes
    // 1000 - 719 + 1 = 282 increments and ends near 0.6235.
    EXPECT_NEAR (fx.getLfo().phase, 0.6 + (1000 - steps + 1) * 4.0 / rate, 1.0e-5);
}

TEST (VTremolo, ANewNoteValueGlidesThePhaseTheShortWayRound)
{
    // At 0.04 quarter notes "1/4" puts the phase at 0.04 and "1/64" at 0.64: 0.6 of a
    // cycle apart, so the glide goes the other 0.4, backwards or forwards.
    for (const auto& [from, to, start, travel] : { std::tuple { 4.0f, 12.0f, 0.04, -0.4 }, std::tuple { 12.0f, 4.0f, 0.64, 0.4 } })
    {
        TremoloAt48k t;
        auto& fx = t.h.as<VTremolo>();
        t.h.set ("TreRats", from);
        t.h.host.bpm = 120.0;
        t.h.host.ppq = 0.04;
        t.h.hostChanged();
        ASSERT_NEAR (fx.getLfo().phase, start, 1.0e-12);

        t.h.set ("TreRats", to);
        constexpr int samples = 100, steps = 719; // of the 15 ms glide at 48 kHz
        t.gains (samples);
        // After 100 of 719 steps the glide has covered 0.4 x 100 / 719 = 0.0556. Backwards from
        // 0.04 that is -0.0156, which the floor wraps to 0.9844.
        auto expected = start + travel * samples / steps;
        expected -= std::floor (expected);
        // The phase is read after the sample has been played, one increment past the glide's
        // value.
        EXPECT_NEAR (fx.getLfo().phase, expected + fx.getLfo().increment, 1.0e-5) << "from " << from << " to " << to;
    }
}

TEST (VTremolo, AnUnusableTempoKeepsTheLastGoodOne)
{
    for (double bad : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        TremoloAt48k t;
        auto& fx = t.h.as<VTremolo>();
        t.h.set ("TreRats", 4);
        t.h.host.bpm = 120.0;
        t.h.hostChanged();

        t.h.host.bpm = bad;
        t.h.hostChanged();
        EXPECT_DOUBLE_EQ (fx.getLfo().rate, 2.0) << bad;
        // A new note value still works while the tempo is bad: "1/8" at the kept 120 bpm is 4 Hz.
        t.h.set ("TreRats", 6);
        EXPECT_DOUBLE_EQ (fx.getLfo().rate, 4.0) << bad;

        t.gains (2048);
        EXPECT_TRUE (std::isfinite (fx.getLfo().phase));
    }
}

TEST (VTremolo, ARateChangeBeforePrepareKeepsThePhaseFinite)
{
    // Used without the harness and never prepared. The increment must already rest on a usable
    // rate, 48000 Hz, or the phase would not stay finite.
    VTremolo fx;
    fx.setSync (0);
    fx.setFreeRate (5);
    EXPECT_DOUBLE_EQ (fx.getLfo().increment, 5.0 / 48000.0);

    auto b = constant (256, 1.0f);
    fx.process (b);
    EXPECT_TRUE (std::isfinite (fx.getLfo().phase));
    expectCleanSamples (b);
}

TEST (VTremolo, DecaysToSilenceWithoutDenormals)
{
    TremoloAt48k t;
    t.h.set ("TreRatm", 0);
    // A cycle lasts ten seconds, so the square falls to 0 after five. Six seconds of ones end in
    // the zero half, and the two further seconds below stay inside it.
    t.h.set ("TreRatf", 0.1f); // five seconds at gain 0
    t.h.set ("TreShap", 3);
    t.h.set ("TreAmt", 100);
    t.gains (6 * 48000);
    EXPECT_EQ (t.h.as<VTremolo>().getAppliedGain() < 1.0e-6f, true);

    // 1e-30 is still a normal float, but multiplied by a gain below about 1e-8 it would drop under
    // the smallest normal value, 1.18e-38.
    auto tiny = constant (48000, 1.0e-30f);
    t.h.processInBlocks (tiny, 512);
    expectCleanSamples (tiny);

    auto silence = constant (48000, 0.0f);
    t.h.processInBlocks (silence, 512);
    EXPECT_EQ (peak (silence, 0), 0.0f);
}

TEST (VTremolo, TheOutputDoesNotDependOnTheBlockSplit)
{
    const auto in = fixtures::noise (3000, 5);
    std::vector<std::vector<float>> outputs;
    // A fresh harness per size gives equal starting states. 3000 is no multiple of 7 or 512, so
    // those runs also end on a short block.
    for (int blockSize : { 1, 3, 7, 512 })
    {
        EffectHarness h (ProcessorId::Tremolo);
        h.prepare (rate, 512);
        h.set ("TreRatm", 0);
        h.set ("TreRatf", 7);
        h.set ("TreShap", 3);
        h.set ("TreAmt", -80);
        auto b = stereo (in);
        h.processInBlocks (b, blockSize);
        outputs.emplace_back (b.getReadPointer (1), b.getReadPointer (1) + 3000);
    }
    // Compared bit for bit with the run in single samples, so nothing may be computed once per
    // block.
    for (size_t k = 1; k < outputs.size(); ++k)
        EXPECT_EQ (outputs[k], outputs[0]) << k;
}

} // namespace v_tremolo_test
