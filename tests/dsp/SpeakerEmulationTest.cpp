/*
 * Checks kelo::SpeakerEmulation from its stored impulse responses up to the finished effect. The
 * first tests open the responses as WAV data and check format, peak, tone and the choice by sample
 * rate. The later ones prepare a speaker and process audio blocks in place; those that measure its
 * sound call waitForResponse first, so that the real response is loaded and the start-up ramps are
 * over. run() then feeds one signal to both channels and collects the left. The rest cover ramp
 * timing, limits, bypass, bad sample rates and more than two channels.
 */
#include "kelo/dsp/SpeakerEmulation.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace speaker_emulation_test
{

namespace
{
using Speaker = kelo::SpeakerEmulation;

// The stream reads response.data without copying it, so that data must outlive the reader. The
// reader owns the stream; if the data cannot be opened, the stream is deleted and the result is
// null, which callers check before use.
std::unique_ptr<juce::AudioFormatReader> readResponse (const Speaker::ImpulseResponse& response)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (
        wav.createReaderFor (new juce::MemoryInputStream (response.data, response.size, false), true));
}

// The response must be in before a test listens: feed silence until it is, then
// 0.1 s more. False when it never arrives. A stand-in would be a sample or two long;
// every real response is hundreds long. (Prepare now installs it at once.)
constexpr int standInLength = 16;

bool waitForResponse (Speaker& speaker, double sampleRate, int channels, int blockSize)
{
    juce::AudioBuffer<float> silence (channels, blockSize);
    const auto processSilence = [&]
    {
        // process overwrites the buffer with its output, so it is cleared again before each block.
        silence.clear();
        juce::dsp::AudioBlock<float> block (silence);
        speaker.process (block);
    };

    // Ten seconds at most, so a response that does not arrive fails the test instead of hanging
    // it.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (speaker.getLoadedImpulseLength() <= standInLength)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        processSilence();
        juce::Thread::sleep (1);
    }

    // The extra 0.1 s is longer than the 80 ms drive ramp, so later measurements see settled
    // gains. The count rounds up to whole blocks: at 48 kHz, ten blocks of 512 cover the 4800
    // samples.
    for (int done = 0; done < (int) (0.1 * sampleRate); done += blockSize)
        processSilence();
    return true;
}

// Runs a mono signal through the speaker as the left of a stereo pair, in blocks.
std::vector<float> run (Speaker& speaker, const std::vector<float>& input, int blockSize = 512)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<float> out;
    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
        buffer.clear();
        // Both channels get the same samples, though only the left is returned.
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data() + start, n);
        juce::dsp::AudioBlock<float> block (buffer);
        // The last block may be short. The sub-block keeps the speaker from processing the
        // padding, which would move its state past the end of the signal.
        auto part = block.getSubBlock (0, (size_t) n);
        speaker.process (part);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }
    return out;
}
} // namespace

TEST (SpeakerImpulseResponses, HaveTheirRateLengthAndMainPeak)
{
    struct Case
    {
        double rate;
        int frames, fileSize, peakFrame;
    };

    // The frame counts all last about 0.12195 s and the peaks sit about 1.04 ms in: 46 / 44100 and
    // 200 / 192000 agree. The file sizes are 4 bytes a frame plus the WAV headers, so 5378 frames
    // take 21512 bytes and leave 44, while the 48 kHz file leaves 80.
    const Case cases[] = {
        { 44100.0, 5378, 21556, 46 },
        { 48000.0, 5854, 23496, 50 },
        { 88200.0, 10756, 43104, 92 },
        { 96000.0, 11707, 46872, 100 },
        { 192000.0, 23414, 93736, 200 },
    };

    for (const auto& c : cases)
    {
        const auto response = Speaker::getImpulseResponse (c.rate);
        EXPECT_EQ ((int) response.size, c.fileSize) << c.rate;

        const auto reader = readResponse (response);
        ASSERT_NE (reader, nullptr) << c.rate;
        EXPECT_EQ (reader->sampleRate, c.rate);
        EXPECT_EQ (reader->numChannels, 1u);
        EXPECT_EQ (reader->bitsPerSample, 32u);
        EXPECT_TRUE (reader->usesFloatingPointData);
        ASSERT_EQ (reader->lengthInSamples, c.frames);
        EXPECT_NEAR (c.frames / c.rate, 0.12195, 0.00001);

        juce::AudioBuffer<float> ir (1, c.frames);
        // Reads from frame 0 into the single channel of ir; the samples are then copied to a
        // vector for the fixture functions.
        reader->read (&ir, 0, c.frames, 0, true, false);
        const std::vector<float> x (ir.getReadPointer (0), ir.getReadPointer (0) + c.frames);
        EXPECT_EQ (fixtures::peakIndex (x), c.peakFrame) << c.rate;
        EXPECT_NEAR (x[(size_t) c.peakFrame], 1.0f, 1e-6f) << c.rate;
        EXPECT_TRUE (fixtures::allFinite (x));

        // A small speaker: little bass, a strong middle and presence, nothing much
        // above the cone's break-up. Measured over the part the convolution uses.
        const auto gainDb = [&] (double hz)
        {
            // Only differences between these levels are tested, so the scale of the magnitude
            // cancels out.
            return juce::Decibels::gainToDecibels (fixtures::magnitudeAt (x.data(), 1024, hz, c.rate));
        };
        const auto presence = gainDb (2600.0);
        EXPECT_GT (presence - gainDb (60.0), 15.0) << c.rate;
        EXPECT_GT (presence - gainDb (12000.0), 20.0) << c.rate;
        EXPECT_GT (gainDb (1000.0) - gainDb (60.0), 10.0) << c.rate;
    }
}

TEST (SpeakerImpulseResponses, AreChosenBySampleRateClass)
{
    struct Case
    {
        double rate, responseRate;
    };

    // Four rates have to match exactly: 44100, 48000, 88200 and 96000. Anything above 96000 takes
    // the 192000 Hz response and the rest falls back to 44100 Hz, so 90000 does not get the nearer
    // 88200 Hz one, and 96001 already gets 192000.
    const Case cases[] = {
        { 22050.0, 44100.0 }, { 44100.0, 44100.0 }, { 47999.0, 44100.0 }, { 48000.0, 48000.0 },
        { 64000.0, 44100.0 }, { 88200.0, 88200.0 }, { 90000.0, 44100.0 }, { 96000.0, 96000.0 },
        { 96001.0, 192000.0 }, { 176400.0, 192000.0 }, { 384000.0, 192000.0 },
    };

    for (const auto& c : cases)
    {
        const auto reader = readResponse (Speaker::getImpulseResponse (c.rate));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, c.responseRate) << c.rate;
    }
}

TEST (SpeakerEmulation, LoadsTheHeadOfTheResponseAndPeaksWhereItDoes)
{
    struct Case
    {
        double rate;
        int loadedLength, peakAt;
    };

    // Rates without a response of their own get the 44100 Hz one resampled.
    const Case cases[] = {
        { 22050.0, 512, 23 },
        { 44100.0, 1024, 46 },
        { 48000.0, 1024, 50 },
        { 96000.0, 1024, 100 },
        { 192000.0, 1024, 200 },
    };

    for (const auto& c : cases)
    {
        Speaker speaker;
        speaker.prepare (c.rate, 512);
        ASSERT_TRUE (waitForResponse (speaker, c.rate, 2, 512)) << c.rate;
        EXPECT_EQ (speaker.getLoadedImpulseLength(), c.loadedLength) << c.rate;

        // Small enough for the drive stage to stay linear.
        const auto out = run (speaker, fixtures::impulse (4096, 0, 0.01f));
        // The peak sits where it does in the response itself, so the effect may add no delay of
        // its own. One sample of slack covers a peak that resampling leaves between two samples.
        EXPECT_NEAR (fixtures::peakIndex (out), c.peakAt, 1) << c.rate;
        EXPECT_TRUE (fixtures::allFinite (out));
    }
}

TEST (SpeakerEmulation, ShapesASineLikeASmallSpeaker)
{
    constexpr double rate = 48000.0;
    Speaker speaker;
    speaker.prepare (rate, 512);
    ASSERT_TRUE (waitForResponse (speaker, rate, 2, 512));

    // The same speaker serves all three frequencies, so each measurement starts with the tail of
    // the previous sine still in it.
    const auto levelDb = [&] (double hz)
    {
        const auto in = fixtures::sine (hz, rate, 24000, 0.01f);
        return fixtures::gainDbAt (in, run (speaker, in), hz, rate, 8000);
    };

    const auto presence = levelDb (2600.0);
    EXPECT_GT (presence - levelDb (60.0), 15.0);
    EXPECT_GT (presence - levelDb (12000.0), 20.0);
}

TEST (SpeakerEmulation, DriveRampsOverEightyMillisecondsOfProcessedSamples)
{
    constexpr double rate = 48000.0;
    // 0.08f is slightly below 0.08, so the product falls just short of 3840 and gives 3839 steps.
    const auto steps = (int) std::floor (rate * (double) 0.08f);

    for (int channels : { 1, 2 })
    {
        Speaker speaker;
        speaker.prepare (rate, 480);
        speaker.drive = 24.0f;

        juce::AudioBuffer<float> buffer (channels, 480);
        int processed = 0;
        // Stops before the block that would finish the ramp. Mono runs seven blocks here and
        // reaches 3360 steps; stereo takes 960 steps a block and runs three, reaching 2880.
        while (processed + 480 * channels <= steps)
        {
            buffer.clear();
            juce::dsp::AudioBlock<float> block (buffer);
            speaker.process (block);
            processed += 480 * channels;
            EXPECT_LT (speaker.driveRamp.getCurrentValue(), 24.0f) << channels;
        }

        // Both channels advance the same ramps, so stereo gets there in half the time.
        buffer.clear();
        juce::dsp::AudioBlock<float> block (buffer);
        speaker.process (block);
        // One more block brings the count to 3840, past the 3839 steps, so both ramps must rest
        // exactly on their targets.
        EXPECT_EQ (speaker.driveRamp.getCurrentValue(), 24.0f) << channels;
        EXPECT_EQ (speaker.compensationRamp.getCurrentValue(), 5.0f) << channels;
    }
}

TEST (SpeakerEmulation, FullScaleAndSilenceStayFiniteAndBoundedWithoutAllocating)
{
    constexpr double rate = 44100.0;
    Speaker speaker;
    speaker.prepare (rate, 512);
    ASSERT_TRUE (waitForResponse (speaker, rate, 2, 512));
    speaker.drive = 24.0f;

    const auto square = fixtures::square (110.0, rate, (int) (3 * rate));
    const auto noise = fixtures::noise ((int) (3 * rate), 5);
    const std::vector<float> silence ((size_t) (3 * rate), 0.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    // Starts after the signals and the buffer exist, so only the feeding below is counted, the
    // checks included.
    testing_support::ScopedAllocationCounter counter;

    const auto feed = [&] (const std::vector<float>& signal)
    {
        // Only full blocks are fed: 258 of them from the 132300 samples, with the last 204 left
        // out.
        for (size_t start = 0; start + 512 <= signal.size(); start += 512)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, signal.data() + start, 512);
            juce::dsp::AudioBlock<float> block (buffer);
            speaker.process (block);
            // A failed ASSERT leaves only this lambda, so the test goes on with the next signal.
            ASSERT_TRUE (fixtures::allFinite (buffer));
            // Every sample is a tanh over the compensation, at mix 1 the wet side alone.
            ASSERT_LE (buffer.getMagnitude (0, 512), 1.0f);
        }
    };

    feed (square);
    feed (noise);
    // Silence has to come last: the final check looks at the last block, which must have decayed
    // after about 3 s without input.
    feed (silence);

    EXPECT_EQ (counter.count(), 0u);
    EXPECT_LT (buffer.getMagnitude (0, 512), 1.0e-6f);
}

TEST (SpeakerEmulation, MixZeroLeavesTheBlockUntouched)
{
    Speaker speaker;
    // Set before prepare, and the very first block is compared exactly, so not even a short ramp
    // from another mix may be heard.
    speaker.mix = 0.0f;
    speaker.prepare (48000.0, 256);

    const auto in = fixtures::noise (256, 9, 0.5f);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, in.data(), 256);
    juce::dsp::AudioBlock<float> block (buffer);
    speaker.process (block);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (buffer.getSample (1, i), in[(size_t) i]);
}

TEST (SpeakerEmulation, NothingHappensBeforeAUsablePrepare)
{
    Speaker speaker;
    // Each of these rates must be turned down, leaving the speaker as if prepare had not been
    // called.
    for (double bad : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        speaker.prepare (bad, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 3, 0.7f);
    juce::dsp::AudioBlock<float> block (buffer);
    speaker.process (block);
    // The lone sample comes back bit for bit and the other channel stays silent, so process must
    // return without touching the block.
    EXPECT_EQ (buffer.getSample (0, 3), 0.7f);
    EXPECT_EQ (buffer.getMagnitude (1, 0, 64), 0.0f);
}

TEST (SpeakerEmulation, MoreThanTwoChannelsSkipTheRoomButNotTheSpeaker)
{
    constexpr double rate = 48000.0;
    Speaker speaker;
    speaker.prepare (rate, 512);

    // Straight after prepare: the first blocks need buffers for every channel.
    const auto noise = fixtures::noise (512, 4, 0.5f);
    juce::AudioBuffer<float> buffer (3, 512);
    // Waits for the response inside the loop instead of calling waitForResponse, because the first
    // blocks after prepare are the ones under test. It sleeps only while no real response is
    // loaded.
    for (int round = 0; round < 400; ++round)
    {
        // Refilled each round, since process has overwritten the buffer. The same noise in all
        // three channels makes them comparable afterwards.
        for (int c = 0; c < 3; ++c)
            buffer.copyFrom (c, 0, noise.data(), 512);
        juce::dsp::AudioBlock<float> block (buffer);
        speaker.process (block);
        ASSERT_TRUE (fixtures::allFinite (buffer));
        if (speaker.getLoadedImpulseLength() <= standInLength)
            juce::Thread::sleep (1);
    }

    EXPECT_EQ (speaker.getLoadedImpulseLength(), 1024);
    // With equal input, a room applied to the first two channels alone would make channel 0 differ
    // from channel 2.
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (buffer.getSample (2, i), buffer.getSample (0, i));
    // Equal channels would also pass if they were silent, so the third one must carry a signal.
    EXPECT_GT (buffer.getMagnitude (2, 0, 512), 0.01f);
}

} // namespace speaker_emulation_test
