#include "kelo/dsp/ModulatedDelay.h"
#include "kelo/dsp/RampSteps.h"

namespace kelo
{

namespace
{
// Keeps the low end out of the feedback, so long feedback settings do not boom.
constexpr float feedbackHighPassHz = 150.0f;
constexpr float feedbackHighPassQ = 0.71f;
} // namespace

void ModulatedDelay::prepareLine (const juce::dsp::ProcessSpec& spec, float maxDelaySamples, double mixRampSeconds)
{
    // As juce::dsp::DelayLine sizes itself for a maximum delay of (int) maxDelaySamples + 1.
    numChannels = juce::jlimit (0, maxChannels, (int) spec.numChannels);
    const auto storedChannels = juce::jmax (1, numChannels);
    maxLineDelay = juce::jmax (3, (int) maxDelaySamples + 1);
    lineSize = maxLineDelay + 1;
    lineStorage.assign ((size_t) (storedChannels * lineSize), 0.0f);
    for (int c = 0; c < maxChannels; ++c)
        lines[c] = lineStorage.data() + (size_t) (juce::jmin (c, storedChannels - 1) * lineSize);

    SingleChannelFilter feedbackFilter;
    feedbackFilter.setSampleRate (spec.sampleRate);
    feedbackFilter.setFilterType (HighPass);
    feedbackFilter.setCutoff (feedbackHighPassHz);
    feedbackFilter.setResonance (feedbackHighPassQ);
    feedbackFilter.reset(); // no glide from the default cutoff
    feedbackCoefficients = feedbackFilter.getCoefficients();

    depthRamp.setCurrentAndTargetValue (0.5f);
    feedbackRamp.setCurrentAndTargetValue (0.0f);
    reset();

    mixRamp.reset (rampSteps (sampleRate, mixRampSeconds));
}

void ModulatedDelay::reset() noexcept
{
    std::fill (lineStorage.begin(), lineStorage.end(), 0.0f);
    linePos = 0;
    std::fill (std::begin (feedbackStates), std::end (feedbackStates), FilterState {});
    feedbackRamp.reset (rampSteps (sampleRate, 0.015f));
    depthRamp.reset (rampSteps (sampleRate, 0.015f));
}

namespace
{
/** The frame loop for a channel count known at compile time (fixedChannels > 0) or not:
    ramps, filter states and the line position are worked on in locals, clear of the
    stores into the line and the channels, which the compiler must assume alias them.
    Steady: neither the feedback nor the mix ramp moves in these frames, so their values
    are constants (the same ones their getNextValue would return). */
template <int fixedChannels, bool steady>
struct FrameLoop
{
    template <typename State>
    static void run (float* const* channels, int startSample, int count, const float* const* delays, int numChannels,
                     float* const* lines, int& linePos, int lineSize, int maxLineDelay,
                     const SingleChannelFilter::Coefficients& k, State* states,
                     juce::SmoothedValue<float>& feedbackRamp, juce::SmoothedValue<float>& mixRamp) noexcept
    {
        const int nc = fixedChannels > 0 ? fixedChannels : numChannels;
        constexpr size_t slots = fixedChannels > 0 ? (size_t) fixedChannels : 8;
        float z1[slots], z2[slots];
        for (int c = 0; c < nc; ++c)
        {
            z1[c] = states[c].z1;
            z2[c] = states[c].z2;
        }
        auto feedback = feedbackRamp;
        auto mix = mixRamp;
        auto pos = linePos;
        const auto longest = (float) maxLineDelay;

        for (int i = 0; i < count; ++i)
        {
            const auto g = steady ? feedback.getTargetValue() : feedback.getNextValue();
            const auto n = startSample + i;

            for (int c = 0; c < nc; ++c)
            {
                const auto x = channels[c][n];
                const auto want = delays[c][i];
                const auto d = want >= 1.0f ? (want <= longest ? want : longest) : 1.0f;

                // Linear interpolation as juce::dsp::DelayLine's popSample before its pushSample.
                const auto* line = lines[c];
                const auto whole = (int) d;
                const auto fraction = d - (float) whole;
                auto i1 = pos + whole;
                auto i2 = i1 + 1;
                if (i1 >= lineSize) i1 -= lineSize;
                if (i2 >= lineSize) i2 -= lineSize;
                const auto r = line[i1] + fraction * (line[i2] - line[i1]);

                // One transposed direct form II stage, in SingleChannelFilter's order of operations.
                auto y = k.b0 * r + z1[c];
                z1[c] = k.b1 * r + z2[c] - k.a1 * y;
                z2[c] = k.b2 * r - k.a2 * y;

                // A decaying loop would otherwise sink into denormals once the input stops.
                if (std::abs (y) < 1.0e-15f)
                    y = 0.0f;
                lines[c][pos] = y * g + x;

                const auto m1 = steady ? mix.getTargetValue() : mix.getNextValue();
                const auto m2 = steady ? m1 : mix.getNextValue();
                channels[c][n] = (1.0f - m1) * x + m2 * y;
            }

            // Every channel's ring is written backwards, all together.
            pos = pos == 0 ? lineSize - 1 : pos - 1;
        }

        for (int c = 0; c < nc; ++c)
        {
            states[c].z1 = z1[c];
            states[c].z2 = z2[c];
        }
        feedbackRamp = feedback;
        mixRamp = mix;
        linePos = pos;
    }
};
} // namespace

void ModulatedDelay::runFrames (float* const* channels, int startSample, int count, const float* const* delays) noexcept
{
    jassert (count <= lfoChunk);
    auto run = [&] (auto loop)
    {
        decltype (loop)::run (channels, startSample, count, delays, numChannels, lines, linePos, lineSize, maxLineDelay,
                              feedbackCoefficients, feedbackStates, feedbackRamp, mixRamp);
    };

    const auto steady = ! feedbackRamp.isSmoothing() && ! mixRamp.isSmoothing();
    if (numChannels == 2)
        steady ? run (FrameLoop<2, true>()) : run (FrameLoop<2, false>());
    else if (numChannels == 1)
        steady ? run (FrameLoop<1, true>()) : run (FrameLoop<1, false>());
    else
        steady ? run (FrameLoop<0, true>()) : run (FrameLoop<0, false>());
}

} // namespace kelo
