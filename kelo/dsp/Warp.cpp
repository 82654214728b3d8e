/*
 * Records stereo input into a circular buffer and replaces the block with a replay read at another
 * speed, mixed with the live signal. For a block, process runs capturePass over all samples, then
 * playbackPass, which calls readSample before moving the read head. The passes share the head
 * positions and gain targets: capturePass requests fades, and readSample advances and applies
 * them.
 */
#include "kelo/dsp/Warp.h"

namespace kelo
{

void Warp::prepare (double newSampleRate)
{
    // The negated comparison also rejects NaN, and returning here leaves the previous setup
    // intact.
    if (! (newSampleRate > 0.0) || ! std::isfinite (newSampleRate))
    {
        jassertfalse;
        return;
    }

    channelCount = 2;
    sampleRate = newSampleRate;
    bufferLength = (int) (sampleRate * 60.0);

    speedRamp.reset ((int) std::floor (sampleRate * 0.008f));
    speedRamp.setCurrentAndTargetValue (1.0f);
    playGain.reset ((int) std::floor (fadeSeconds * sampleRate));
    playGain.setCurrentAndTargetValue (0.0f);
    catchGain.reset ((int) std::floor (catchFadeSeconds * sampleRate));
    catchGain.setCurrentAndTargetValue (0.0f);
    runGain.reset ((int) std::floor (sampleRate * 0.009f));

    writePosition = 0;
    readPosition = 0.0;
    activeSpeed = 1.0;
    if (captureWanted)
        allocate();
}

void Warp::allocate()
{
    captureWanted = true;
    if (capture.getNumChannels() != channelCount || capture.getNumSamples() != bufferLength)
    {
        capture.setSize (channelCount, bufferLength);
        // clear() skips a buffer already marked silent, so the mark is dropped to make sure the
        // zeros are really written.
        capture.setNotClear();
    }
    capture.clear();
}

void Warp::release()
{
    captureWanted = false;
    capture = juce::AudioBuffer<float>();
}

void Warp::resetPositions() noexcept
{
    writePosition = 0;
    readPosition = 0.0;
}

void Warp::clear() noexcept
{
    capture.clear();
    resetPositions();
}

void Warp::process (float* const* channels, int numSamples, bool stopped) noexcept
{
    if (bufferLength <= 0 || numSamples <= 0 || capture.getNumSamples() != bufferLength)
        return;

    if (std::isfinite (speed) && speed > 0.0)
        activeSpeed = speed;

    // The input must be recorded before playback overwrites the same channels. writePosition
    // therefore already stands at the block's end when playbackPass compares the heads.
    capturePass (channels, numSamples, stopped);
    playbackPass (channels, numSamples);
}

void Warp::capturePass (const float* const* channels, int numSamples, bool stopped) noexcept
{
    // At 48 kHz the replay starts fading 9600 samples before the wrap, the length of the playGain
    // ramp, and a fast head waits for 24000 fresh samples.
    const auto endMargin = (double) bufferLength - fadeSeconds * sampleRate;
    const auto startMargin = fadeSeconds * 2.5 * sampleRate;

    float* recorded[2] = { capture.getWritePointer (0), capture.getWritePointer (1) };

    for (int i = 0; i < numSamples; ++i)
    {
        runGain.setTargetValue (stopped ? 0.0f : 1.0f);

        for (int c = 0; c < channelCount; ++c)
            recorded[c][writePosition] = channels[c][i];

        ++writePosition;

        // Fade the replay out before the write head wraps, and keep it out while a
        // fast read head has too little fresh recording ahead of it.
        if (writePosition >= endMargin || (writePosition < startMargin && activeSpeed > 1.0))
        {
            playGain.setTargetValue (0.0f);
            catchingUp = false;
        }

        if (writePosition >= bufferLength)
            writePosition = 0;
    }
}

void Warp::playbackPass (float* const* channels, int numSamples) noexcept
{
    const auto startMargin = fadeSeconds * 2.5 * sampleRate;
    const auto catchMargin = fadeSeconds * sampleRate;
    const auto catchFadeMargin = catchFadeSeconds * sampleRate;
    const auto faster = activeSpeed > 1.0;

    for (int i = 0; i < numSamples; ++i)
    {
        readSample (channels, i);

        // readSample may just have raised the target; lowering it again before the gain advances
        // keeps the replay silent, and the continue holds the read head still.
        if (startMargin > writePosition && faster)
        {
            playGain.setTargetValue (0.0f);
            continue;
        }

        readPosition += speedRamp.getNextValue();
        // At 48 kHz with the write head at 100000, a fast head counts as catching up from 90400.
        // The flag stops readSample from fading the replay back in.
        catchingUp = readPosition >= writePosition - catchMargin && faster;
        speedRamp.setTargetValue ((float) activeSpeed);

        if (catchingUp && cutOnCatch)
        {
            playGain.setCurrentAndTargetValue (0.0f);
            cutOnCatch = false;
        }

        catchGain.setTargetValue (readPosition >= writePosition - catchFadeMargin && faster ? 0.0f : 1.0f);

        // This also brings back a head left high in the buffer when the write head wrapped: once
        // the start margin is filled, it lies ahead of writePosition and returns to 0.
        if (readPosition >= writePosition && faster)
            readPosition = 0.0;
        else if (readPosition >= bufferLength)
            readPosition -= bufferLength; // a slow head follows the write head round the buffer
    }
}

void Warp::readSample (float* const* channels, int index) noexcept
{
    const auto p = playGain.getNextValue();
    const auto q = catchGain.getNextValue();
    const auto r = runGain.getNextValue();

    if (playGain.getTargetValue() == 0.0f && p == 0.0f && ! catchingUp)
        playGain.setTargetValue (1.0f);

    // The heads rewind only after the stop fade has reached silence, so the jump is not heard and
    // the next start records from index 0.
    if (runGain.getTargetValue() == 0.0f && r == 0.0f && (writePosition != 0 || readPosition != 0.0))
        resetPositions();

    auto x = (float) readPosition;
    if (! (x > 0.0f) || x >= (float) (bufferLength - 1))
        x = 0.0f;

    const auto n = (int) std::floor (x);
    const auto t = x - (float) n;

    // Fourth-order Lagrange through the five samples ending at n, taken as the values
    // at -2..2: the replay lags the read position by two samples.
    const auto tp2 = t + 2.0f, tp1 = t + 1.0f, tm1 = t - 1.0f, tm2 = t - 2.0f;
    // At t = 0 the middle weight is 1 and the others are 0, which gives sample n - 2 exactly. At t
    // = 0.5 they are about 0.023, -0.156, 0.703, 0.469 and -0.039, which sum to 1.
    const float weights[5] = { tp1 * t * tm1 * tm2 / 24.0f,
                               -tp2 * t * tm1 * tm2 / 6.0f,
                               tp2 * tp1 * tm1 * tm2 / 4.0f,
                               -tp2 * tp1 * t * tm2 / 6.0f,
                               tp2 * tp1 * t * tm1 / 24.0f };

    int indices[5];
    for (int k = 0; k < 5; ++k)
    {
        auto j = n - 4 + k;
        indices[k] = j < 0 ? j + bufferLength : (j >= bufferLength ? j - bufferLength : j);
    }

    const auto replayWeight = p * q;

    for (int c = 0; c < channelCount; ++c)
    {
        const auto* data = capture.getReadPointer (c);
        auto warped = 0.0f;
        for (int k = 0; k < 5; ++k)
            warped += weights[k] * data[indices[k]];

        const auto live = channels[c][index];
        channels[c][index] = (warped * replayWeight + (1.0f - replayWeight) * live) * r;
    }
}

} // namespace kelo
