#include "EffectTestKit.h"
#include "Source/main/VPan.h"

namespace v_pan_test
{

using namespace effect_test;

namespace
{
constexpr float centreGain = 0.99881f; // cos (pi / 4) x 10^0.15
} // namespace

TEST (VPan, ParametersAndLatency)
{
    EffectHarness h (Pan);
    expectParameters (h, {
        { "PanAmt", "Autopan Amount", "%", -100, 100, 0, 1, 0, true, {} },
        { "PanRatf", "Autopan Rate Free", "Hz", 0.1f, 100, 0, 0.25f, 1, true, {} },
        { "PanRats", "Autopan Rate Sync", "", 0, 12, 1, 1, 0, true, { { 0, "4" }, { 4, "1/4" }, { 4.99f, "1/4" }, { 12, "1/64" } } },
        { "PanShap", "Autopan Shape", "", 0, 3, 1, 1, 0, false, { { 0, "SIN" }, { 1, "TRI" }, { 2, "SAW" }, { 3, "SQR" } } },
        { "PanRatm", "Autopan Sync", "", 0, 1, 1, 1, 0, false, {} },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VPan, NoAmountHoldsTheCentreWhateverTheShape)
{
    for (float shape : { 0.0f, 1.0f, 2.0f, 3.0f })
    {
        EffectHarness h (Pan);
        h.set ("PanShap", shape);
        h.set ("PanRatf", 37.0f);
        auto b = constant (4096, 1.0f);
        h.processInBlocks (b, 512);
        // After the panner's first 200-sample glide from the left (it starts there).
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_NEAR (b.getSample (c, 200), centreGain, 1.0e-4f) << shape;
            EXPECT_NEAR (b.findMinMax (c, 200, 4096 - 200).getLength(), 0.0f, 1.0e-6f) << shape;
        }
    }
}

TEST (VPan, SineSwingsRightThenLeftOncePerSecond)
{
    EffectHarness h (Pan);
    h.set ("PanAmt", 100.0f);
    h.prepare (48000.0);
    auto b = constant (48000, 1.0f);
    h.processInBlocks (b, 512);

    // A quarter cycle in (plus the 200-sample glide) the sound is right, at three quarters left.
    const int right = 12000 + 200, left = 36000 + 200;
    EXPECT_LT (b.getSample (0, right), 0.05f);
    EXPECT_GT (b.getSample (1, right), 1.40f);
    EXPECT_GT (b.getSample (0, left), 1.40f);
    EXPECT_LT (b.getSample (1, left), 0.05f);
}

TEST (VPan, NegativeAmountMirrorsTheSaw)
{
    // The falling ramp, mirrored, moves the sound from left to right over each cycle.
    EffectHarness h (Pan);
    h.set ("PanAmt", -100.0f);
    h.set ("PanShap", 2.0f);
    h.prepare (48000.0);
    auto b = constant (48000, 1.0f);
    h.processInBlocks (b, 512);
    EXPECT_GT (b.getSample (0, 4000), b.getSample (1, 4000));
    EXPECT_LT (b.getSample (0, 44000), b.getSample (1, 44000));
    EXPECT_GT (b.getSample (1, 44000), b.getSample (1, 24000));
}

TEST (VPan, SyncedRateAndPhaseKeepTheLastGoodTempo)
{
    EffectHarness h (Pan);
    h.set ("PanRatm", 1.0f);
    h.set ("PanRats", 4.0f); // "1/4": one beat
    h.host.bpm = 120.0;
    h.host.ppq = 10.25;
    h.hostChanged();
    auto& pan = h.as<VPan>();
    EXPECT_DOUBLE_EQ (pan.getLfo().rate, 2.0);
    EXPECT_DOUBLE_EQ (pan.getLfo().phase, 0.25);

    for (double bad : { 0.0, -60.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        h.host.bpm = bad;
        h.hostChanged();
        EXPECT_DOUBLE_EQ (pan.getLfo().rate, 2.0) << bad;
        EXPECT_DOUBLE_EQ (pan.getLfo().increment, 2.0 / 48000.0) << bad;
    }

    // Off again: the free rate, the phase runs on from where it was.
    h.set ("PanRatm", 0.0f);
    EXPECT_NEAR (pan.getLfo().rate, 1.0, 1.0e-6);
    EXPECT_DOUBLE_EQ (pan.getLfo().phase, 0.25);
}

} // namespace v_pan_test
