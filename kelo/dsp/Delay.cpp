#include "kelo/dsp/Delay.h"
#include "kelo/dsp/RampSteps.h"

namespace kelo
{

namespace
{
constexpr int maxSeconds = 10;

// Echoes in stereo mode sit a little above unity so the wet signal does not sound
// thinner than the dry one at an even mix.
constexpr float stereoEchoGain = 1.1f;

// About -500 dB: far below hearing, far above the denormal range.
constexpr float tinyEcho = 1.0e-25f;
} // namespace

Delay::Delay()
{
    mixRamp.reset (rampLength);
    for (auto& ramp : delayTimeRamps)
        ramp.setCurrentAndTargetValue (1.0f);
}

void Delay::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    numChannels = (int) spec.numChannels;

    // Ping-pong needs two lines; a mode chosen for a stereo layout must not survive
    // a change to mono.
    if (numChannels < 2)
        mode = 0;

    lowPassTone.prepare (spec);
    lowPassTone.setFilterType (LowPass);
    highPassTone.prepare (spec);
    highPassTone.setFilterType (HighPass);

    delayLine.prepare (spec);
    delayLine.setMaximumDelayInSamples ((int) (sampleRate * maxSeconds));
    reset();
}

void Delay::reset() noexcept
{
    lowPassTone.reset();
    highPassTone.reset();

    for (auto& ramp : delayTimeRamps)
        ramp.reset (rampSteps (sampleRate, 0.5));

    feedbackRamp.reset (rampSteps (sampleRate, 0.015f));
    rampLength = rampSteps (sampleRate, 0.015f);
    mixRamp.reset (rampLength);
}

void Delay::clear() noexcept
{
    delayLine.reset();
    reset();
}

void Delay::setDelayTime (int channel, float seconds) noexcept
{
    // Only two channels carry a delay time.
    if (juce::isPositiveAndBelow (channel, maxTimedChannels))
        delayTimeRamps[(size_t) channel].setTargetValue ((float) (seconds * sampleRate - 1.0));
}

void Delay::setFeedback (float newFeedback) noexcept { feedbackRamp.setTargetValue (newFeedback); }
void Delay::setMix (float newMix) noexcept { mixRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, newMix)); }
void Delay::setMode (int newMode) noexcept { mode = numChannels == 1 ? 0 : newMode; }

void Delay::setLowPass (float cutoffHz, float q) noexcept
{
    lowPassTone.setCutoff (cutoffHz);
    lowPassTone.setResonance (q);
}

void Delay::setHighPass (float cutoffHz, float q) noexcept
{
    highPassTone.setCutoff (cutoffHz);
    highPassTone.setResonance (q);
}

void Delay::stepMix() noexcept
{
    // The mix ramp moves two steps per frame: a mix change completes in half its length.
    wet = mixRamp.getNextValue();
    dry = 1.0f - wet;
    mixRamp.getNextValue();
}

float Delay::readEcho (int channel) noexcept
{
    // A synced time longer than the line is held at the line's end.
    const auto t = juce::jlimit (0.0f, (float) delayLine.getMaximumDelayInSamples(),
                                 delayTimeRamps[(size_t) channel].getNextValue());
    const auto y = delayLine.popSample (channel, t);
    const auto echo = highPassTone.processSample (channel, lowPassTone.processSample (channel, y));
    // A fading tail would otherwise circulate as denormals for ever.
    return std::abs (echo) < tinyEcho ? 0.0f : echo;
}

void Delay::processStereo (float* const* channels, int numSamples) noexcept
{
    const auto timedChannels = std::min (numChannels, maxTimedChannels);

    for (int n = 0; n < numSamples; ++n)
    {
        const auto g = feedbackRamp.getNextValue();
        stepMix();

        for (int c = 0; c < timedChannels; ++c)
        {
            const auto y = readEcho (c);
            const auto x = channels[c][n];
            channels[c][n] = wet * stereoEchoGain * y + x * dry;
            delayLine.pushSample (c, y * g + x);
        }
    }
}

void Delay::processPingPong (float* const* channels, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        const auto xL = channels[0][n];
        const auto xR = channels[1][n];
        const auto yL = readEcho (0);
        const auto yR = readEcho (1);

        const auto g = feedbackRamp.getNextValue();
        stepMix();

        channels[0][n] = xL * dry + yL * wet;
        channels[1][n] = dry * xR + yR * wet;

        // Both inputs enter on the left; the left echo crosses to the right and the
        // right echo returns to the left through the feedback.
        delayLine.pushSample (0, g * yR + xL + xR);
        delayLine.pushSample (1, yL);
    }
}

void Delay::process (float* const* channels, int numSamples) noexcept
{
    if (mode == 0)
        processStereo (channels, numSamples);
    else if (mode == 1)
        processPingPong (channels, numSamples);
}

} // namespace kelo
