/*
 * Plays the oscillator into silent buffers and measures the pitch, level and stereo place of its
 * voices. Whether it sounds depends on two host flags, playing and chain active, which the helper
 * sets before prepare so that the effect starts with them. Parameters may be set before that.
 * Later changes to the host take hold through hostChanged. Measurements begin 4800 samples in,
 * after the fade-in.
 */
#include "EffectTestKit.h"
#include "Source/main/VTone.h"

namespace v_tone_test
{

using namespace effect_test;

namespace
{
constexpr double rate = 48000.0;

/** An oscillator at 48 kHz, the host playing, the chain just active. */
void playing (EffectHarness& h)
{
    h.host.isPlaying = true;
    h.host.fxActive = true;
    h.host.fxActiveChanged = true;
    h.prepare (rate, 512);
    // The change flag is up while prepare runs and down afterwards, so the blocks that follow see
    // a chain that is active but has not just become so.
    h.host.fxActiveChanged = false;
}

/** Upward zero crossings per second of channel c from sample start on. */
double frequency (const juce::AudioBuffer<float>& b, int c, int start)
{
    int crossings = 0;
    // A crossing needs a negative sample followed by one at or above 0, so a sample of exactly 0
    // is counted once. Over 43200 samples the result moves in steps of 48000 / 43200 = 1.1 Hz,
    // hence the tolerance of 1.5 Hz in the pitch test.
    for (int i = start + 1; i < b.getNumSamples(); ++i)
        crossings += b.getSample (c, i - 1) < 0.0f && b.getSample (c, i) >= 0.0f;
    return crossings * rate / (b.getNumSamples() - start);
}
} // namespace

TEST (VTone, ParametersAndLatency)
{
    EffectHarness h (ProcessorId::Tone);
    // The note names reach past the knob's range of 21 to 108, down to 0 and up to 127; 128 has no
    // name. Fractions are dropped, so 69.7 is still "A4".
    expectParameters (h, {
        { "TonSpr", "OSC Spread", "%", 0, 100, 0, 1, 0, true, {} },
        { "TonPit", "OSC Pitch", "", 21, 108, 1, 1, 48, true,
          { { 48, "C3" }, { 69, "A4" }, { 69.7f, "A4" }, { 21, "A0" }, { 108, "C8" }, { 0, "C-1" }, { 127, "G9" }, { 128, "" } } },
        { "TonVol", "OSC Gain", "dB", -60, 6, 0, 1, -12, true, {} },
        { "TonType", "OSC Type", "", 0, 3, 1, 1, 0, false, { { 0, "SIN" }, { 1, "TRI" }, { 2, "SAW" }, { 3, "SQR" }, { 4, "" } } },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST (VTone, PitchesAndTheCentreVoiceAtNoSpread)
{
    struct Case { float note; double hz; };
    for (const auto& c : { Case { 69, 440.0 }, Case { 48, 130.81 }, Case { 81, 880.0 } })
    {
        SCOPED_TRACE (c.note);
        EffectHarness h (ProcessorId::Tone);
        h.set ("TonPit", c.note);
        h.set ("TonVol", 0);
        playing (h);
        auto b = constant (48000, 0.0f);
        h.processInBlocks (b, 512);

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (frequency (b, ch, 4800), c.hz, 1.5);
            // Only the centre voice, at cos (pi / 4) on each side.
            EXPECT_NEAR (fixtures::magnitudeAt (b.getReadPointer (ch) + 4800, 43200, c.hz, rate), 0.7071, 0.02);
        }
    }
}

TEST (VTone, FullSpreadFansTheVoicesOutAtMinusEightDecibels)
{
    EffectHarness h (ProcessorId::Tone);
    h.set ("TonPit", 69);
    h.set ("TonVol", 0);
    h.set ("TonSpr", 100);
    playing (h);
    // Four seconds separate tones about 0.25 Hz apart, so a neighbouring voice does not leak into
    // the measured one.
    auto b = constant (4800 + 192000, 0.0f); // 4 s: the neighbours lie 2.8 Hz away
    h.processInBlocks (b, 512);
    // The outermost voices sit hard left and right, 0.66 semitones off the centre.
    const auto low = 440.0 * std::pow (2.0, -0.66 / 12.0), high = 440.0 * std::pow (2.0, 0.66 / 12.0);
    const auto* l = b.getReadPointer (0) + 4800;
    const auto* r = b.getReadPointer (1) + 4800;
    const auto level = std::pow (10.0, -8.0 / 20.0);
    // The low voice, near 423.5 Hz, must be on the left at 10^(-8/20) = 0.398 and missing on the
    // right; the high one, near 457.1 Hz, the other way round.
    EXPECT_NEAR (fixtures::magnitudeAt (l, 192000, low, rate), level, 0.04);
    EXPECT_LT (fixtures::magnitudeAt (r, 192000, low, rate), 0.05);
    EXPECT_NEAR (fixtures::magnitudeAt (r, 192000, high, rate), level, 0.04);
    EXPECT_LT (fixtures::magnitudeAt (l, 192000, high, rate), 0.05);
}

TEST (VTone, SilentUnlessTheHostPlaysAndTheChainIsActive)
{
    struct Case { bool playing, active; };
    // The three combinations in which at least one flag is down; the output must be exactly 0, not
    // just quiet.
    for (const auto& c : { Case { false, true }, Case { true, false }, Case { false, false } })
    {
        EffectHarness h (ProcessorId::Tone);
        h.host.isPlaying = c.playing;
        h.host.fxActive = c.active;
        h.host.fxActiveChanged = true;
        h.prepare (rate, 512);
        auto b = constant (9600, 0.0f);
        h.processInBlocks (b, 512);
        EXPECT_EQ (peak (b, 0), 0.0f) << c.playing << c.active;
    }

    // Stopping the host fades the tone out over 15 ms.
    EffectHarness h (ProcessorId::Tone);
    playing (h);
    auto b = constant (9600, 0.0f);
    h.processInBlocks (b, 512);
    // Makes sure the tone was sounding, since otherwise the silence checked below would prove
    // nothing.
    EXPECT_GT (peak (b, 4800), 0.1f);
    h.host.isPlaying = false;
    h.hostChanged();
    auto after = constant (9600, 0.0f);
    h.processInBlocks (after, 512);
    // 15 ms at 48 kHz are 720 samples, so from there on the output is exactly 0.
    EXPECT_EQ (peak (after, 720), 0.0f);
}

} // namespace v_tone_test
