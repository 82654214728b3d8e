/*
 * Exercises the retro reverb on two levels: knob values are compared with the engine's own fields
 * and ramp targets, and audio is run through the whole effect to check reset, dry pass-through and
 * decay. retroAt() gives a prepared harness, and run() pushes a signal through it only to advance
 * the state, dropping the output. Several checks depend on whether a block has already been
 * processed, so the order of set(), run() and reset() matters.
 */
#include "EffectTestKit.h"
#include "Source/main/VRetroVerb.h"

namespace v_retro_verb_test
{

using namespace effect_test;

namespace
{
EffectHarness retroAt (double rate = 48000.0, int blockSize = 512)
{
    EffectHarness h (ProcessorId::RetroVerb);
    h.prepare (rate, blockSize);
    return h;
}

// Level 0 writes true zeros. Otherwise both channels get a sine of 0.05 radians a sample, the
// right one a radian ahead, so that left and right differ.
void run (EffectHarness& h, int samples, float level = 0.0f)
{
    juce::AudioBuffer<float> b (2, samples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, level == 0.0f ? 0.0f : level * (float) std::sin (0.05 * i + c));
    h.processInBlocks (b, h.blockSize);
}
} // namespace

TEST (VRetroVerb, ParametersAndLatency)
{
    EffectHarness h (ProcessorId::RetroVerb);
    expectParameters (h, { { "RetroVTone", "Retro Reverb Tone", "%", -100, 100, 0, 1, 0, true },
                        { "RetroVMod", "Retro Reverb Modulation", "%", 0, 100, 0, 1, 0, true },
                        { "RetroVMix", "Retro Reverb Mix", "%", 0, 100, 0, 1, 50, true },
                        { "RetroVDec", "Retro Reverb Decay", "%", 0, 100, 0, 1, 50, true } });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VRetroVerb, KnobsOntoTheEngine)
{
    auto h = retroAt();
    auto& engine = h.as<VRetroVerb>().engine;

    struct Decay { float percent, value; };
    // The decay curve is steep at first and then flat: 10 % already reaches 0.93, while 50 % and
    // 100 % share 0.955.
    for (const auto& d : { Decay { 0, 0.8f }, Decay { 10, 0.93f }, Decay { 50, 0.955f }, Decay { 100, 0.955f } })
    {
        h.set ("RetroVDec", d.percent);
        EXPECT_NEAR (engine.feedbackValue, d.value, 1.0e-6f) << d.percent;
    }

    // Full mix stands for a wet gain of 0.8, so 25 % in the next test gives 0.2.
    h.set ("RetroVMix", 100.0f);
    EXPECT_FLOAT_EQ (engine.wetRamp.getTargetValue(), 0.8f);
    h.set ("RetroVMod", 100.0f);
    EXPECT_FLOAT_EQ (engine.modulationDepth, 0.6f);

    struct Tone { float tone, highPass, lowPass; };
    for (const auto& t : { Tone { -100, 150, 500 }, Tone { 0, 300, 12500 }, Tone { 100, 3000, 20000 } })
    {
        h.set ("RetroVTone", t.tone);
        EXPECT_FLOAT_EQ (engine.highPassCutoffRamp.getTargetValue(), t.highPass) << t.tone;
        EXPECT_FLOAT_EQ (engine.lowPassCutoffRamp.getTargetValue(), t.lowPass) << t.tone;
    }
}

TEST (VRetroVerb, MixJumpsBeforeTheFirstBlockAndGlidesAfter)
{
    auto h = retroAt();
    auto& engine = h.as<VRetroVerb>().engine;
    h.set ("RetroVMix", 25.0f);
    EXPECT_FLOAT_EQ (engine.wetRamp.getCurrentValue(), 0.2f);

    // One processed block is what turns later mix changes from jumps into glides. No sample runs
    // after the second set(), so the current value is still 0.2.
    run (h, 512);
    h.set ("RetroVMix", 100.0f);
    EXPECT_TRUE (engine.wetRamp.isSmoothing());
    EXPECT_FLOAT_EQ (engine.wetRamp.getCurrentValue(), 0.2f);
}

TEST (VRetroVerb, ResetDipsFor16msAndLeavesTheEngineSilent)
{
    // Blocks of 64 make the 8 ms fade, 384 samples at 48 kHz, end exactly on a block boundary
    // after six blocks, where the turn of the gain can be observed.
    auto h = retroAt (48000.0, 64);
    h.set ("RetroVMix", 100.0f);
    run (h, 48000, 0.5f);

    auto& fx = h.as<VRetroVerb>();
    fx.reset();
    run (h, 384); // 8 ms down
    EXPECT_EQ (fx.outputGain.getCurrentValue(), 0.0f);
    EXPECT_EQ (fx.outputGain.getTargetValue(), 1.0f); // cleared, fading back in

    // The engine was cleared: silence in gives silence out while the gain comes back.
    juce::AudioBuffer<float> b (2, 512);
    b.clear();
    // 512 samples cover the 384-sample fade back in, so the gain must have arrived at exactly 1.
    h.processInBlocks (b, 64);
    EXPECT_EQ (peak (b), 0.0f);
    EXPECT_EQ (fx.outputGain.getCurrentValue(), 1.0f);

    // Only what a read can reach was zeroed: older parts of the six-second lines keep their samples.
    const auto& line = fx.engine.lines[0].buffer;
    EXPECT_TRUE (std::any_of (line.begin(), line.end(), [] (float x) { return x != 0.0f; }));
}

TEST (VRetroVerb, ZeroMixPassesTheInputBitExact)
{
    auto h = retroAt();
    h.set ("RetroVMix", 0.0f);
    // Fills the reverb with sound first, so that any wet share leaking into the output would break
    // the exact comparison.
    run (h, 4800, 0.5f);
    auto b = stereoNoise (4096, 1);
    const auto in = b;
    h.processInBlocks (b, 512);
    expectSameSamples (b, in);
}

TEST (VRetroVerb, DecaysToSilence)
{
    auto h = retroAt();
    h.set ("RetroVMix", 100.0f);
    h.set ("RetroVDec", 0.0f);
    // 0.2 s of noise, 12 s of silence, then one more block that must be exact zeros.
    expectDecayToSilence (h, stereoNoise (9600, 7, 0.8f), 48000 * 12 + 512, 512);
}

} // namespace v_retro_verb_test
