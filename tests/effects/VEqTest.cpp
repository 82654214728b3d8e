/*
 * Measures the equaliser's gain at single frequencies and compares it with expected decibel
 * values, then checks dry pass-through, the gliding of band gains and the decay of the tail. The
 * settings at their defaults are not flat, so the later expectations are the default curve plus
 * the change made. Each frequency is chosen to lie well inside one band: 20 Hz low, 456 Hz mid and
 * 16 kHz high.
 */
#include "EffectTestKit.h"
#include "Source/main/VEq.h"

namespace v_eq_test
{

using namespace effect_test;

namespace
{
double gainDb (EffectHarness& h, double frequency) { return gainDbThrough (h, frequency, 48000); }
} // namespace

TEST (VEq, ParametersAndLatency)
{
    EffectHarness h (ProcessorId::Eq);
    expectParameters (h, {
        { "EqAmt", "EQ Amount", "%", 0.0f, 100.0f, 0.0f, 1.0f, 100.0f, true },
        { "EqGain", "EQ Gain", "dB", -20.0f, 20.0f, 0.0f, 1.0f, 0.0f, true },
        { "EqGHi", "EQ High Band Gain", "dB", -80.0f, 20.0f, 0.0f, 1.0f, 0.0f, false },
        { "EqGMid", "EQ Mid Band Gain", "dB", -80.0f, 20.0f, 0.0f, 1.0f, 0.0f, false },
        { "EqGLo", "EQ Low Band Gain", "dB", -80.0f, 20.0f, 0.0f, 1.0f, 0.0f, false },
        { "EqLmf", "EQ Low-Mid Crossover", "Hz", 30.0f, 500.0f, 0.0f, 0.33f, 83.3f, false },
        { "EqMhf", "EQ Mid-High Crossover", "Hz", 1000.0f, 10000.0f, 0.0f, 0.33f, 2500.0f, false },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VEq, DefaultsLiftLowAndHighAndLowerTheMid)
{
    EffectHarness h (ProcessorId::Eq);
    struct Case { double frequency, expectedDb; };
    for (const auto& c : { Case { 20.0, 3.5 }, Case { 456.0, -1.1 }, Case { 16000.0, 3.5 } })
        EXPECT_NEAR (gainDb (h, c.frequency), c.expectedDb, 0.1) << c.frequency << " Hz";
}

TEST (VEq, GainsAddInDecibels)
{
    struct Case { const char* id; float value; double frequency, expectedDb; };
    // Each row adds its change to the default curve: at 456 Hz, -1.1 - 20 = -21.1 and -1.1 + 10 =
    // 8.9; at 16 kHz, 3.5 - 30 = -26.5; at 20 Hz, 3.5 + 12 = 15.5.
    const Case cases[] = {
        { "EqGain", -20.0f, 456.0, -21.1 },  // the output gain is the parameter less 12 dB
        { "EqGMid", 10.0f, 456.0, 8.9 },
        { "EqGHi", -30.0f, 16000.0, -26.5 },
        { "EqGLo", 12.0f, 20.0, 15.5 },
    };
    for (const auto& c : cases)
    {
        // A new effect for each row, so that one row's gain is not added to the next.
        EffectHarness h (ProcessorId::Eq);
        h.set (c.id, c.value);
        EXPECT_NEAR (gainDb (h, c.frequency), c.expectedDb, 0.15) << c.id;
    }
}

TEST (VEq, ZeroAmountPassesTheInput)
{
    EffectHarness h (ProcessorId::Eq);
    h.set ("EqGMid", -40.0f);
    h.set ("EqAmt", 0.0f);
    h.effect().reset();
    const auto in = stereo (fixtures::noise (8192, 2, 0.5f));
    auto out = in;
    h.processInBlocks (out, 512);
    for (int i = 0; i < in.getNumSamples(); ++i)
        ASSERT_FLOAT_EQ (out.getSample (1, i), in.getSample (1, i)) << i;
}

TEST (VEq, BandGainsJumpUntilTheFirstActivationThenGlide)
{
    EffectHarness h (ProcessorId::Eq);
    const auto sine = stereo (fixtures::sine (456.0, 48000.0, 48000 * 2, 0.25f));
    // Kept across both calls of the lambda, so the sine runs on without a jump in phase that could
    // be mistaken for a gain change.
    int position = 0;
    const auto blockAfterCut = [&]
    {
        juce::AudioBuffer<float> block (2, 4800);
        // Plays 4800 samples at 0 dB, which also undoes the cut of the previous call, then a
        // single block of 512 at -40 dB.
        for (auto [length, midDb] : { std::pair { 4800, 0.0f }, std::pair { 512, -40.0f } })
        {
            h.set ("EqGMid", midDb);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, sine, c, position, length);
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, length);
            h.process (view);
            position += length;
        }
        // Looks at the second half of the cut block only, relative to the input peak of 0.25.
        // These 256 samples hold more than two periods of 456 Hz, so they include a peak.
        return juce::Decibels::gainToDecibels (block.getMagnitude (0, 256, 256) / 0.25f);
    };
    EXPECT_LT (blockAfterCut(), -30.0f);
    h.effect().resetOnActivation();
    // The glide lasts 720 samples at 48 kHz and the measured block ends after 512.
    EXPECT_GT (blockAfterCut(), -15.0f); // 15 ms glide: still on its way down
}

TEST (VEq, TailDecaysToSilence)
{
    EffectHarness h (ProcessorId::Eq);
    expectDecayToSilence (h, stereo (fixtures::noise (h.blockSize * 20, 7, 0.9f)), 48000, 4800);
}

} // namespace v_eq_test
