#pragma once

#include "kelo/dsp/MultiChannelFilter.h"
#include <JuceHeader.h>
#include <vector>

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

    static constexpr int maxChannels = 8;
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
        g and crossfade. The mix ramp moves two steps per call. Call it once for every
        channel, then advanceLine(). */
    float processChannel (int channel, float x, float delaySamples, float g) noexcept
    {
        // Held in [1, line length] before it becomes an index; NaN reads one sample back.
        const auto longest = (float) maxLineDelay;
        const auto d = delaySamples >= 1.0f ? (delaySamples <= longest ? delaySamples : longest) : 1.0f;

        auto y = feedbackFilter.processSample (channel, readLine (channel, d));
        // A decaying loop would otherwise sink into denormals once the input stops.
        if (std::abs (y) < 1.0e-15f)
            y = 0.0f;
        lines[channel][linePos] = y * g + x;

        const auto m1 = mixRamp.getNextValue();
        const auto m2 = mixRamp.getNextValue();
        return (1.0f - m1) * x + m2 * y;
    }

    /** Moves the line on by one sample, after every channel has been processed. */
    void advanceLine() noexcept { linePos = linePos == 0 ? lineSize - 1 : linePos - 1; }

    /** A linearly interpolated read d samples back, d in [0, line length]: the same
        values as juce::dsp::DelayLine's popSample before its pushSample. */
    float readLine (int channel, float d) const noexcept
    {
        const auto* line = lines[channel];
        const auto whole = (int) d;
        const auto fraction = d - (float) whole;
        auto i1 = linePos + whole;
        auto i2 = i1 + 1;
        if (i1 >= lineSize) i1 -= lineSize;
        if (i2 >= lineSize) i2 -= lineSize;
        return line[i1] + fraction * (line[i2] - line[i1]);
    }

    float mixValue = 0.0f;
    double sampleRate = 48000.0;
    int numChannels = 2;
    // One ring per channel, written backwards from linePos; every channel moves together.
    std::vector<float> lineStorage;
    float* lines[maxChannels] {};
    int lineSize = 4, linePos = 0, maxLineDelay = 3;
    MultiChannelFilter feedbackFilter;
    double phase = 0.0;
    double phaseIncrement = 0.0;
    double rate = 1.0;
    juce::SmoothedValue<float> feedbackRamp, depthRamp, mixRamp;
};

} // namespace kelo
