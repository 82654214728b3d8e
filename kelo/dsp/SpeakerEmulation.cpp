#include "SpeakerEmulation.h"

#include "kelo/dsp/RampSteps.h"

#include <SpeakerImpulses.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>

namespace kelo
{

namespace
{
// The convolution uses the head of the response only: the cone's direct sound and
// the first reflections, which is what makes a small speaker sound small.
constexpr size_t impulseLength = 1024;

// The dry (room) side waits for the convolution's head, so both sides line up.
constexpr float roomDelaySamples = 1024.0f;

// The normalised response is quiet; this brings the speaker back to about the input level.
constexpr float makeUpGain = 6.0f;

constexpr float maximumDrive = 24.0f;

// At full drive the tanh stage is about 5 times hotter than at no drive.
float compensationFor (float drive) noexcept
{
    return (drive - 1.0f) * 4.0f / (maximumDrive - 1.0f) + 1.0f;
}

/** The head of the rate's response as the convolution uses it: the first mono channel,
    resampled to the rate when the file has another one, normalised to an energy of 1/64. */
juce::AudioBuffer<float> loadResponse (double rate)
{
    const auto response = SpeakerEmulation::getImpulseResponse (rate);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (response.data, response.size, false), true));

    juce::AudioBuffer<float> head (1, 1);
    head.setSample (0, 0, 1.0f);
    double fileRate = rate;
    if (reader != nullptr && reader->lengthInSamples > 0 && reader->numChannels > 0)
    {
        const auto length = (int) juce::jmin ((juce::int64) impulseLength, reader->lengthInSamples);
        juce::AudioBuffer<float> read (juce::jlimit (1, 2, (int) reader->numChannels), length);
        reader->read (read.getArrayOfWritePointers(), read.getNumChannels(), 0, length);
        head.setSize (1, length);
        head.copyFrom (0, 0, read, 0, 0, length);
        fileRate = reader->sampleRate;
    }

    if (fileRate != rate)
    {
        const auto ratio = fileRate / rate;
        const auto length = juce::roundToInt (juce::jmax (1.0, head.getNumSamples() / ratio));
        juce::AudioBuffer<float> resampled (1, length);
        {
            juce::MemoryAudioSource source (head, false);
            juce::ResamplingAudioSource resampler (&source, false, 1);
            resampler.setResamplingRatio (ratio);
            resampler.prepareToPlay (length, fileRate);
            resampler.getNextAudioBlock ({ &resampled, 0, length });
        }
        head = std::move (resampled);
    }

    auto* samples = head.getWritePointer (0);
    const auto n = head.getNumSamples();
    const auto energy = std::accumulate (samples, samples + n, 0.0f, [] (float sum, float x) { return sum + x * x; });
    const auto gain = energy < 1.0e-8f ? 1.0f : 0.125f / std::sqrt (energy);
    juce::FloatVectorOperations::multiply (samples, gain, n);
    return head;
}

} // namespace

std::shared_ptr<const PartitionedConvolution::Partitions> SpeakerEmulation::getPartitions (double rate, int blockSize)
{
    static std::mutex lock;
    static std::map<std::pair<double, int>, std::weak_ptr<const PartitionedConvolution::Partitions>> made;

    const std::pair<double, int> key { rate, juce::nextPowerOfTwo (juce::jmax (1, blockSize)) };
    const std::scoped_lock locked (lock);
    auto& entry = made[key];
    if (auto partitions = entry.lock())
        return partitions;

    const auto response = loadResponse (rate);
    auto partitions = PartitionedConvolution::partition (response.getReadPointer (0), response.getNumSamples(), key.second);
    entry = partitions;
    return partitions;
}

SpeakerEmulation::SpeakerEmulation() = default;
SpeakerEmulation::~SpeakerEmulation() = default;

SpeakerEmulation::ImpulseResponse SpeakerEmulation::getImpulseResponse (double rate) noexcept
{
    using namespace SpeakerImpulses;

    if (rate == 48000.0)
        return { speaker_48000_wav, (size_t) speaker_48000_wavSize };
    if (rate == 88200.0)
        return { speaker_88200_wav, (size_t) speaker_88200_wavSize };
    if (rate == 96000.0)
        return { speaker_96000_wav, (size_t) speaker_96000_wavSize };
    if (rate > 96000.0)
        return { speaker_192000_wav, (size_t) speaker_192000_wavSize };

    // The convolution resamples the response to any rate that has none of its own.
    return { speaker_44100_wav, (size_t) speaker_44100_wavSize };
}

void SpeakerEmulation::prepare (double newSampleRate, int blockSize)
{
    // The room's delay lines would be sized to nothing and read out of bounds;
    // keep whatever the last usable rate prepared.
    if (! (std::isfinite (newSampleRate) && newSampleRate > 0.0))
        return;

    sampleRate = newSampleRate;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (1, blockSize), 2 };

    // Ready before the first block: nothing passes raw (and x6 hot) through the drive stage.
    convolution.prepare (getPartitions (sampleRate, (int) spec.maximumBlockSize), (int) spec.numChannels);

    mixer.prepare (spec);
    mixer.setWetLatency (roomDelaySamples);

    // A tiny, dead room: barely more than an early reflection around the speaker.
    room.setSampleRate (sampleRate);
    roomParameters.roomSize = 0.001f;
    roomParameters.damping = 1.0f;
    roomParameters.wetLevel = 0.02f;
    roomParameters.dryLevel = 0.5f;
    roomParameters.width = 1.0f;
    roomParameters.freezeMode = 0.0f;
    room.setParameters (roomParameters);

    const auto steps = rampSteps (sampleRate, 0.08f);
    for (auto* ramp : { &mixRamp, &driveRamp, &compensationRamp })
        ramp->reset (steps);
    mixRamp.setCurrentAndTargetValue (mix.load());

    // Aim the mixer at the mix first, so that the snap lands on it instead of
    // fading in from the room over a quarter of a second.
    mixer.setWetMixProportion (mix.load());
    mixer.setRampLength (0.25f);

    prepared = true;
}

void SpeakerEmulation::clear() noexcept
{
    room.reset();
    convolution.reset();
    mixer.reset();
}

void SpeakerEmulation::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    if (! prepared)
        return;

    const auto numChannels = block.getNumChannels();
    const auto numSamples = (int) block.getNumSamples();

    // The mixer only needs the mix ramp's value at the end of the block.
    mixRamp.setTargetValue (mix.load());
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, mixRamp.skip (numSamples)));

    if (mixer.getWetGainRamp().getNextValue() == 0.0f)
        return;

    if (numChannels == 1)
        room.processMono (block.getChannelPointer (0), numSamples);
    else if (numChannels == 2)
        room.processStereo (block.getChannelPointer (0), block.getChannelPointer (1), numSamples);

    mixer.pushDrySamples (block);

    // The convolution was prepared for two channels; beyond them it would run past
    // its own buffers, so further channels carry the first channel's speaker
    // signal, as the convolution engine itself gives them.
    auto convolved = block.getSubsetChannelBlock (0, juce::jmin<size_t> (numChannels, 2));
    convolution.process (convolved);
    for (size_t c = 2; c < numChannels; ++c)
        block.getSingleChannelBlock (c).copyFrom (block.getSingleChannelBlock (0));

    block.multiplyBy (makeUpGain);

    // The ramps advance once per processed sample of every channel in turn.
    driveRamp.setTargetValue (drive);
    compensationRamp.setTargetValue (compensationFor (drive));
    for (size_t c = 0; c < numChannels; ++c)
    {
        auto* x = block.getChannelPointer (c);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto d = driveRamp.getNextValue();
            const auto k = compensationRamp.getNextValue();
            x[i] = std::tanh (d * x[i]) / k;
        }
    }

    mixer.mixWetSamplesWithoutReport (block);
}

} // namespace kelo
