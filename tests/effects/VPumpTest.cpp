/*
 * Checks the pump's gain curve by sending a constant 1 through it, which makes the output equal to
 * the gain. fullDepth() fixes tempo, position and depth, then gains() renders the curve whose dip
 * and period are examined. Other tests cover the parameter table, zero depth, unusable tempos, a
 * run with no host information and the decay to silence.
 */
#include "EffectTestKit.h"
#include "Source/main/VPump.h"

namespace v_pump_test
{

using namespace effect_test;

namespace
{
constexpr double rate = 48000.0;

/** The gain curve: a constant 1 through the effect. */
std::vector<float> gains (EffectHarness& h, int numSamples)
{
    auto b = constant (numSamples, 1.0f);
    h.processInBlocks (b, 512);
    // Only the left channel is copied out; the vector owns its samples, so they outlive the local
    // buffer.
    return { b.getReadPointer (0), b.getReadPointer (0) + numSamples };
}

/** A pump at full depth, 120 bpm, the transport at 0. */
void fullDepth (EffectHarness& h, float rateIndex)
{
    h.prepare (rate, 512);
    h.set ("PuRate", rateIndex);
    h.set ("PuAmt", 100);
    h.host.bpm = 120.0;
    h.host.ppq = 0.0;
    h.hostChanged();
    h.effect().reset();
}
} // namespace

TEST (VPump, ParametersAndLatency)
{
    EffectHarness h (ProcessorId::Pump);
    expectParameters (h, {
        { "PuAmt", "Pump Amount", "%", 0, 100, 0, 1, 0, true, {} },
        { "PuShp", "Pump Shape", "%", 0, 100, 0, 1, 0, true, {} },
        { "PuSmo", "Pump Smooth", "%", 0, 100, 0, 1, 0, true, {} },
        { "PuRate", "Pump Rate", "", 0, 9, 1, 1, 2, false,
          { { 0, "1" }, { 2, "1/4" }, { 3, "1/8D" }, { 6, "1/8T" }, { 8, "1/16T" }, { 9, "1/32" }, { 10, "" } } },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VPump, NoDepthLeavesTheSignalUnchanged)
{
    EffectHarness h (ProcessorId::Pump);
    // The amount stays at its default of 0, so shape and smoothing must not alter a single bit.
    h.set ("PuShp", 90);
    h.set ("PuSmo", 30);
    h.host.bpm = 128.0;
    h.hostChanged();
    const auto g = gains (h, 20000);
    for (auto x : g)
        ASSERT_EQ (x, 1.0f);
}

TEST (VPump, OneDipPerNoteValueStartingOnTheGrid)
{
    // The period is in samples: a beat at 120 bpm lasts 0.5 s, or 24000 samples at 48 kHz, so
    // "1/8" gives 12000 and "1", four beats, 96000.
    struct Case { float index; int period; };
    for (const auto& c : { Case { 2, 24000 }, Case { 4, 12000 }, Case { 0, 96000 } }) // "1/4", "1/8", "1" at 120 bpm
    {
        SCOPED_TRACE (c.index);
        EffectHarness h (ProcessorId::Pump);
        fullDepth (h, c.index);
        EXPECT_NEAR (h.as<VPump>().getEngine().rate, 48000.0 / c.period, 1.0e-9);

        // The comparison below reads up to one period past i, so two full periods must be
        // rendered.
        const auto g = gains (h, 2 * c.period + 100);
        EXPECT_LT (g[0], 0.05f); // the dip sits on the beat
        EXPECT_GT (g[(size_t) c.period / 2], 0.9f);
        for (int i = 0; i < c.period; i += 97)
            ASSERT_NEAR (g[(size_t) (i + c.period)], g[(size_t) i], 1.0e-3f) << i;
    }
}

TEST (VPump, AnUnusableTempoKeepsTheLastGoodOne)
{
    for (double bad : { 0.0, -90.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity() })
    {
        EffectHarness h (ProcessorId::Pump);
        fullDepth (h, 2);
        h.host.bpm = bad;
        h.hostChanged();
        EXPECT_DOUBLE_EQ (h.as<VPump>().getEngine().rate, 2.0) << bad;
        // The new note value must be worked out from the kept 120 bpm: two beats a second, so
        // "1/8" gives 4 cycles.
        h.set ("PuRate", 4);
        EXPECT_DOUBLE_EQ (h.as<VPump>().getEngine().rate, 4.0) << bad;
        auto b = constant (4096, 1.0f);
        h.processInBlocks (b, 512);
        expectCleanSamples (b);
    }
}

TEST (VPump, WithoutHostInfoTheGainStaysPut)
{
    VPump fx;
    fx.prepareProcessor (rate, 512, 2);
    fx.setAmount (100);
    fx.reset();
    auto b = constant (30000, 1.0f);
    fx.process (b);
    // A largest magnitude and a minimum that both equal sample 100 prove the curve flat from there
    // on.
    EXPECT_EQ (b.getMagnitude (0, 100, 29900), b.getSample (0, 100));
    EXPECT_EQ (juce::FloatVectorOperations::findMinimum (b.getReadPointer (0) + 100, 29900), b.getSample (0, 100));
}

TEST (VPump, DecaysToSilenceWithoutDenormals)
{
    EffectHarness h (ProcessorId::Pump);
    fullDepth (h, 7);
    h.set ("PuSmo", 100);
    expectDecayToSilence (h, stereo (fixtures::noise (24000, 9)), 24000, 24000);
}

} // namespace v_pump_test
