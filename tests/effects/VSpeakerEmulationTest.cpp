/*
 * Checks the speaker effect from two sides: as a whole through the harness, and its tone stage
 * alone. Through the harness come the fixed 54-sample delay, the values derived from the knobs,
 * the decay to silence and the absence of allocations. The tone stage takes its two shelf gains
 * from atomics owned by the caller, so it can be prepared and run without the rest of the effect.
 * In the whole effect the knobs lead to those gains, and the gains to a compensation that evens
 * out the level.
 */
#include "EffectTestKit.h"
#include "Source/main/VSpeakerEmulation.h"

namespace v_speaker_emulation_test
{

using namespace effect_test;

TEST (Speaker, Parameters)
{
    EffectHarness h (ProcessorId::SpeakerEmulation);
    expectParameters (h, {
        { "SpEmulDryWet", "Speaker Mix", "%", 0.0f, 100.0f, 0.0f, 1.0f, 100.0f, true },
        { "SpEmulGain", "Speaker Drive", "%", 0.0f, 100.0f, 0.0f, 1.0f, 0.0f, true },
        { "SpEmulDark", "Speaker Low", "%", -100.0f, 100.0f, 0.0f, 1.0f, 0.0f, true },
        { "SpEmulBright", "Speaker High", "%", -100.0f, 100.0f, 0.0f, 1.0f, 0.0f, true },
    });
}

TEST (Speaker, DryPathIsDelayedByFiftyFourSamplesAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        EffectHarness h (ProcessorId::SpeakerEmulation);
        h.prepare (rate, 256);
        h.set ("SpEmulDryWet", 0.0f);
        EXPECT_EQ (h.effect().getLatencySamples(), 54.0f) << rate;

        // The impulse sits at sample 0, so the index of the peak is the delay itself. The height
        // is compared exactly: a delay of whole samples copies the value and does not interpolate
        // it.
        auto block = stereo (fixtures::impulse (1024, 0, 0.5f));
        h.processInBlocks (block, 256);
        for (int c = 0; c < 2; ++c)
        {
            const auto out = channel (block, c);
            EXPECT_EQ (fixtures::peakIndex (out), 54) << rate;
            EXPECT_EQ (out[54], 0.5f) << rate;
            EXPECT_FLOAT_EQ (fixtures::peak ({ out.begin(), out.begin() + 54 }), 0.0f) << rate;
        }
    }
}

TEST (Speaker, DriveAndMakeUpFollowTheDriveKnob)
{
    EffectHarness h (ProcessorId::SpeakerEmulation);
    struct Case { float percent, drive, makeUp; };
    // Make-up rises in a straight line, 1 + 0.42 x knob, so half way gives 1.21. Drive is strongly
    // curved: half way gives 3.8152, far below the 12.5 midway between 1 and 24.
    for (const auto& c : { Case { 0.0f, 1.0f, 1.0f }, Case { 50.0f, 3.8152f, 1.21f }, Case { 100.0f, 24.0f, 1.42f } })
    {
        h.set ("SpEmulGain", c.percent);
        EXPECT_NEAR (h.as<VSpeakerEmulation>().getDrive(), c.drive, 1.0e-3f) << c.percent;
        EXPECT_NEAR (h.as<VSpeakerEmulation>().getMakeUpTarget(), c.makeUp, 1.0e-5f) << c.percent;
    }
}

TEST (Speaker, ShelfGainsAndTheirCompensation)
{
    EffectHarness h (ProcessorId::SpeakerEmulation);
    auto& fx = h.as<VSpeakerEmulation>();
    struct Case { float low, high, lowGain, highGain, compensation; };
    // Knobs at 0 do not mean flat shelves: both gains are then 1.878. The compensation matches 2 /
    // (sqrt (low) + sqrt (high)): 1 / 1.3704 = 0.7297 for the first case, 2 / (0.2236 + 4.4721) =
    // 0.4259 for the second.
    for (const auto& c : { Case { 0.0f, 0.0f, 1.878f, 1.878f, 0.7297f }, Case { -100.0f, 100.0f, 0.05f, 20.0f, 0.4259f } })
    {
        h.set ("SpEmulDark", c.low);
        h.set ("SpEmulBright", c.high);
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        // The gains are read after a block has run with the new knob values.
        h.process (silence);
        EXPECT_NEAR (fx.getLowGain(), c.lowGain, 1.0e-3f);
        EXPECT_NEAR (fx.getHighGain(), c.highGain, 1.0e-3f);
        EXPECT_NEAR (fx.getToneStage().getCompensationTarget(), c.compensation, 1.0e-3f);
    }
}

TEST (Speaker, ToneStageShelvesLowsAndHighs)
{
    // The stage alone, so the cabinet's own colour does not hide the shelves.
    const auto levelDb = [] (float rate, float lowGain, float highGain, double hz)
    {
        std::atomic<float> low { lowGain }, high { highGain };
        SpeakerToneStage stage (low, high);
        stage.prepare (rate);
        auto l = fixtures::sine (hz, rate, 24000, 0.1f), r = l;
        stage.process (l.data(), r.data(), (int) l.size());
        // The stage has overwritten l with its output, so the input sine is made afresh for the
        // comparison. Measuring from sample 12000 leaves out the settling.
        return fixtures::gainDbAt (fixtures::sine (hz, rate, 24000, 0.1f), l, hz, rate, 12000);
    };

    // Q 0.1 makes both shelves very broad: the low one lifts 50 Hz well above 15 kHz,
    // the high one the other way round.
    constexpr float rate = 48000.0f;
    // A lift is the level at gain 20 minus the level at 0.05. The stage's compensation is the same
    // at both frequencies, so it cancels when the two lifts are compared.
    const auto lowLift50 = levelDb (rate, 20.0f, 1.0f, 50.0) - levelDb (rate, 0.05f, 1.0f, 50.0);
    const auto lowLift15k = levelDb (rate, 20.0f, 1.0f, 15000.0) - levelDb (rate, 0.05f, 1.0f, 15000.0);
    EXPECT_GT (lowLift50, lowLift15k + 10.0) << lowLift50 << " " << lowLift15k;

    // The high one at 48 kHz, and at the rates whose Nyquist lies below its 5 kHz corner:
    // held just under Nyquist there, it still lifts the top of the band.
    struct Case { float rate; double top; };
    // 9600 and 8000 Hz have their Nyquist at 4800 and 4000 Hz. The upper probe sits at three
    // quarters of that, 3600 and 3000 Hz.
    for (const auto& c : { Case { rate, 15000.0 }, Case { 9600.0f, 3600.0 }, Case { 8000.0f, 3000.0 } })
    {
        const auto highLift = [&] (double hz) { return levelDb (c.rate, 1.0f, 20.0f, hz) - levelDb (c.rate, 1.0f, 0.05f, hz); };
        const auto top = highLift (c.top), bottom = highLift (50.0);
        EXPECT_GT (top, bottom + 10.0) << c.rate << " Hz: " << top << " " << bottom;
    }

    // Both gains at 1: flat, compensation 1.
    EXPECT_NEAR (levelDb (rate, 1.0f, 1.0f, 1000.0), 0.0, 0.01);
}

TEST (Speaker, DecaysToSilenceWithoutDenormals)
{
    EffectHarness h (ProcessorId::SpeakerEmulation);
    h.set ("SpEmulGain", 60.0f);
    expectDecayToSilence (h, stereoNoise (24000, 7, 0.5f), 96000, 512, 1.0e-6f);
}

TEST (Speaker, ProcessingAllocatesNothing)
{
    EffectHarness h (ProcessorId::SpeakerEmulation);
    // A few blocks first, as a host plays before it automates.
    juce::AudioBuffer<float> silence (2, 512);
    for (int i = 0; i < 200; ++i)
    {
        // Cleared in each round, because a new buffer holds undefined samples and process leaves
        // its output in it.
        silence.clear();
        h.process (silence);
    }
    expectNoAllocationWhileSweeping (h);
}

} // namespace v_speaker_emulation_test
