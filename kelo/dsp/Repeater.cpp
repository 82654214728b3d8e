#include "kelo/dsp/Repeater.h"

namespace kelo
{

namespace
{
    // Shorter seam fades than this click audibly, whatever the loop length.
    constexpr float minimumFadeSamples = 560.0f;
} // namespace

void Repeater::prepare (double newSampleRate, int /*blockSize*/)
{
    if (! (newSampleRate > 0.0) || ! std::isfinite (newSampleRate))
    {
        jassertfalse;
        return;
    }

    sampleRate = newSampleRate;
    ring.writePositions.assign (2, 0);
    ring.sampleRate = (int) sampleRate;
    ring.wrapLength = juce::jlimit (2, ring.capacity, (int) (recordingSeconds * sampleRate));
    if (recordingWanted)
        allocate();
    readPosition = 0.0f;
    clearLoop();
    fadeLine.prepare ((float) sampleRate);
    fadeLine.rampTo (0.0f, fadeLength);
}

void Repeater::allocate()
{
    // Writing stops at wrapLength and reading wraps there: nothing beyond it is ever reached.
    recordingWanted = true;
    if (ring.audio.getNumChannels() != 2 || ring.audio.getNumSamples() != ring.wrapLength)
    {
        ring.audio.setSize (2, ring.wrapLength);
        ring.audio.setNotClear();
    }
    ring.audio.clear();
}

void Repeater::release()
{
    recordingWanted = false;
    ring.audio = juce::AudioBuffer<float>();
}

void Repeater::clearLoop() noexcept
{
    if (readPosition == 0.0f)
        return;

    // Nothing is ever written beyond a write position, so clearing the recorded part
    // leaves the whole recording silent; clearing all of it (seconds of audio) in every
    // block while the loop is held closed would cost a large share of the block.
    for (int c = 0; c < juce::jmin ((int) ring.writePositions.size(), ring.audio.getNumChannels()); ++c)
    {
        const auto recorded = juce::jlimit (0, ring.audio.getNumSamples(), ring.writePositions[(size_t) c]);
        ring.audio.clear (c, 0, recorded);
    }
    std::fill (ring.writePositions.begin(), ring.writePositions.end(), 0);
    readPosition = 0.0f;
}

void Repeater::clear() noexcept
{
    ring.audio.clear();
    std::fill (ring.writePositions.begin(), ring.writePositions.end(), 0);
    readPosition = 0.0f;
}

void Repeater::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto channels = juce::jmin (2, buffer.getNumChannels());
    if (ring.audio.getNumSamples() == 0 || channels == 0)
        return;

    // The block is recorded before it is played, so the first pass plays the live input.
    for (int c = 0; c < channels; ++c)
        ring.write (c, numSamples, buffer.getReadPointer (c));

    float* out[2] = { buffer.getWritePointer (0), buffer.getWritePointer (channels - 1) };

    for (int i = 0; i < numSamples; ++i)
    {
        fadeLength = (float) (loopLength * fadeFraction);
        if (fadeLength < minimumFadeSamples)
            fadeLength = minimumFadeSamples;

        if (readPosition <= fadeLength * 0.5f)
            fadeLine.rampTo (1.0f, fadeLength * 0.5f);
        else if (readPosition >= loopLength - fadeLength)
            fadeLine.rampTo (0.0f, fadeLength);

        const auto gain = fadeLine.getNextValue();

        for (int c = 0; c < channels; ++c)
            out[c][i] = ring.readInterpolated (c, readPosition) * gain;

        readPosition += 1.0f;

        if (readPosition >= loopLength - 1.0f)
        {
            readPosition = 0.0f;

            if (pendingLoopLength > 0.0f && std::isfinite (pendingLoopLength))
                loopLength = pendingLoopLength;
        }
    }
}

} // namespace kelo
