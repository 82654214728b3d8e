#include "EffectTestKit.h"
#include "Source/main/VPhaser.h"

namespace v_phaser_test
{

using namespace effect_test;

namespace
{
/** A phaser with its LFO stopped ("OFF") and the notches placed by the depth. */
struct StandingPhaser
{
    explicit StandingPhaser (double sr, float depth = 50.0f, float feedback = 0.0f, float mix = 100.0f)
    {
        h.prepare (sr);
        h.set ("PhaRatf", 0.09f);
        h.set ("PhaDep", depth);
        h.set ("PhaFdbk", feedback);
        h.set ("PhaMix", mix);
        h.effect().reset();
    }

    EffectHarness h { ProcessorId::Phaser };
};
} // namespace

TEST (VPhaser, ParametersAsTheHostSeesThem)
{
    EffectHarness h (ProcessorId::Phaser);
    expectParameters (h, {
        { "PhaRatf", "Phaser Rate Free", "Hz", 0.09f, 10, 0, 0.33f, 1, true, { { 0.09f, "OFF" }, { 1.0f, "1.00" }, { 0.1f, "0.10" } } },
        { "PhaRats", "Phaser Rate Sync", "", 0, 12, 1, 1, 0, true, { { 0.0f, "4" }, { 4.0f, "1/4" }, { 12.0f, "1/64" }, { 13.0f, "" } } },
        { "PhaDep", "Phaser Depth", "%", 0, 100, 0, 1, 50, true },
        { "PhaFdbk", "Phaser Feedback", "%", 0, 100, 0, 1, 20, true },
        { "PhaMix", "Phaser Mix", "%", 0, 100, 0, 1, 50, true },
        { "PhaRatm", "Phaser Sync", "", 0, 1, 1, 1, 0, false },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VPhaser, MixZeroPassesTheInput)
{
    EffectHarness h (ProcessorId::Phaser);
    h.prepare (48000.0);
    h.set ("PhaMix", 0.0f);
    h.set ("PhaFdbk", 80.0f);
    const auto in = fixtures::noise (48000, 3);
    auto b = stereo (in);
    h.processInBlocks (b, 512);
    // After the 15 ms mix ramp the dry share is exactly 1 and the phased share 0.
    expectSameSamples (b, stereo (in), 1000);
}

TEST (VPhaser, StandingSweepPlacesTheCornerByDepth)
{
    const std::tuple<double, float, float> cases[] = {
        { 48000.0, 0.0f, 20.0f }, { 48000.0, 50.0f, 632.46f }, { 48000.0, 100.0f, 20000.0f },
        { 32000.0, 100.0f, 15680.0f }, { 96000.0, 100.0f, 20000.0f },
    };
    for (auto [sr, depth, corner] : cases)
    {
        StandingPhaser p (sr, depth);
        auto b = stereo (std::vector<float> ((size_t) sr / 10));
        p.h.processInBlocks (b, 512);
        EXPECT_NEAR (p.h.as<VPhaser>().engine.getCutoff(), corner, corner * 0.002f) << sr << " Hz, depth " << depth;
    }
}

TEST (VPhaser, NotchAtTheCornerAndPeakBetweenNotches)
{
    // Six allpass stages turn by 540 degrees at the corner: mixed half and half, that
    // frequency cancels. At corner x tan 30 degrees they turn by 360 and add up again.
    constexpr double sr = 48000.0;
    constexpr double corner = 632.46;
    const std::pair<double, double> cases[] = { { corner, -30.0 }, { corner * std::tan (juce::MathConstants<double>::pi / 6.0), -0.5 } };
    for (auto [f, boundDb] : cases)
    {
        StandingPhaser q (sr);
        const auto in = fixtures::sine (f, sr, (int) sr / 2);
        auto b = stereo (in);
        q.h.processInBlocks (b, 512);
        const auto gain = fixtures::gainDbAt (in, channel (b), f, sr, (int) sr / 4);
        if (boundDb < -1.0)
            EXPECT_LT (gain, boundDb) << f;
        else
            EXPECT_GT (gain, boundDb) << f;
    }
}

TEST (VPhaser, FullFeedbackWithDcStaysBounded)
{
    constexpr double sr = 48000.0;
    StandingPhaser p (sr, 50.0f, 100.0f);
    auto in = fixtures::noise ((int) sr * 4, 9, 0.2f);
    for (auto& x : in)
        x += 0.8f;
    auto b = stereo (in);
    p.h.processInBlocks (b, 512);
    ASSERT_TRUE (fixtures::allFinite (b));
    const auto out = channel (b);
    const auto firstSecond = fixtures::peak ({ out.begin(), out.begin() + (long) sr });
    const auto lastSecond = fixtures::peak ({ out.end() - (long) sr, out.end() });
    EXPECT_LT (lastSecond, 100.0f);
    EXPECT_LE (lastSecond, firstSecond * 1.05f);
}

TEST (VPhaser, DecaysToSilenceWithoutDenormals)
{
    // Full feedback on a 160 Hz corner rings for well over a minute before it would
    // reach denormal levels; the tail must end in zeros.
    constexpr double sr = 48000.0;
    StandingPhaser p (sr, 30.0f, 100.0f);
    expectDecayToSilence (p.h, stereo (fixtures::noise ((int) sr / 2, 5, 0.8f)), (int) sr * 120, (int) sr);
}

TEST (VPhaser, UnusableTempoKeepsTheLastGoodRate)
{
    // The same noise through a phaser synced at 120 bpm and one that then saw a bad tempo.
    constexpr double sr = 48000.0;
    const auto in = fixtures::noise ((int) sr, 4);
    auto run = [&] (double badBpm)
    {
        EffectHarness h (ProcessorId::Phaser);
        h.prepare (sr);
        h.set ("PhaRatm", 1.0f);
        h.set ("PhaRats", 9.0f); // "1/16"
        h.host.bpm = 120.0;
        h.host.ppq = 3.3;
        h.hostChanged();
        h.host.bpm = badBpm;
        h.hostChanged();
        auto b = stereo (in);
        h.processInBlocks (b, 512);
        return channel (b);
    };

    const auto good = run (120.0);
    for (double bad : { 0.0, -90.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_EQ (run (bad), good) << bad;
}

} // namespace v_phaser_test
