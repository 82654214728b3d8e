// The "Pitch+" effect: parameters, its 0.2 s latency (alone and through the whole
// processor), an octave through the spectral path, the cross to the time-domain
// path, and the processor's "isPitchPlusOn" status.
#include "EffectTestKit.h"
#include "Source/main/VShifterPlus.h"
#include "processor/VandrelFixture.h"

namespace v_shifter_plus_test
{

using namespace effect_test;

namespace
{
// The harness is declared before the reference because members are initialised in that order and
// shifter is taken out of h.
struct PitchPlusFixture : ::testing::Test
{
    EffectHarness h { ProcessorId::ShifterPlus };
    VShifterPlus& shifter = h.as<VShifterPlus>();

    // The effect keeps its state between calls, so a test can stop part way through a ramp and
    // continue with a second call.
    std::vector<float> run (const std::vector<float>& in, int block = 512)
    {
        auto b = stereo (in);
        h.processInBlocks (b, block);
        return channel (b);
    }
};
} // namespace

TEST_F (PitchPlusFixture, Parameters)
{
    expectParameters (h, {
        { "ShPitchPlus", "Pitch+ Pitch", "", -24, 24, 0, 1, 0, true },
        { "ShMixPlus", "Pitch+ Mix", "%", 0, 100, 0, 1, 100, true },
        { "ShLfoaPlus", "Pitch+ LFO Depth", "%", 0, 100, 0, 1, 0, true },
        { "ShLfoRfPlus", "Pitch+ LFO Rate Free", "Hz", 0.1f, 10, 0, 0.25f, 1, true },
        { "ShLfoRsPlus", "Pitch+ LFO Rate Sync", "", 0, 12, 1, 1, 0, true, { { 0.0f, "4" }, { 4.0f, "1/4" }, { 12.0f, "1/64" }, { 13.0f, "" } } },
        { "ShLfoSyPlus", "Pitch+ LFO Sync", "", 0, 1, 1, 1, 0, false },
        { "ShSemiPlus", "Pitch+ Semitones", "", 0, 1, 1, 1, 0, false },
    });
}

TEST_F (PitchPlusFixture, LatencyAtEveryRateFitsTheDryPath)
{
    // Each latency is 0.2 s in samples: 44100 x 0.2 = 8820, 192000 x 0.2 = 38400. The mixer's
    // maximum must not lie below it, or the dry signal could not be held back long enough to meet
    // the wet one.
    for (auto [rate, latency] : { std::pair { 44100.0, 8820.0f }, { 48000.0, 9600.0f }, { 88200.0, 17640.0f },
                                  { 96000.0, 19200.0f }, { 192000.0, 38400.0f } })
    {
        h.prepare (rate, 512);
        EXPECT_EQ (h.effect().getLatencySamples(), latency) << rate;
        EXPECT_GE ((float) shifter.mixer.getMaximumWetLatency(), latency);
        EXPECT_EQ (shifter.mixer.getWetLatency(), latency) << rate;
    }
}

TEST_F (PitchPlusFixture, OctaveUpThroughTheSpectralPathAndTheDryLinesUp)
{
    h.set ("ShPitchPlus", 12.0f);
    // Measuring from sample 24000 skips the 9600 samples of latency. Twelve semitones double the
    // frequency, so the tone must move to 1000 Hz and leave less than a tenth of that level at 500
    // Hz.
    const auto out = run (fixtures::sine (500.0, 48000.0, 48000, 0.5f));
    const auto up = fixtures::magnitudeAt (out, 1000.0, 48000.0, 24000);
    const auto stay = fixtures::magnitudeAt (out, 500.0, 48000.0, 24000);
    EXPECT_GT (up, 10.0 * stay);

    // Half mix of an impulse at pitch 0 with vibrato off: the dry half arrives after
    // exactly the latency.
    h.prepare (48000.0, 512);
    // At mix 0 just the delayed dry signal comes out, so the peak at 100 + 9600 = 9700 measures
    // the dry delay by itself.
    h.set ("ShMixPlus", 0.0f);
    const auto impulse = run (fixtures::impulse (24000, 100));
    EXPECT_EQ (fixtures::peakIndex (impulse), 100 + 9600);
    EXPECT_NEAR (impulse[9700], 1.0f, 1e-4f);
}

TEST_F (PitchPlusFixture, LfoDepthCrossesToTheTimeDomainPathIn18Ms)
{
    // The new depth sets the ramp's target at once, but its value moves only as audio runs. The
    // ramp takes 863 steps, one short of 18 ms at 48 kHz (864): 863 samples reach exactly 1, and
    // on the way back 862 leave it above 0 and one more lands on 0.
    h.set ("ShLfoaPlus", 50.0f);
    EXPECT_EQ (shifter.blendRamp.getTargetValue(), 1.0f);
    EXPECT_NEAR (shifter.timeDomainEngine.lfoDepth, 3.5f, 1e-6f);
    run (std::vector<float> (863, 0.1f), 863);
    EXPECT_EQ (shifter.blendRamp.getCurrentValue(), 1.0f);

    h.set ("ShLfoaPlus", 0.0f);
    run (std::vector<float> (862, 0.1f), 862);
    EXPECT_GT (shifter.blendRamp.getCurrentValue(), 0.0f);
    run (std::vector<float> (1, 0.1f), 1);
    EXPECT_EQ (shifter.blendRamp.getCurrentValue(), 0.0f);
}

TEST_F (PitchPlusFixture, SemitoneModeSyncedRateAndDecayToSilence)
{
    // Semitone mode turns the knob's 24 into a pitch of 1. Switching it off brings 24 back without
    // touching the knob, so the knob value has to be kept apart from the pitch derived from it.
    h.set ("ShSemiPlus", 1.0f);
    h.set ("ShPitchPlus", 24.0f);
    EXPECT_EQ (shifter.pitch, 1.0f);
    h.set ("ShSemiPlus", 0.0f);
    EXPECT_EQ (shifter.pitch, 24.0f);

    // Value 4 is "1/4", and 120 quarter notes a minute make 2 cycles a second.
    h.host.bpm = 120.0;
    h.set ("ShLfoRsPlus", 4.0f);
    h.set ("ShLfoSyPlus", 1.0f);
    EXPECT_NEAR (shifter.timeDomainEngine.lfoRate, 2.0, 1e-9);

    // Shifted noise, then silence: nothing is left ringing, and no denormals.
    h.set ("ShLfoaPlus", 30.0f);
    expectDecayToSilence (h, stereo (fixtures::noise (48000, 3, 0.8f)), 48000, 24000);
}

TEST_F (PitchPlusFixture, BlocksLongerThanPreparedAreProcessedInPieces)
{
    h.prepare (48000.0, 64);
    h.set ("ShPitchPlus", 7.0f);
    // Two blocks of 4096, each 64 times the prepared size.
    const auto out = run (fixtures::noise (8192, 2, 0.5f), 4096);
    EXPECT_TRUE (fixtures::allFinite (out));

    // Back at the prepared size, with both paths running: nothing allocated.
    h.prepare (48000.0, 512);
    h.set ("ShPitchPlus", 7.0f);
    h.set ("ShLfoaPlus", 20.0f);
    expectNoAllocation (h, constant (512, 0.0f), 200);
}

//==============================================================================
namespace
{
struct PitchPlusInProcessor : VandrelFixture
{
    std::vector<float> impulseThrough (int block)
    {
        // Whole blocks are run until at least n samples are out: at 512 that is 60 blocks or 30720
        // samples, enough for the latest peak expected here, 50 + 19200.
        const int n = 30000 + block;
        juce::AudioBuffer<float> buffer (4, block);
        std::vector<float> out;
        juce::MidiBuffer midi;
        for (int start = 0; start < n; start += block)
        {
            // processBlock writes its output into the same buffer, so without this the last output
            // would go in again as input.
            buffer.clear();
            if (start <= 50 && 50 < start + block)
                buffer.setSample (0, 50 - start, 1.0f);
            processor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }
        return out;
    }
};
} // namespace

TEST_F (PitchPlusInProcessor, LatencyThroughTheWholeProcessor)
{
    for (auto [rate, latency] : { std::pair { 44100.0, 8820 }, { 48000.0, 9600 }, { 96000.0, 19200 } })
    {
        prepare (rate, 512);
        setKey ("Safety", false);
        setKey ("Proc", juce::JSON::parse ("[21, -1, -1, -1, -1, -1, -1]"));
        // Switched on again for each rate, since the pass ends by switching it off to see the
        // latency drop to 0.
        set ("ShPEnbl", 1.0f);
        set ("Amount", 100.0f);
        runBlocks (4);
        processor.publishStatus();
        EXPECT_EQ (processor.getLatencySamples(), latency) << rate;

        const auto out = impulseThrough (512);
        EXPECT_EQ (fixtures::peakIndex (out), 50 + latency) << rate;

        set ("ShPEnbl", 0.0f);
        runBlocks (2);
        processor.publishStatus();
        EXPECT_EQ (processor.getLatencySamples(), 0) << rate;
    }
}

// The chain reports the sum of its effects' latencies: Pitch+ and Speaker together.
TEST_F (PitchPlusInProcessor, LatencyOfPitchPlusAndSpeakerTogether)
{
    // Pitch+ contributes a time, so its share grows with the rate, while Speaker adds 54 samples
    // at all three rates. With Speaker disabled the sum must fall by exactly that: 9654 - 54 =
    // 9600 at 48 kHz.
    for (auto [rate, latency] : { std::pair { 44100.0, 8820 + 54 }, { 48000.0, 9600 + 54 }, { 96000.0, 19200 + 54 } })
    {
        prepare (rate, 512);
        setKey ("Proc", juce::JSON::parse ("[24, 21, -1, -1, -1, -1, -1]"));
        runBlocks (4);
        processor.publishStatus();
        EXPECT_EQ (processor.getLatencySamples(), latency) << rate;

        set ("SpEmEnbl", 0.0f);
        runBlocks (2);
        processor.publishStatus();
        EXPECT_EQ (processor.getLatencySamples(), latency - 54) << rate;
        set ("SpEmEnbl", 1.0f);
    }
}

TEST_F (PitchPlusInProcessor, StatusFollowsTheChain)
{
    prepare();
    setKey ("isSmoothingOn", true);
    // The expected status alternates, so a flag that is set once and then sticks fails at the next
    // case. Id 21 counts in the first slot as well as in the second.
    const struct { const char* chain; bool on; } cases[] = {
        { "[3, 21, -1, -1, -1, -1, -1]", true }, { "[3, 12, -1, -1, -1, -1, -1]", false }, { "[21, -1, -1, -1, -1, -1, -1]", true },
        { "[-1, -1, -1, -1, -1, -1, -1]", false },
    };
    for (const auto& c : cases)
    {
        setKey ("Proc", juce::JSON::parse (c.chain));
        runBlocks (12); // the old order fades out before the new one runs
        processor.publishStatus();
        EXPECT_EQ ((bool) state.getValue ("isPitchPlusOn"), c.on) << c.chain;
    }
}

} // namespace v_shifter_plus_test
