#pragma once

#include "kelo/dsp/SingleChannelFilter.h"
#include <juce_dsp/juce_dsp.h>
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

    // The LFOs are evaluated for up to this many frames at once, in loops that vectorise,
    // before the line runs over those frames.
    static constexpr int lfoChunk = 64;

    /** Runs count frames (at most lfoChunk) from startSample through the line: frame i of
        channel c reads delays[c][i] samples back (held in [1, line length]; NaN reads one
        sample back), high-passes that, feeds it back with the feedback ramp's gain and
        crossfades it with the input. The feedback ramp moves one step per frame, the mix
        ramp two per channel and frame. */
    void runFrames (float* const* channels, int startSample, int count, const float* const* delays) noexcept;

    /** As runFrames, for a chunk that the line can serve in one pass before it is written:
        delays are held in [count, line length] (NaN reads count back), so no frame reads
        what the chunk itself writes. The reads, the interpolation, the feed-forward half of
        the high-pass and the mix then run as loops over the chunk's frames, and only the
        filter's feedback stays a recursion, four frames to a vector step. Its state is
        chunkStates, not feedbackStates: an owner uses one of the two paths for a prepared line. */
    void runChunk (float* const* channels, int startSample, int count, const float* const* delays) noexcept;

    /** runChunk for a channel count known at compile time (when above 0). */
    template <int fixedChannels>
    void runChunkOf (float* const* channels, int startSample, int count, const float* const* delays) noexcept;
    /** runChunk picking runChunkOf's stereo build where it applies. */
    void runChunkOfAnySize (float* const* channels, int startSample, int count, const float* const* delays) noexcept;
    /** runChunkOfAnySize compiled for AVX2 (see WideVectors.h). */
    void runChunkWide (float* const* channels, int startSample, int count, const float* const* delays) noexcept;

    float mixValue = 0.0f;
    double sampleRate = 48000.0;
    int numChannels = 2;
    // One ring per channel, written backwards from linePos; every channel moves together.
    std::vector<float> lineStorage;
    float* lines[maxChannels] {};
    int lineSize = 4, linePos = 0, maxLineDelay = 3;
    // The feedback high-pass never moves, so one coefficient set serves every channel.
    SingleChannelFilter::Coefficients feedbackCoefficients;
    struct FilterState
    {
        float z1 = 0.0f, z2 = 0.0f;
    };
    FilterState feedbackStates[maxChannels];
    // The high-pass for runChunk: the last inputs and outputs of its stages, oldest first.
    struct ChunkFilterState
    {
        float r[2] {}, s1[2] {}, s2[4] {}, y[8] {};
    };
    ChunkFilterState chunkStates[maxChannels];
    // The same high-pass for runChunk, its denominator in z^-4 and z^-8 (see spreadPoles).
    struct ChunkCoefficients
    {
        float d2 = 0.0f, d4 = 0.0f, q4 = 0.0f, q8 = 0.0f;
    };
    ChunkCoefficients chunkCoefficients;
    double phase = 0.0;
    double phaseIncrement = 0.0;
    double rate = 1.0;
    juce::SmoothedValue<float> feedbackRamp, depthRamp, mixRamp;
};

} // namespace kelo
