#include "kelo/dsp/RetroVerb.h"
#include "tests/dsp/ReverbDelayTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include <gtest/gtest.h>

namespace retro_verb_test
{

using namespace reverb_delay_tests;

namespace
{
constexpr double lineDelays[8] = { 2572.0, 2768.0, 3215.0, 3657.0, 3904.0, 4128.0, 2144.0, 1935.0 };

/** What the owning effect does around the engine's prepare: ramp lengths (120 ms for
    wet and feedback, 70 ms for the cutoffs), the unit re-preparation and jumpNext. */
void prepareAsOwner (kelo::RetroVerb& verb, float sampleRate, float wet, float feedback, float modulation,
                     float highPassHz = 300.0f, float lowPassHz = 12500.0f)
{
    verb.wetRamp.reset ((int) std::floor (sampleRate * 0.12));
    verb.feedbackRamp.reset ((int) std::floor (sampleRate * 0.12));
    verb.prepare (sampleRate, 512);
    verb.jumpNext = true;
    for (auto& line : verb.lines)
        line.prepare (sampleRate, 512);
    verb.preDelay.prepare (sampleRate, 512);

    verb.setHighPassCutoff (highPassHz);
    verb.setLowPassCutoff (lowPassHz);
    verb.highPassCutoffRamp.reset ((int) std::floor (sampleRate * 0.07));
    verb.lowPassCutoffRamp.reset ((int) std::floor (sampleRate * 0.07));
    verb.setWet (wet);
    verb.setFeedback (feedback);
    verb.setModulationDepth (modulation);
}

void run (kelo::RetroVerb& verb, juce::AudioBuffer<float>& buffer, int blockSize = 512)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = std::min (blockSize, buffer.getNumSamples() - start);
        verb.process (buffer.getWritePointer (0, start), buffer.getWritePointer (1, start), n);
    }
}

int firstSound (const std::vector<float>& x)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0f)
            return (int) i;
    return -1;
}

bool denormalsSupported()
{
    volatile float tiny = std::numeric_limits<float>::min();
    return tiny * 0.5f != 0.0f;
}
} // namespace

TEST (RetroVerb, PositionsCountSixSecondsAndTheRingsHoldWhatAReadReaches)
{
    for (auto rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        kelo::RetroVerb verb;
        prepareAsOwner (verb, rate, 0.5f, 0.5f, 0.0f);
        EXPECT_EQ (verb.preDelay.length, (int) (rate * 6.0f));
        for (const auto& line : verb.lines)
        {
            EXPECT_EQ (line.length, (int) (rate * 6.0f));
            // A read reaches at most 44101 samples back, at every rate.
            EXPECT_EQ ((int) line.buffer.size(), kelo::RetroVerb::DelayUnit::ringSlots);
            EXPECT_GE (kelo::RetroVerb::DelayUnit::ringSlots, 44102);
        }
    }
}

TEST (RetroVerb, TheRingReadsAsASixSecondBufferWould)
{
    // Six seconds of positions at 12 kHz are more than the ring's slots, so reads cross
    // the positions' wrap and the ring's own at different places. The reference is the
    // delay as a whole six-second buffer indexed by position.
    constexpr float rate = 12000.0f;
    kelo::RetroVerb::DelayUnit unit;
    unit.prepare (rate, 512);
    std::vector<float> whole ((size_t) unit.length, 0.0f);
    int writeIndex = 0;
    float smoothed = 0.0f;
    bool first = true;

    const auto noise = fixtures::noise (3 * unit.length, 5);
    for (size_t n = 0; n < noise.size(); ++n)
    {
        // Targets sweep up to the longest delay a read takes (44100 samples) and beyond it.
        const auto target = (float) (n % 50000) / rate;
        const auto got = unit.process (noise[n], target);
        // The network ends the first run after its first block; here after the first sample.
        unit.firstRun = false;

        smoothed = first ? target : smoothed - (smoothed - target) * 0.001f;
        first = false;
        auto delay = smoothed * rate;
        if (delay < 0.0f || delay >= 44100.0f)
            delay = 0.0f;
        whole[(size_t) writeIndex] = noise[n];
        auto position = (float) writeIndex - delay;
        if (position < 0.0f)
            position += (float) unit.length;
        if (position >= (float) unit.length)
            position -= (float) unit.length;
        const auto i = (int) position;
        const auto j = i + 1 == unit.length ? 0 : i + 1;
        const auto f = position - (float) i;
        const auto expected = (1.0f - f) * whole[(size_t) i] + f * whole[(size_t) j];
        if (++writeIndex >= unit.length)
            writeIndex = 0;

        ASSERT_EQ (got, expected) << "sample " << n;
    }
}

TEST (RetroVerb, FeedbackIsOffsetAndCapped)
{
    kelo::RetroVerb verb;
    struct Case { float in, stored; };
    for (const auto& c : { Case { 0.9f, 0.955f }, Case { 0.5f, 0.6f }, Case { 0.0f, 0.1f } })
    {
        verb.setFeedback (c.in);
        EXPECT_FLOAT_EQ (verb.feedbackValue, c.stored);
    }
}

TEST (RetroVerb, FirstBlockJumpsToTheLineDelaysThenGlides)
{
    kelo::RetroVerb verb;
    prepareAsOwner (verb, 48000.0f, 0.5f, 0.5f, 0.6f);

    juce::AudioBuffer<float> one (2, 1);
    one.clear();
    run (verb, one);

    // The triangle LFOs start at 0, so the first target is the plain line delay.
    for (size_t k = 0; k < 8; ++k)
    {
        const auto expected = (float) (lineDelays[k] / 44100.0 * (double) 0.33f);
        EXPECT_FLOAT_EQ (verb.lines[k].targetDelay, expected) << k;
        EXPECT_EQ (verb.lines[k].smoothedDelay, verb.lines[k].targetDelay) << k;
        EXPECT_FALSE (verb.lines[k].firstRun);
    }
    EXPECT_FALSE (verb.jumpNext);

    // Later blocks move a thousandth of the way to the (moving) target per sample.
    const auto before = verb.lines[0].smoothedDelay;
    run (verb, one);
    EXPECT_FLOAT_EQ (verb.lines[0].smoothedDelay, before - (before - verb.lines[0].targetDelay) * 0.001f);
}

TEST (RetroVerb, WetSoundArrivesAfterPreDelayAllpassAndLine)
{
    for (auto rate : { 44100.0f, 48000.0f })
    {
        kelo::RetroVerb verb;
        prepareAsOwner (verb, rate, 1.0f, 0.5f, 0.0f, 20.0f, 20000.0f);

        auto buffer = stereo (fixtures::impulse (2000));
        run (verb, buffer);

        // Each fractional delay first sounds floor (delay) samples after its input; the
        // allpass with coefficient 0 adds one sample. Line 7 (odd: right) is the
        // shortest, line 6 the shortest even one.
        const auto preDelay = (int) (0.00375f * rate);
        auto lineSamples = [&] (int k) { return (int) ((float) (lineDelays[k] / 44100.0 * (double) 0.33f) * rate); };
        EXPECT_EQ (firstSound (channel (buffer, 1)), preDelay + 1 + lineSamples (7)) << rate;
        EXPECT_EQ (firstSound (channel (buffer, 0)), preDelay + 1 + lineSamples (6)) << rate;
    }
}

TEST (RetroVerb, ZeroWetPassesBothChannels)
{
    kelo::RetroVerb verb;
    prepareAsOwner (verb, 48000.0f, 0.0f, 0.8f, 0.6f);
    const auto left = fixtures::noise (20000, 31), right = fixtures::noise (20000, 32);
    auto buffer = stereo (left, right);
    run (verb, buffer);
    EXPECT_EQ (channel (buffer, 0), left);
    EXPECT_EQ (channel (buffer, 1), right);
}

TEST (RetroVerb, RightInputReachesOnlyTheRightOutput)
{
    kelo::RetroVerb verb;
    prepareAsOwner (verb, 48000.0f, 0.5f, 0.8f, 0.6f);
    auto buffer = stereo (std::vector<float> (9600, 0.0f), fixtures::noise (9600, 33));
    run (verb, buffer);
    EXPECT_EQ (fixtures::peak (channel (buffer, 0)), 0.0f);
}

TEST (RetroVerb, WithoutARightChannelTheWetRampMovesHalfAsFast)
{
    // Steps the wet ramp took over 100 samples of a 0 -> 1 glide of 5760 steps (120 ms).
    auto stepsTaken = [] (bool withRight)
    {
        kelo::RetroVerb verb;
        prepareAsOwner (verb, 48000.0f, 0.0f, 0.5f, 0.0f);
        juce::AudioBuffer<float> buffer (2, 100);
        buffer.clear();
        run (verb, buffer); // ends the first block: from now on the wet level glides
        verb.setWet (1.0f);
        verb.process (buffer.getWritePointer (0), withRight ? buffer.getWritePointer (1) : nullptr, 100);
        return (int) std::lround (verb.wetRamp.getCurrentValue() * 5760.0f);
    };
    EXPECT_EQ (stepsTaken (false), 200);
    EXPECT_EQ (stepsTaken (true), 400);
}

TEST (RetroVerb, ReadPositionNeverReachesTheBufferEnd)
{
    // A delay of a ten-thousandth of a sample at write position 0 puts the read position
    // a hair below 0; wrapped, it rounds to the buffer length itself.
    kelo::RetroVerb::DelayUnit unit;
    unit.prepare (48000.0f, 512);
    unit.writeIndex = 0;
    const auto output = unit.process (0.7f, 1e-4f / 48000.0f);
    EXPECT_GE (unit.readPosition, 0.0f);
    EXPECT_LT (unit.readPosition, (float) unit.length);
    EXPECT_FLOAT_EQ (output, 0.7f);

    // Across every write position of a full buffer turn with a modulated delay.
    kelo::RetroVerb::DelayUnit swept;
    swept.prepare (8000.0f, 512);
    for (int n = 0; n < 2 * swept.length; ++n)
    {
        swept.process (1.0f, (float) (n % 7) * 1e-7f);
        ASSERT_LT (swept.readPosition, (float) swept.length) << n;
        ASSERT_LT ((int) swept.readPosition, swept.length) << n;
    }
}

TEST (RetroVerb, FullScaleSquareAtFullSettingsStaysFiniteAndBounded)
{
    for (auto rate : { 32000.0f, 44100.0f, 48000.0f, 96000.0f })
    {
        kelo::RetroVerb verb;
        // Tone fully up: a 20 kHz low-pass, above Nyquist at 32 kHz.
        prepareAsOwner (verb, rate, 0.8f, 0.955f, 0.6f, 3000.0f, 20000.0f);
        auto buffer = stereo (fixtures::square (70.0, rate, (int) rate * 6));
        {
            testing_support::ScopedAllocationCounter allocations;
            run (verb, buffer);
            EXPECT_EQ (allocations.count(), 0u);
        }
        ASSERT_TRUE (fixtures::allFinite (buffer)) << rate;
        EXPECT_LT (peakOf (buffer, 0, buffer.getNumSamples()), 4.0f) << rate;
    }
}

TEST (RetroVerb, SilenceFlushesEveryStateWithoutDenormals)
{
    ASSERT_TRUE (denormalsSupported()); // the engine's own flushing is what is tested here
    kelo::RetroVerb verb;
    prepareAsOwner (verb, 48000.0f, 0.8f, 0.2f, 0.6f);

    auto buffer = stereo (fixtures::noise (48000, 34));
    run (verb, buffer);

    juce::AudioBuffer<float> silence (2, 48000 * 4);
    silence.clear();
    run (verb, silence);
    EXPECT_FALSE (fixtures::hasDenormals (silence));
    EXPECT_EQ (peakOf (silence, silence.getNumSamples() - 24000, 24000), 0.0f);
}

TEST (RetroVerb, OutputDoesNotDependOnTheBlockSplitAfterTheFirstBlock)
{
    const auto in = fixtures::noise (30000, 35);
    auto render = [&] (bool split)
    {
        kelo::RetroVerb verb;
        prepareAsOwner (verb, 48000.0f, 0.6f, 0.7f, 0.6f);
        verb.setWet (0.3f); // glides from here on
        auto buffer = stereo (in);
        verb.process (buffer.getWritePointer (0), buffer.getWritePointer (1), 512);
        int start = 512;
        for (auto n : randomBlockSizes (buffer.getNumSamples() - 512, split ? 700 : 512, split ? 7 : 0))
        {
            verb.process (buffer.getWritePointer (0, start), buffer.getWritePointer (1, start), n);
            start += n;
        }
        return channel (buffer, 0);
    };
    EXPECT_EQ (render (true), render (false));
}

TEST (RetroVerb, LinesShorterThanAChunkStillReadTheirOwnWritesInOrder)
{
    // At 3 kHz the shortest line is about 43 samples long, less than the engine's chunk,
    // so reads must reach writes made within it: one sample at a time is the reference.
    const auto in = fixtures::noise (9000, 36);
    auto render = [&] (bool oneByOne)
    {
        kelo::RetroVerb verb;
        prepareAsOwner (verb, 3000.0f, 0.6f, 0.9f, 0.6f, 100.0f, 1200.0f);
        auto buffer = stereo (in);
        verb.process (buffer.getWritePointer (0), buffer.getWritePointer (1), 512);
        for (int start = 512; start < buffer.getNumSamples();)
        {
            const auto n = oneByOne ? 1 : std::min (512, buffer.getNumSamples() - start);
            verb.process (buffer.getWritePointer (0, start), buffer.getWritePointer (1, start), n);
            start += n;
        }
        return std::make_pair (channel (buffer, 0), channel (buffer, 1));
    };
    const auto bySample = render (true);
    EXPECT_GT (fixtures::peak (bySample.first), 0.01f);
    EXPECT_EQ (render (false), bySample);
}

} // namespace retro_verb_test
