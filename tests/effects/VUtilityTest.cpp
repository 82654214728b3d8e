#include "EffectTestKit.h"
#include "Source/main/VUtility.h"

namespace v_utility_test
{

using namespace effect_test;

namespace
{
EffectHarness utilityAt (float gainDb, float pan, int blockSize = 512)
{
    EffectHarness h (ProcessorId::Utility);
    h.prepare (48000.0, blockSize);
    h.set ("UtGain", gainDb);
    h.set ("UtPan", pan);
    h.effect().reset();
    return h;
}

std::vector<float> levelsAfter (EffectHarness& h, juce::AudioBuffer<float> b)
{
    h.process (b);
    return h.as<VUtility>().getBandLevels();
}

juce::AudioBuffer<float> sineBlock (double frequency, float amplitude, int n = 512)
{
    const auto s = fixtures::sine (frequency, 48000.0, n, amplitude);
    return stereo (s);
}
} // namespace

TEST (VUtility, ParametersAndLatency)
{
    EffectHarness h (ProcessorId::Utility);
    expectParameters (h, { { "UtGain", "Utility Gain", "dB", -30, 30, 0, 1, 0, true },
                        { "UtPan", "Utility Pan", "%", -100, 100, 0, 1, 0, true } });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VUtility, GainAndPanFigures)
{
    struct Case { float gainDb, pan, left, right; };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.99881f, 0.99881f },       // the centre loses 0.01 dB
        { 0.0f, -100.0f, 1.41254f, 0.0f },        // hard left: +3 dB and silence
        { 0.0f, 100.0f, 0.0f, 1.41254f },
        { 6.0f, 0.0f, 1.99526f * 0.99881f, 1.99526f * 0.99881f },
        { -30.0f, -100.0f, 0.0316228f * 1.41254f, 0.0f },
    };
    for (const auto& c : cases)
    {
        auto h = utilityAt (c.gainDb, c.pan);
        auto b = constant (512, 0.5f);
        h.process (b);
        EXPECT_NEAR (b.getSample (0, 511), 0.5f * c.left, 1.0e-4f) << c.gainDb << " dB, pan " << c.pan;
        EXPECT_NEAR (b.getSample (1, 511), 0.5f * c.right, 1.0e-4f) << c.gainDb << " dB, pan " << c.pan;
    }
}

TEST (VUtility, GainIsUnityRightAfterPrepare)
{
    // Until the settings are re-sent the gain is unity, whatever it was before.
    auto h = utilityAt (30.0f, 0.0f);
    auto& fx = h.as<VUtility>();
    fx.prepareProcessor (48000.0, 512, 2);
    EXPECT_EQ (fx.gain.getNextValue(), 1.0f);
}

TEST (VUtility, MeterFindsTheBandAndFollowsTheGain)
{
    // 1125 Hz is bin 6 of the 256-point transform at 48 kHz: band 3.
    auto h = utilityAt (0.0f, 0.0f);
    const auto levels = levelsAfter (h, sineBlock (1125.0, 0.001f, 256));
    EXPECT_EQ (std::max_element (levels.begin(), levels.end()) - levels.begin(), 3);

    // +30 dB lifts the band by 30/139 of the scale, below the +39 dB ceiling.
    auto loud = utilityAt (30.0f, 0.0f);
    const auto louder = levelsAfter (loud, sineBlock (1125.0, 0.001f, 256));
    EXPECT_NEAR (louder[3] - levels[3], 30.0f / 139.0f, 1.0e-3f);
}

TEST (VUtility, LevelsFallLinearlyToZeroInATenthOfASecond)
{
    auto h = utilityAt (30.0f, 0.0f);
    const auto top = levelsAfter (h, sineBlock (1125.0, 1.0f))[3];
    ASSERT_GT (top, 0.9f);

    // 4800 steps of 1/4800 of the scale at most: 512-sample blocks take about 0.53 of
    // the top level each, so it is gone after 10 silent blocks.
    juce::AudioBuffer<float> silent (2, 512);
    float previous = top;
    for (int block = 0; block < 10; ++block)
    {
        silent.clear();
        const auto now = levelsAfter (h, silent)[3];
        EXPECT_LE (now, previous);
        EXPECT_GE (now, previous - 512.0f / 4800.0f - 1.0e-4f) << block;
        previous = now;
    }
    silent.clear();
    EXPECT_EQ (levelsAfter (h, silent), std::vector<float> (8, 0.0f));
}

TEST (VUtility, BlocksAllocateNothing)
{
    auto h = utilityAt (3.0f, 20.0f);
    auto b = sineBlock (440.0, 0.5f);
    h.setKnobRange ("UtPan", -50.0f, 50.0f);
    expectNoAllocation (h, b, 3, [&h] (int i) { h.setAmount (0.5f * (float) i); }); // amounts 0, 0.5, 1
}

TEST (VUtility, DecaysToSilence)
{
    auto h = utilityAt (0.0f, 30.0f);
    // 0.2 s of noise, 0.1 s of silence, then one more block that must be exact zeros.
    expectDecayToSilence (h, stereoNoise (9600, 7, 0.8f), 4800 + 512, 512);
}

} // namespace v_utility_test
