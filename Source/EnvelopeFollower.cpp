/*
 * Reduces a block of audio to one control value by running a gain detector over its level. Call
 * prepare first: it sizes workBuffer, and longer blocks are cut to that size. Channel 1 of the
 * buffer receives the gains, and lastValue turns the final one into 1 - gain, so it must be given
 * the same block length.
 */
#include "EnvelopeFollower.h"
#include "SafetyLimiter.h"

void EnvelopeFollower::prepare (const juce::dsp::ProcessSpec& spec)
{
    detector.sampleRate = spec.sampleRate;

    const auto size = (int) spec.maximumBlockSize;
    if (workBuffer.getNumChannels() != 2 || workBuffer.getNumSamples() != size)
        workBuffer.setSize (2, size);

    detector.threshold = -40.0f;
    detector.setKnee (0.0f);
    detector.makeupGain = 0.0f;
    detector.slope = -1.0f;
    detector.setAttack (0.01f);
    detector.setRelease (0.01f);
    detector.envelope = 0.0f;
}

void EnvelopeFollower::detect (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    const int n = juce::jmin (buffer.getNumSamples(), workBuffer.getNumSamples());
    detectStereoLinked (detector, buffer.getReadPointer (0), buffer.getReadPointer (1), workBuffer, n);
}

void EnvelopeFollower::processSidechain (const juce::AudioBuffer<float>& mono, float& value) noexcept
{
    const int n = juce::jmin (mono.getNumSamples(), workBuffer.getNumSamples());
    // With no input, value keeps its previous reading instead of dropping to 0.
    if (n <= 0 || mono.getNumChannels() < 1)
        return;

    // Both "channels" are the one side-chain channel, so the linked maximum is
    // simply its magnitude; a buffer flagged silent is read as zeros.
    auto* level = workBuffer.getWritePointer (0);
    if (mono.hasBeenCleared())
        juce::FloatVectorOperations::clear (level, n);
    else
        juce::FloatVectorOperations::abs (level, mono.getReadPointer (0), n);

    detector.process (level, workBuffer.getWritePointer (1), n);
    value = lastValue (n);
}

float EnvelopeFollower::lastValue (int numSamples) const noexcept
{
    if (numSamples <= 0)
        return 0.0f;
    // A last gain of 0.25 gives 0.75, and a gain of 1 gives 0.
    return 1.0f - workBuffer.getSample (1, juce::jmin (numSamples, workBuffer.getNumSamples()) - 1);
}
