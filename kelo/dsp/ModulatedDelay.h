#pragma once

#include "kelo/dsp/MultiChannelFilter.h"
#include <JuceHeader.h>

namespace kelo
{

/** What the chorus and the flanger share: a linearly interpolating delay line per
    channel, a 150 Hz high-pass on the delayed signal that also feeds back into the
    line, ramped depth and feedback, and a dry/wet crossfade. The two kernels differ
    in their delay range and LFO. */
class ModulatedDelay
{
public:
    /** Target of the depth ramp, 0..1 (audio thread). */
    void setDepth (float newDepth) noexcept { depthRamp.setTargetValue (newDepth); }

    /** Target of the feedback ramp, 0..1 (audio thread). */
    void setFeedback (float newFeedback) noexcept { feedbackRamp.setTargetValue (newFeedback); }

    /** The wet share; the mix ramp follows it while processing (audio thread). */
    void setMix (float newMix) noexcept { mixValue = newMix; }

    /** Clears the line and the filter, snaps depth and feedback to their targets over
        15 ms ramps; the LFO phase runs on (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Ramps, exposed read-only for displays and tests (audio thread). */
    const juce::SmoothedValue<float>& getDepthRamp() const noexcept    { return depthRamp; }
    /** The feedback ramp (audio thread). */
    const juce::SmoothedValue<float>& getFeedbackRamp() const noexcept { return feedbackRamp; }
    /** The mix ramp (audio thread). */
    const juce::SmoothedValue<float>& getMixRamp() const noexcept      { return mixRamp; }

protected:
    // Before the first prepare a mix change glides over 512 samples.
    ModulatedDelay() { mixRamp.reset (512); }
    ~ModulatedDelay() = default;

    /** Sizes the line for maxDelaySamples, sets up the feedback filter, parks depth at
        0.5 and feedback at 0, resets and gives the mix ramp its length. Allocates. */
    void prepareLine (const juce::dsp::ProcessSpec& spec, float maxDelaySamples, double mixRampSeconds);

    /** Hands the mix ramp a new target when the owner's mix has moved. */
    void followMix() noexcept
    {
        if (! juce::approximatelyEqual (mixValue, mixRamp.getTargetValue()))
            mixRamp.setTargetValue (mixValue);
    }

    /** One sample of one channel: read at delaySamples, high-pass, feed back with gain
        g and crossfade. The mix ramp moves two steps per call. */
    float processChannel (int channel, float x, float delaySamples, float g) noexcept
    {
        const auto d = std::min (delaySamples, (float) delayLine.getMaximumDelayInSamples());
        const auto y = feedbackFilter.processSample (channel, delayLine.popSample (channel, d));
        delayLine.pushSample (channel, y * g + x);

        const auto m1 = mixRamp.getNextValue();
        const auto m2 = mixRamp.getNextValue();
        return (1.0f - m1) * x + m2 * y;
    }

    float mixValue = 0.0f;
    double sampleRate = 48000.0;
    int numChannels = 2;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine;
    MultiChannelFilter feedbackFilter;
    double phase = 0.0;
    double phaseIncrement = 0.0;
    double rate = 1.0;
    juce::SmoothedValue<float> feedbackRamp, depthRamp, mixRamp;
};

} // namespace kelo
