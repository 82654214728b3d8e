/*
 * Checks the distortion's parameter table, its reported latency, the shape of the rectifier and
 * the decay of its tail. The dry signal is delayed to match the oversampled wet side, so even at
 * zero mix the output is the input shifted by the latency, which need not be a whole number of
 * samples.
 */
#include "EffectTestKit.h"
#include "Source/main/VDistortion.h"

namespace v_distortion_test
{

using namespace effect_test;

TEST (VDistortion, ParametersAndLatency)
{
    EffectHarness h (ProcessorId::Distortion);
    // The type texts go beyond the parameter's range: 7 still reads "EXP" although the range ends
    // at 4, and 8 gives an empty text.
    expectParameters (h, {
        { "DstPret", "Distortion Tone", "%", -100.0f, 100.0f, 0.0f, 1.0f, 0.0f, true },
        { "DstDrv", "Distortion Drive", "", 0.0f, 40.0f, 0.0f, 1.0f, 10.0f, true },
        { "DstMix", "Distortion Mix", "%", 0.0f, 100.0f, 0.0f, 1.0f, 100.0f, true },
        { "DstType", "Distortion Type", "", 0.0f, 4.0f, 1.0f, 1.0f, 0.0f, false,
          { { 0.0f, "TANH" }, { 1.0f, "ATAN" }, { 2.0f, "HARD" }, { 3.0f, "RECT" }, { 4.0f, "FOLD" }, { 7.0f, "EXP" }, { 8.0f, "" } } },
    });

    // The 4x oversampling delays the wet side by a fraction of a few samples.
    EXPECT_GT (h.effect().getLatencySamples(), 1.0f);
    EXPECT_LT (h.effect().getLatencySamples(), 16.0f);
}

TEST (VDistortion, ZeroMixGivesTheInputDelayedByTheLatency)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        EffectHarness h (ProcessorId::Distortion);
        h.prepare (rate, 512);
        h.set ("DstMix", 0.0f);
        h.set ("DstDrv", 40.0f);
        h.effect().reset();
        const auto latency = (double) h.effect().getLatencySamples();

        // A low sine shows a fractional delay as a phase shift, whatever the interpolation.
        auto buffer = stereo (fixtures::sine (200.0, rate, 8192, 0.5f));
        h.processInBlocks (buffer, 512);
        // The first 100 samples are skipped because the delayed sine has to start from silence
        // there, which the formula does not model.
        for (int i = 100; i < buffer.getNumSamples(); ++i)
        {
            const auto expected = 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 200.0 * (i - latency) / rate);
            // At 44.1 kHz this sine moves by at most 0.5 * 2 pi * 200 / 44100 = 0.014 per sample,
            // so the tolerance of 0.002 catches a latency error of about 0.14 samples.
            ASSERT_NEAR (buffer.getSample (0, i), expected, 2e-3) << rate << " Hz, sample " << i;
        }

        // An impulse comes out where the latency says, not at sample 0.
        h.effect().reset();
        auto impulse = stereo (fixtures::impulse (64));
        h.process (impulse);
        EXPECT_EQ (impulse.getSample (0, 0), 0.0f);
        EXPECT_NEAR (fixtures::peakIndex ({ impulse.getReadPointer (0), impulse.getReadPointer (0) + 64 }), latency, 1.0);
    }
}

TEST (VDistortion, RectifierTurnsASineIntoMostlyPositiveOutput)
{
    EffectHarness h (ProcessorId::Distortion);
    h.set ("DstType", 3.0f);
    h.set ("DstDrv", 20.0f);
    h.effect().reset();
    h.effect().resetOnActivation();
    auto buffer = stereo (fixtures::sine (220.0, 48000.0, 48000, 0.5f));
    h.processInBlocks (buffer, 512);
    double sum = 0.0;
    // Leaves out the first 0.1 s. The remaining 43200 samples hold exactly 198 cycles of 220 Hz,
    // so an unshaped sine would average to zero and the mean shows only what the rectifier adds.
    for (int i = 4800; i < 48000; ++i)
        sum += buffer.getSample (0, i);
    EXPECT_GT (sum / (48000 - 4800), 0.1);
}

TEST (VDistortion, TailDecaysToSilence)
{
    EffectHarness h (ProcessorId::Distortion);
    h.set ("DstPret", -60.0f); // a low low-pass rings longest
    expectDecayToSilence (h, stereo (fixtures::noise (h.blockSize * 20, 7, 0.9f)), 48000 * 2, 4800);
}

} // namespace v_distortion_test
