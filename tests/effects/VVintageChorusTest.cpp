#include "EffectTestKit.h"
#include "Source/main/VVintageChorus.h"

namespace v_vintage_chorus_test
{

using namespace effect_test;

namespace
{
struct AnalogChorus : ::testing::Test
{
    EffectHarness h { ProcessorId::VintageChorus };

    // Lets the 0.12 s ramps arrive at the values just set.
    void settle()
    {
        juce::AudioBuffer<float> silence (2, 12000);
        silence.clear();
        h.processInBlocks (silence, 512);
    }
};
} // namespace

TEST_F (AnalogChorus, Parameters)
{
    expectParameters (h, {
        { "VChRate", "Analog Chorus Rate", "Hz", 0.1f, 10.0f, 0.0f, 0.33f, 1.0f, true },
        { "VChDep", "Analog Chorus Depth", "%", 0.0f, 100.0f, 0.0f, 1.0f, 50.0f, true },
        { "VChSte", "Analog Chorus Stereo +", "%", 0.0f, 100.0f, 0.0f, 1.0f, 40.0f, true },
        { "VChMix", "Analog Chorus Mix", "%", 0.0f, 100.0f, 0.0f, 1.0f, 50.0f, true },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST_F (AnalogChorus, VoiceLinesHoldFourteenMilliseconds)
{
    for (const auto& [rate, size] : { std::pair { 44100.0, 616 }, { 48000.0, 672 }, { 96000.0, 1344 } })
    {
        h.prepare (rate);
        for (const auto& voice : h.as<VVintageChorus>().getEngine().voices)
            EXPECT_EQ (voice.size, size) << rate;
    }
}

TEST_F (AnalogChorus, MixAtZeroPassesTheInputExactly)
{
    h.set ("VChMix", 0.0f);
    h.set ("VChSte", 100.0f); // the width stage would double the side signal if it ran
    settle();

    const auto in = stereoNoise (4096, 1);
    auto out = in;
    h.processInBlocks (out, 512);
    expectSameSamples (out, in);
}

TEST_F (AnalogChorus, WetPathBlocksDcAndTheWidthStageScalesTheSide)
{
    // +DC left, -DC right: pure side. The wet half loses its DC, the dry half keeps it,
    // then the side is scaled by 2 x width.
    struct Case { float stereo, sideGain; };
    for (const auto& c : { Case { 0.0f, 0.66f }, Case { 25.373134f, 1.0f }, Case { 100.0f, 2.0f } })
    {
        h.prepare (48000.0);
        h.set ("VChMix", 50.0f);
        h.set ("VChSte", c.stereo);
        const int n = 48000;
        auto block = stereo (std::vector<float> (n, 0.5f), std::vector<float> (n, -0.5f));
        h.processInBlocks (block, 512);
        EXPECT_NEAR (block.getSample (0, n - 1), 0.25f * c.sideGain, 1.0e-4f) << c.stereo;
        EXPECT_NEAR (block.getSample (1, n - 1), -0.25f * c.sideGain, 1.0e-4f) << c.stereo;
    }
}

TEST_F (AnalogChorus, AnImpulseComesBackBetweenPointSevenAndFivePointOneMillisecondsWithAMovingDelay)
{
    h.set ("VChMix", 100.0f);
    h.set ("VChSte", 25.373134f); // neutral width
    h.set ("VChRate", 2.0f);
    settle();

    // One impulse every 0.1 s for a second: the LFOs move the echo around.
    int earliest = 1 << 30, latest = 0;
    for (int k = 0; k < 10; ++k)
    {
        auto block = stereo (fixtures::impulse (4800));
        h.processInBlocks (block, 512);
        const auto at = fixtures::peakIndex (channel (block, 0));
        earliest = std::min (earliest, at);
        latest = std::max (latest, at);
    }
    EXPECT_GE (earliest, 33);
    EXPECT_LE (latest, 245); // 4.9 ms plus the output low-pass's lag
    EXPECT_GT (latest - earliest, 30);
}

TEST_F (AnalogChorus, DecaysToExactSilenceWithoutDenormals)
{
    h.set ("VChMix", 100.0f);
    expectDecayToSilence (h, stereoNoise (24000, 5), 96000, 512);
}

TEST_F (AnalogChorus, ProcessingAllocatesNothing)
{
    expectNoAllocationWhileSweeping (h);
}

namespace
{
/** The engine as defined, one voice after another, with its ramps arrived at the
    engine's depth and width and a full mix. */
struct Definition
{
    struct Voice
    {
        std::vector<float> line;
        int w;
        float value, step, direction = 1.0f, interpolator = 0.0f, low = 0.0f, rate;

        float process (float x)
        {
            if (value >= 1.0f) direction = -1.0f;
            else if (value <= -1.0f) direction = 1.0f;
            value += direction * step;
            const auto d = (value * 0.3f + 0.4f) * 7.0f * rate * 0.001f;
            const auto n = (int) std::floor (d);
            const auto eta = 1.0f - (d - (float) n);
            const auto size = (int) line.size();
            const auto r = (w - n + size) % size, r1 = (r - 1 + size) % size;
            const auto y = eta * line[(size_t) r] + line[(size_t) r1] - eta * interpolator;
            interpolator = y;
            low = 0.24872541f * y + 0.7512746f * low;
            line[(size_t) w] = x;
            w = (w + 1) % size;
            return low;
        }
    };
    struct Dc { float x1 = 0.0f, y1 = 0.0f; float operator() (float x, float r) { const auto y = x - x1 + r * y1; x1 = x; y1 = y; return y; } };

    Definition (const VintageChorusEngine& engine, float rate) : depth (engine.depth), width (engine.width)
    {
        const float starts[] = { 1.0f, -1.0f, -1.0f, 1.0f };
        for (size_t k = 0; k < 4; ++k)
        {
            const auto size = (size_t) engine.voices[k].size;
            v[k] = { std::vector<float> (size, 0.0f), (int) size - 1, starts[k], engine.voices[k].lfoStep, 1.0f, 0.0f, 0.0f, rate };
        }
    }

    /** The input through the definition, in place. */
    void process (std::vector<float>& left, std::vector<float>& right)
    {
        for (size_t i = 0; i < left.size(); ++i)
        {
            const auto a = dc[0] (v[0].process (left[i]), 0.99896f);
            const auto b = dc[1] (v[1].process (right[i]), 0.99896f);
            const auto sL = dc[2] (a + v[2].process (left[i]) * depth, 0.99896f);
            const auto sR = dc[3] (b + v[3].process (right[i]) * depth, 0.99896f);
            lowL = (1.0f - c) * dc[4] (sL, 0.995f) + c * lowL;
            lowR = (1.0f - c) * dc[5] (sR, 0.995f) + c * lowR;
            const auto m = (lowL + lowR) * 0.5f, s = (lowL - lowR) * 0.5f * width;
            left[i] = m + 2.0f * s;
            right[i] = m - 2.0f * s;
        }
    }

    /** What the engine's reset touches: the lines and their write positions. */
    void reset()
    {
        for (auto& voice : v)
        {
            std::fill (voice.line.begin(), voice.line.end(), 0.0f);
            voice.w = (int) voice.line.size() - 1;
        }
    }

    Voice v[4];
    Dc dc[6];
    float lowL = 0.0f, lowR = 0.0f;
    const float c = std::pow (0.9f * 0.98f, 4.0f);
    const float depth, width;
};

/** An engine at 48 kHz at full mix, depth 0.7 and width 0.8, its ramps arrived, at 3 Hz. */
void setUp (VintageChorusEngine& engine)
{
    engine.mix = 1.0f;
    engine.depth = 0.7f;
    engine.width = 0.8f;
    engine.prepare (48000.0);
    engine.setRate (3.0f);
    // Arrived ramps, so the definition needs none.
    engine.mixRamp.setCurrentAndTargetValue (1.0f);
    engine.depthRamp.setCurrentAndTargetValue (0.7f);
    engine.widthRamp.setCurrentAndTargetValue (0.8f);
}

/** Both through the engine in blocks of 500, and the same through the definition; they must agree exactly. */
void expectSameOutput (VintageChorusEngine& engine, Definition& definition, juce::int64 seed)
{
    auto left = fixtures::noise (3000, seed), right = fixtures::noise (3000, seed + 1);
    auto expectedL = left, expectedR = right;
    definition.process (expectedL, expectedR);

    for (size_t start = 0; start < left.size(); start += 500)
        engine.process (left.data() + start, right.data() + start, 500);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ (left[i], expectedL[i]) << i;
        ASSERT_EQ (right[i], expectedR[i]) << i;
    }
}
} // namespace

TEST (AnalogChorusEngine, MatchesTheOneVoiceAtATimeDefinitionSampleForSample)
{
    // The engine steps its voices as vector lanes; this is the plain definition, one
    // voice after another, and the two must agree exactly.
    VintageChorusEngine engine;
    setUp (engine);
    Definition definition (engine, 48000.0f);
    expectSameOutput (engine, definition, 21);
}

TEST (AnalogChorusEngine, ResetSilencesTheLinesAndEverythingElseRunsOn)
{
    // The LFOs, the voices' interpolators and low-passes, the DC blockers and the
    // low-passes after them keep their states through a reset (the chain's re-entry).
    VintageChorusEngine engine;
    setUp (engine);
    Definition definition (engine, 48000.0f);
    expectSameOutput (engine, definition, 21);

    engine.reset();
    definition.reset();
    expectSameOutput (engine, definition, 31);
}

TEST (AnalogChorusEngine, ClearLeavesNothingOfWhatCameBefore)
{
    // A state gone non-finite, cleared as the chain's guard and a prepare clear it:
    // silence in is exact silence out.
    VintageChorusEngine engine;
    setUp (engine);
    std::vector<float> left (3000, std::numeric_limits<float>::quiet_NaN()), right (left);
    engine.process (left.data(), right.data(), 3000);

    engine.clear();
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    engine.process (left.data(), right.data(), 3000);
    for (const auto* channel : { &left, &right })
    {
        ASSERT_TRUE (fixtures::allFinite (*channel));
        EXPECT_EQ (fixtures::peak (*channel), 0.0f);
    }
}

} // namespace v_vintage_chorus_test
