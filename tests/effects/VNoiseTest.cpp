/*
 * Checks a noise source that is added to the audio passing through and sounds only while the host
 * plays and the chain is active. Tests set the host state in the harness, run silence or a sine
 * through the effect and measure what was added. Parameter order matters in places: the filter
 * type is changed after playback has begun, to show that it needs no reset.
 */
#include "EffectTestKit.h"
#include "Source/main/VNoise.h"

namespace v_noise_test
{

using namespace effect_test;

namespace
{
constexpr double rate = 48000.0;

/** A noise effect at 48 kHz, the host playing, the chain just active. */
void playing (EffectHarness& h)
{
    h.prepare (rate, 512);
    h.as<VNoise>().setSeed (1234);
    h.host.isPlaying = true;
    h.host.fxActive = true;
    h.host.fxActiveChanged = true;
    h.hostChanged();
    // Cleared after delivery, so that a later hostChanged call does not announce the activation a
    // second time.
    h.host.fxActiveChanged = false;
}

juce::AudioBuffer<float> silence (int n) { return constant (n, 0.0f); }
} // namespace

TEST (VNoise, ParametersAndLatency)
{
    EffectHarness h (ProcessorId::Noise);
    expectParameters (h, {
        { "NoiVol", "Noise Gain", "dB", -60, 6, 0, 1, -12, true, {} },
        { "NoiCut", "Noise Cutoff", "Hz", 20, 22000, 0, 0.25f, 22000, true, {} },
        { "NoiRes", "Noise Resonance", "", 0.1f, 10, 0, 0.25f, 0.71f, true, {} },
        { "NoiFTyp", "Noise Filter Type", "", 0, 3, 1, 1, 2, false,
          { { 0, "Lo-Pass" }, { 1, "Hi-Pass" }, { 2, "Bandpass" }, { 3, "Notch" }, { 4, "" } } },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VNoise, SoundsOnlyWhileTheHostPlaysAndTheChainIsActive)
{
    struct Case { bool playing, active; bool sounds; };
    // Playing and active are both required: taking away either one is enough to silence the noise.
    for (const auto& c : { Case { true, true, true }, Case { false, true, false }, Case { true, false, false } })
    {
        EffectHarness h (ProcessorId::Noise);
        h.host.isPlaying = c.playing;
        h.host.fxActive = c.active;
        h.host.fxActiveChanged = true;
        h.prepare (rate, 512);
        const auto in = fixtures::sine (300.0, rate, 9600, 0.5f);
        auto b = stereo (in);
        h.processInBlocks (b, 512);

        float difference = 0.0f;
        // Skips the first 0.1 s and measures the noise as the largest deviation from the sine that
        // went in. Without noise the sine has to come through almost unchanged.
        for (int i = 4800; i < 9600; ++i)
            difference = std::max (difference, std::abs (b.getSample (0, i) - in[(size_t) i]));
        EXPECT_EQ (difference > 0.01f, c.sounds) << c.playing << c.active;
        // Both channels receive exactly the same noise.
        for (int i = 0; i < 9600; ++i)
            ASSERT_EQ (b.getSample (0, i), b.getSample (1, i));
    }
}

TEST (VNoise, TheFilterTypeArrivesWithTheNextBlock)
{
    // A low-pass at 200 Hz keeps little of white noise; a high-pass at 200 Hz most of it.
    EffectHarness h (ProcessorId::Noise);
    h.set ("NoiCut", 200);
    h.set ("NoiVol", 0);
    playing (h);
    h.set ("NoiFTyp", 0);
    auto low = silence (24000);
    h.processInBlocks (low, 512);
    // The effect keeps running from the low-pass part, so the switch happens in the middle of the
    // noise.
    h.set ("NoiFTyp", 1);
    auto high = silence (24000);
    h.processInBlocks (high, 512);
    // Compares the last 12000 samples of each part, well after the type has changed.
    EXPECT_LT (low.getRMSLevel (0, 12000, 12000) * 3.0f, high.getRMSLevel (0, 12000, 12000));
}

TEST (VNoise, FallsToExactSilenceAfterTheHostStops)
{
    EffectHarness h (ProcessorId::Noise);
    h.set ("NoiVol", 6);
    h.set ("NoiRes", 10);
    h.set ("NoiCut", 500);
    playing (h);
    auto b = silence (4800);
    h.processInBlocks (b, 512);
    // Proves that there was sound to begin with; otherwise the silence checked below would mean
    // nothing.
    EXPECT_GT (b.getMagnitude (0, 0, 4800), 0.01f);

    h.host.isPlaying = false;
    h.host.playingChanged = true;
    h.hostChanged();
    auto after = silence (96000);
    h.processInBlocks (after, 512);
    expectCleanSamples (after);
    // One second after the stop the output must be exactly zero, even though the resonance of 10
    // makes the filter ring long.
    EXPECT_EQ (peak (after, 48000), 0.0f);
}

} // namespace v_noise_test
