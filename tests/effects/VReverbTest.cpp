#include "EffectTestKit.h"
#include "Source/main/VReverb.h"

namespace v_reverb_test
{

using namespace effect_test;

namespace
{
EffectHarness reverbAt (double rate = 48000.0)
{
    EffectHarness h (ProcessorId::Reverb);
    h.prepare (rate, 512);
    return h;
}

/** Runs silence until no size change is waiting (at most a second). */
void settle (EffectHarness& h)
{
    juce::AudioBuffer<float> b (2, 512);
    for (int i = 0; i < 100 && h.as<VReverb>().isSizeChangePending(); ++i)
    {
        b.clear();
        h.process (b);
    }
    for (int i = 0; i < 20; ++i) // the fade back in and the 10 ms size glide
    {
        b.clear();
        h.process (b);
    }
}

double sizeFor (float percent)
{
    return 0.005 + 0.195 * std::pow ((double) percent * 0.01, 1.0 / 0.33);
}
} // namespace

TEST (VReverb, ParametersAndLatency)
{
    EffectHarness h (ProcessorId::Reverb);
    expectParameters (h, { { "RevTone", "Reverb Tone", "%", -100, 100, 0, 1, 0, true },
                        { "RevLen", "Reverb Length", "%", 0, 100, 0, 1, 50, true },
                        { "RevMix", "Reverb Mix", "%", 0, 100, 0, 1, 50, true },
                        { "RevPre", "Reverb Size", "%", 0, 100, 0, 1, 50, false, { { 50.0f, "50" }, { 49.5f, "50" }, { 0.5f, "1" }, { 12.4f, "12" } } } });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VReverb, SizeAndDecayFromTheirKnobs)
{
    struct Case { float sizePercent, lengthPercent; double decaySeconds; };
    for (const auto& c : { Case { 50, 0, 0.5 }, Case { 0, 50, 1.40625 }, Case { 100, 100, 15.0 } })
    {
        auto h = reverbAt();
        h.set ("RevPre", c.sizePercent);
        h.set ("RevLen", c.lengthPercent);
        settle (h);
        const auto& engine = h.as<VReverb>().engine;
        EXPECT_NEAR (engine.getSize(), sizeFor (c.sizePercent), 1.0e-6) << c.sizePercent;
        const auto size = engine.getSize();
        EXPECT_NEAR (engine.getDecayGain(), std::pow (10.0, -60.0 / (c.decaySeconds / (size * 1.5)) * 0.05), 1.0e-5) << c.lengthPercent;
    }
}

TEST (VReverb, NoSizeRequestIsLost)
{
    auto h = reverbAt();
    settle (h);
    auto& fx = h.as<VReverb>();
    juce::AudioBuffer<float> b (2, 64);

    // Requests during the fade-out: the last one wins.
    h.set ("RevPre", 10.0f);
    b.clear(); h.process (b);
    h.set ("RevPre", 90.0f);
    b.clear(); h.process (b);
    h.set ("RevPre", 70.0f);
    settle (h);
    EXPECT_NEAR (fx.engine.getSize(), sizeFor (70.0f), 1.0e-6);

    // A request while the new size is still gliding in starts another change.
    h.set ("RevPre", 20.0f);
    for (int i = 0; i < 100 && fx.isSizeChangePending(); ++i) { b.clear(); h.process (b); }
    h.set ("RevPre", 100.0f);
    EXPECT_TRUE (fx.isSizeChangePending());
    settle (h);
    EXPECT_FALSE (fx.isSizeChangePending());
    EXPECT_NEAR (fx.engine.getSize(), 0.2, 1.0e-6);
}

TEST (VReverb, SizeChangeFadesTheReverbNotTheDry)
{
    auto h = reverbAt();
    h.set ("RevMix", 100.0f);
    settle (h);
    const auto sine = fixtures::sine (300.0, 48000.0, 48000, 0.5f);
    auto warm = stereo (sine);
    h.processInBlocks (warm, 512);

    // Fading out on the wet ramp leaves the output made of the dry signal at the silent point.
    h.set ("RevPre", 80.0f);
    auto& fx = h.as<VReverb>();
    juce::AudioBuffer<float> b (2, 1);
    int n = 0;
    while (fx.isSizeChangePending() && n < 48000)
    {
        b.setSample (0, 0, sine[(size_t) n]);
        b.setSample (1, 0, sine[(size_t) n]);
        h.process (b);
        ++n;
    }
    ASSERT_LT (n, 48000);
    EXPECT_LT (fx.mixRamp.getCurrentValue(), 1.0e-3f);
    EXPECT_NEAR (b.getSample (0, 0), sine[(size_t) n - 1], 1.0e-3f);
    EXPECT_LT (n, (int) (0.15 * 48000)); // faster than the ramp's own length: two steps a sample
}

TEST (VReverb, NoBurstAfterPrepare)
{
    // Each instance draws its own diffusion, so the room's response at 300 Hz (the
    // steady level) differs between instances: fixed seeds make the check repeatable.
    // A room with a notch near 300 Hz (seed 3: steady 0.21 for 0.5 in) starts at its
    // average gain before the notch forms, so the bound is 3 dB over the steady
    // output or the input, whichever is larger; a burst goes far beyond both.
    for (juce::int64 seed : { 1, 2, 3, 4, 5, 6, 7, 8 })
        for (double rate : { 44100.0, 48000.0, 96000.0 })
        {
            EffectHarness h (ProcessorId::Reverb);
            h.as<VReverb>().engine.setRandomSeed (seed);
            h.set ("RevMix", 100.0f);
            h.prepare (rate, 512);

            const auto n = (int) rate * 4;
            const auto sine = fixtures::sine (300.0, rate, n, 0.5f); // -6 dBFS
            auto b = stereo (sine, sine);
            h.processInBlocks (b, 512);

            const auto steady = peak (b, n / 2, n);
            EXPECT_LE (peak (b, 0, n / 2), std::max (steady, 0.5f) * 1.4125f) << rate << ", seed " << seed; // +3 dB
            EXPECT_GT (steady, 0.05f) << rate;
        }
}

TEST (VReverb, ZeroMixPassesTheInputBitExact)
{
    auto h = reverbAt();
    h.set ("RevMix", 0.0f);
    settle (h);
    auto b = stereoNoise (4096, 1);
    const auto in = b;
    h.processInBlocks (b, 512);
    expectSameSamples (b, in);
}

TEST (VReverb, ActivationKeepsTheTailInsertionSilencesIt)
{
    auto h = reverbAt();
    h.set ("RevMix", 100.0f);
    settle (h);
    auto burst = stereoNoise (4800, 1, 0.5f);
    h.processInBlocks (burst, 512);

    juce::AudioBuffer<float> b (2, 512);
    h.effect().resetOnActivation();
    b.clear(); h.process (b);
    EXPECT_GT (peak (b), 1.0e-3f);

    h.effect().reset();
    b.clear(); h.process (b);
    EXPECT_EQ (peak (b), 0.0f);
}

TEST (VReverb, DecaysToSilence)
{
    auto h = reverbAt();
    h.set ("RevLen", 0.0f);
    h.set ("RevMix", 100.0f);
    settle (h);
    // 0.2 s of noise, 12 s of silence, then one more block that must be exact zeros.
    expectDecayToSilence (h, stereoNoise (9600, 7, 0.8f), 48000 * 12 + 512, 512);
}

} // namespace v_reverb_test
