// The "Warp" effect: parameters, dry near speed 1, an octave down at half speed and
// back up with the compensation, the gated minimum speed, and the hold the
// processor sets from the global amount.
#include "EffectTestKit.h"
#include "Source/main/VWarp.h"
#include "processor/VandrelFixture.h"

namespace v_warp_test
{

using namespace effect_test;

namespace
{
struct WarpFixture : ::testing::Test
{
    EffectHarness h { ProcessorId::Warp };
    VWarp& warp = h.as<VWarp>();

    /** A sine through the effect with the processor's hold ramp open; returns the left output. */
    std::vector<float> run (double hz, int n)
    {
        warp.holdRamp.setTargetValue (1.0f);
        const auto in = fixtures::sine (hz, h.sampleRate, n, 0.5f);
        auto b = stereo (in);
        h.processInBlocks (b, 512);
        return channel (b);
    }

    /** The frequency of the strongest of a few candidates over the output's second half. */
    static double loudestOf (const std::vector<float>& x, std::initializer_list<double> candidates)
    {
        double best = 0.0, bestMagnitude = -1.0;
        for (auto f : candidates)
            if (const auto m = fixtures::magnitudeAt (x, f, 48000.0, (int) x.size() / 2); m > bestMagnitude)
                bestMagnitude = m, best = f;
        return best;
    }
};
} // namespace

TEST_F (WarpFixture, Parameters)
{
    expectParameters (h, {
        { "WarpStretchFree", "Warp Speed", "", 0, 2, 0, 1, 1, true },
        { "WarpAmount", "Warp Mix", "%", 0, 100, 1, 1, 100, true },
        { "WarpPitchCompensation", "Warp Stretch", "%", 0, 100, 1, 1, 0, true },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST_F (WarpFixture, SpeedsNearOnePassTheDrySignal)
{
    for (float speed : { 0.99f, 1.0f, 1.1f })
    {
        h.set ("WarpStretchFree", speed);
        const auto out = run (440.0, 4800);
        const auto in = fixtures::sine (440.0, 48000.0, 4800, 0.5f);
        for (int i = 0; i < 4800; ++i)
            ASSERT_EQ (out[(size_t) i], in[(size_t) i]) << speed << " at " << i;
    }
}

TEST_F (WarpFixture, HalfSpeedIsAnOctaveDownAndTheCompensationMovesItBack)
{
    const struct { float compensation; double expected; } cases[] = { { 0.0f, 500.0 }, { 50.0f, 1000.0 }, { 100.0f, 2000.0 } };
    for (const auto& c : cases)
    {
        h.prepare (48000.0, 512);
        h.set ("WarpStretchFree", 0.5f);
        h.set ("WarpPitchCompensation", c.compensation);
        EXPECT_NEAR (warp.compensationShifter.pitchRamp.getTargetValue(), 24.0f * c.compensation / 100.0f, 1e-4f);
        const auto out = run (1000.0, 48000);
        EXPECT_EQ (loudestOf (out, { 250.0, 500.0, 1000.0, 2000.0 }), c.expected) << c.compensation;
    }
}

TEST_F (WarpFixture, SpeedZeroIsHeldAtTheMinimumAndGated)
{
    h.set ("WarpStretchFree", 0.0f);
    EXPECT_EQ (warp.speed, 0.01f);
    EXPECT_EQ (warp.engine.speed, (double) 0.01f);
    const auto out = run (440.0, 9600);
    EXPECT_LT (fixtures::peak ({ out.begin() + 4800, out.end() }), 1e-6f); // wet gated, mix 100 %

    // With a real speed, silence in gives silence out once the recording has passed.
    h.set ("WarpStretchFree", 0.5f);
    run (440.0, 4800);
    juce::AudioBuffer<float> silence (2, 48000 * 3);
    silence.clear();
    h.processInBlocks (silence, 512);
    EXPECT_EQ (silence.getMagnitude (0, 48000 * 2, 48000), 0.0f);
}

TEST_F (WarpFixture, HeldByTheAmountGivesTheDrySignal)
{
    h.set ("WarpStretchFree", 0.5f);
    run (1000.0, 24000);
    warp.held = true;
    warp.holdRamp.setTargetValue (0.0f);
    const auto in = fixtures::sine (1000.0, 48000.0, 4800, 0.5f);
    auto b = stereo (in);
    h.processInBlocks (b, 512);
    for (int i = 2400; i < 4800; ++i)
        ASSERT_NEAR (b.getSample (0, i), in[(size_t) i], 1e-6f) << i;
}

//==============================================================================
TEST_F (VandrelFixture, WarpGateFollowsTheAmountUnlessAlwaysOn)
{
    prepare();
    auto& warp = dynamic_cast<VWarp&> (*processor.getEffect (ProcessorId::Warp));
    const struct { float amount; bool alwaysOn; float target; bool held; } cases[] = {
        { 4.0f, false, 0.0f, true }, { 6.0f, false, 1.0f, false },
        { 4.0f, true, 1.0f, false }, { 0.0f, true, 1.0f, false }, { 0.0f, false, 0.0f, true },
    };
    for (const auto& c : cases)
    {
        set ("AlwOn", c.alwaysOn ? 1.0f : 0.0f);
        set ("Amount", c.amount);
        runBlocks (1);
        EXPECT_EQ (warp.holdRamp.getTargetValue(), c.target) << c.amount << " " << c.alwaysOn;
        EXPECT_EQ (warp.held, c.held) << c.amount << " " << c.alwaysOn;
    }
}

} // namespace v_warp_test
