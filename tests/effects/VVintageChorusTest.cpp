#include "ParameterTable.h"
#include "Source/main/VVintageChorus.h"
#include "support/SignalFixtures.h"

using namespace effecttests;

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
    expectTexts (h, { { "VChRate", 1.0f, nullptr }, { "VChDep", 50.0f, nullptr }, { "VChSte", 40.0f, nullptr }, { "VChMix", 50.0f, nullptr } });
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

    const auto in = stereoOf (fixtures::noise (4096, 1), fixtures::noise (4096, 2));
    auto out = in;
    h.processInBlocks (out, 512);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (channel (out, c), channel (in, c)) << c;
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
        auto block = stereoOf (std::vector<float> (n, 0.5f), std::vector<float> (n, -0.5f));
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
        auto block = stereoOf (fixtures::impulse (4800));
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
    auto noise = stereoOf (fixtures::noise (24000, 5), fixtures::noise (24000, 6));
    h.processInBlocks (noise, 512);

    juce::AudioBuffer<float> silence (2, 96000);
    silence.clear();
    h.processInBlocks (silence, 512);
    EXPECT_FALSE (fixtures::hasDenormals (silence));
    EXPECT_EQ (tailPeak (silence, 512), 0.0f);
}

TEST_F (AnalogChorus, ProcessingAllocatesNothing)
{
    expectNoAllocationWhileProcessing (h);
}
