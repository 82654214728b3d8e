/*
 * Checks a stereo bank of four filter bands per channel whose levels and edges are moved by two
 * LFOs. LFO A fades even and odd bands against each other, LFO B runs at twice its rate and sweeps
 * the band edges. Parameters go in through the harness, and the tests then read weights, rates,
 * cutoffs and band outputs straight from the effect. Rates and weights can be read right after a
 * change, while cutoffs, resonances and band outputs are read after audio has been run.
 */
#include "EffectTestKit.h"
#include "Source/main/VModulatedFilterBank.h"

namespace v_modulated_filter_bank_test
{

using namespace effect_test;

namespace
{
struct ModFilter : ::testing::Test
{
    EffectHarness h { ProcessorId::ModulatedFilterBank };
    VModulatedFilterBank& fx() { return h.as<VModulatedFilterBank>(); }

    // Noise keeps all bands busy; the output is dropped, since callers look at the effect's state
    // afterwards.
    void run (int samples, juce::int64 seed = 1)
    {
        auto block = stereoNoise (samples, seed, 0.5f);
        h.processInBlocks (block, 512);
    }

    // Raises the changed flag along with the value, so the effect is told of a new tempo even when
    // the same one is set again.
    void setTempo (double bpm)
    {
        h.host.bpm = bpm;
        h.host.bpmChanged = true;
        h.hostChanged();
    }
};
} // namespace

TEST_F (ModFilter, Parameters)
{
    expectParameters (h, {
        { "ModFiltBnkAmt", "Mod Filter Amount", "%", 0.0f, 100.0f, 0.0f, 1.0f, 100.0f, true },
        { "ModFiltBnkFreqFree", "Mod Filter LFO Frequency Free", "Hz", 0.0f, 30.0f, 0.0f, 0.26f, 10.0f, true },
        { "ModFiltBnkFreqSync", "Mod Filter LFO Frequency Sync", "", 0.0f, 8.0f, 1.0f, 1.0f, 0.0f, true,
          { { 0.0f, "1/64" }, { 3.0f, "1/16" }, { 8.0f, "1/4" } } },
        { "ModFiltBnkSpr", "Mod Filter Spread", "%", 0.0f, 100.0f, 0.0f, 1.0f, 100.0f, true },
        { "ModFiltBnkGain", "Mod Filter Gain", "", 0.005f, 16.0f, 0.0f, 1.0f, 1.5f, true },
        { "ModFiltBnkFreqIsSync", "Mod Filter LFO Frequency Is Synced", "", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST_F (ModFilter, SpreadSetsTheWeightsAndTheSweepDepth)
{
    struct Case { float spread; std::array<float, 4> left, right; };
    // The weights move from 1 towards their full-spread values in proportion to the spread. At 40
    // % the left band 1 is 1 - 0.4 * 0.25 = 0.9, and the right band 1 is 1 - 0.4 * 0.5 = 0.8. The
    // right channel keeps band 3 at 1, so the two sides are not mirror images.
    const Case cases[] = {
        { 0.0f, { 1.0f, 1.0f, 1.0f, 1.0f }, { 1.0f, 1.0f, 1.0f, 1.0f } },
        { 100.0f, { 1.0f, 0.75f, 0.5f, 0.25f }, { 1.0f, 0.5f, 0.75f, 1.0f } },
        { 40.0f, { 1.0f, 0.9f, 0.8f, 0.7f }, { 1.0f, 0.8f, 0.9f, 1.0f } },
    };
    for (const auto& c : cases)
    {
        h.set ("ModFiltBnkSpr", c.spread);
        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ (fx().getLeftWeights()[k], c.left[k]) << c.spread << " band " << k;
            EXPECT_FLOAT_EQ (fx().getRightWeights()[k], c.right[k]) << c.spread << " band " << k;
        }
        EXPECT_FLOAT_EQ (fx().getSweepDepth(), c.spread * 0.01f);
    }
}

TEST_F (ModFilter, SyncedRateFollowsTheTempo)
{
    struct Case { float division; double bpm; float rate; };
    h.set ("ModFiltBnkFreqIsSync", 1.0f);
    // A quarter note runs at bpm / 60, so 120 bpm gives 2 Hz. 1/64 is sixteen times as fast, 32
    // Hz, and 1/16 is four times as fast, 4 Hz at 60 bpm. A tempo of zero is accepted and stops
    // the LFOs, unlike the broken tempi further down.
    for (const auto& c : { Case { 8.0f, 120.0, 2.0f }, Case { 0.0f, 120.0, 32.0f }, Case { 8.0f, 90.0, 1.5f },
                           Case { 3.0f, 60.0, 4.0f }, Case { 8.0f, 0.0, 0.0f } })
    {
        setTempo (c.bpm);
        h.set ("ModFiltBnkFreqSync", c.division);
        EXPECT_FLOAT_EQ (fx().getRate(), c.rate) << c.division << " at " << c.bpm;
        EXPECT_FLOAT_EQ (fx().getLfoA().getFrequency(), c.rate);
        EXPECT_FLOAT_EQ (fx().getLfoB().getFrequency(), 2.0f * c.rate);
    }

    // A broken or negative tempo leaves the rate alone.
    setTempo (120.0);
    for (double bpm : { -60.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        setTempo (bpm);
        EXPECT_FLOAT_EQ (fx().getRate(), 2.0f) << bpm;
    }

    // Only exactly 0 and 1 move the switch.
    h.set ("ModFiltBnkFreqIsSync", 0.5f);
    // Still the synced 2 Hz; had the switch moved to free, the rate would be the default of 10 Hz.
    EXPECT_FLOAT_EQ (fx().getRate(), 2.0f);
}

TEST_F (ModFilter, FreeRateTurnedWhileSyncedRunsOnceSyncIsOff)
{
    // Kept while synced, so a restored state with sync off runs at the rate its knob shows.
    h.set ("ModFiltBnkFreqFree", 5.0f);
    h.set ("ModFiltBnkFreqIsSync", 1.0f);
    setTempo (120.0);
    h.set ("ModFiltBnkFreqSync", 8.0f);
    h.set ("ModFiltBnkFreqFree", 12.0f);
    // The new free rate of 12 Hz is only stored at this point.
    EXPECT_FLOAT_EQ (fx().getRate(), 2.0f);

    h.set ("ModFiltBnkFreqIsSync", 0.0f);
    EXPECT_FLOAT_EQ (fx().getRate(), 12.0f);
    EXPECT_FLOAT_EQ (fx().getLfoB().getFrequency(), 24.0f);
}

TEST_F (ModFilter, CosineFadesEvenAndOddBandsAgainstEachOtherMirroredBetweenChannels)
{
    // LFOs stopped at phase 0: a = 1, so the left keeps its even bands and the right its odd ones.
    h.set ("ModFiltBnkFreqFree", 0.0f);
    h.set ("ModFiltBnkSpr", 0.0f);
    h.effect().reset();
    run (512);
    // Bound by reference and read again after the second run, so they have to refer to the bank's
    // own storage rather than to a copy.
    const auto& left = fx().getLeftBank().getBandOutputs();
    const auto& right = fx().getRightBank().getBandOutputs();
    for (int k = 0; k < 4; ++k)
    {
        const bool even = k % 2 == 0;
        // Exactly zero, not just quiet: a band with no input and a freshly reset filter has
        // nothing to ring with.
        EXPECT_EQ (left[(size_t) k] == 0.0f, ! even) << k;
        EXPECT_EQ (right[(size_t) k] == 0.0f, even) << k;
    }

    // Half a cycle of LFO A later (a near 0) the roles have swapped.
    h.set ("ModFiltBnkFreqFree", 1.0f);
    h.effect().reset();
    // Half a second at 1 Hz, which is half a cycle.
    run (24000);
    for (int k = 0; k < 4; ++k)
    {
        const bool even = k % 2 == 0;
        const auto quiet = std::abs (even ? left[(size_t) k] : right[(size_t) k]);
        const auto loud = std::abs (even ? right[(size_t) k] : left[(size_t) k]);
        // A small limit instead of exact zero, because the fade only comes near zero and the
        // filters still ring from earlier input.
        EXPECT_LT (quiet, 1.0e-3f) << k;
        EXPECT_GT (loud, 0.0f) << k;
    }
}

TEST_F (ModFilter, SweepRaisesTheEdgesAndSpreadZeroLeavesThemThere)
{
    // LFO B stopped at phase 0 gives b = 0.5: every edge 20 % up at full depth.
    h.set ("ModFiltBnkFreqFree", 0.0f);
    h.set ("ModFiltBnkSpr", 100.0f);
    h.effect().reset();
    run (4800);
    EXPECT_FLOAT_EQ (fx().getLeftBank().getBand (0).highPass.getCutoff(), 264.0f);
    EXPECT_FLOAT_EQ (fx().getLeftBank().getBand (3).lowPass.getCutoff(), 1330.0f);
    EXPECT_FLOAT_EQ (fx().getRightBank().getBand (0).highPass.getCutoff(), 384.0f);

    h.set ("ModFiltBnkSpr", 0.0f);
    h.set ("ModFiltBnkFreqFree", 10.0f);
    // No reset before this run, on purpose: with the sweep depth at zero the edges stay where the
    // last sweep left them, although LFO B now runs.
    run (4800);
    EXPECT_FLOAT_EQ (fx().getLeftBank().getBand (0).highPass.getCutoff(), 264.0f);
    EXPECT_FLOAT_EQ (fx().getRightBank().getBand (0).highPass.getCutoff(), 384.0f);
}

TEST_F (ModFilter, GainSetsTheQOfEveryFilter)
{
    h.set ("ModFiltBnkGain", 16.0f);
    // Audio has to run before the check, as the filters take up the new value during processing.
    run (4800);
    for (auto* bank : { &fx().getLeftBank(), &fx().getRightBank() })
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ (bank->getBand (k).highPass.getResonance(), 16.0f);
            EXPECT_FLOAT_EQ (bank->getBand (k).lowPass.getResonance(), 16.0f);
        }
}

TEST_F (ModFilter, AmountAtZeroPassesTheInputExactly)
{
    h.set ("ModFiltBnkAmt", 0.0f);
    // Lets the amount reach zero first; the comparison below covers the output from its first
    // sample.
    run (4800);

    const auto in = stereoNoise (8192, 9);
    auto out = in;
    h.processInBlocks (out, 512);
    expectSameSamples (out, in);
}

TEST_F (ModFilter, DecaysToExactSilenceWithoutDenormals)
{
    // The highest setting gives every filter a Q of 16, so the bands ring longest.
    h.set ("ModFiltBnkGain", 16.0f);
    expectDecayToSilence (h, stereoNoise (24000, 1, 0.5f), 96000, 512);
}

TEST_F (ModFilter, ProcessingAllocatesNothing)
{
    expectNoAllocationWhileSweeping (h);
}

} // namespace v_modulated_filter_bank_test
