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

    // Fresh filters, as a new layout starts from the default tone; the owner sets it again.
    for (auto* tone : { &lowPassTone, &highPassTone })
    {
        *tone = SingleChannelFilter();
        tone->setSampleRate (sampleRate);
    }
    lowPassTone.setFilterType (LowPass);
    highPassTone.setFilterType (HighPass);

    maxDelay = (int) (sampleRate * maxSeconds);
    // JUCE's line holds max (4, maxDelay + 1) samples; one more keeps its oldest sample apart
    // from the slot about to be written.
    const auto ringLength = juce::nextPowerOfTwo (juce::jmax (4, maxDelay + 1) + 1);
    ringMask = ringLength - 1;
    if (linesWanted)
        allocate();
    writeIndex = 0;

    reset();
}

void Delay::allocate()
{
    linesWanted = true;
    for (auto& line : lines)
    {
        if ((int) line.size() != ringMask + 1)
            std::vector<float>().swap (line);
        line.assign ((size_t) ringMask + 1, 0.0f);
    }
}

void Delay::release()
{
    linesWanted = false;
    for (auto& line : lines)
        std::vector<float>().swap (line);
}

void Delay::reset() noexcept
{
    lowPassTone.reset();
    highPassTone.reset();
    lowPassStates = {};
    highPassStates = {};

    for (auto& ramp : delayTimeRamps)
        ramp.reset (rampSteps (sampleRate, 0.5));

    feedbackRamp.reset (rampSteps (sampleRate, 0.015f));
    rampLength = rampSteps (sampleRate, 0.015f);
    mixRamp.reset (rampLength);
}

void Delay::clear() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    writeIndex = 0;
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

namespace
{
/** One transposed direct form II stage, in SingleChannelFilter's order of operations. */
inline float toneStage (const SingleChannelFilter::Coefficients& c, float& z1, float& z2, float x) noexcept
{
    const auto y = c.b0 * x + z1;
    z1 = c.b1 * x + z2 - c.a1 * y;
    z2 = c.b2 * x - c.a2 * y;
    return y;
}

/** Everything a frame needs from the line of one channel. */
struct LineReader
{
    const float* line;
    int mask, oldestDistance, maxDelay;

    /** The sample `t` samples back (fractional), as JUCE's linear DelayLine pops it: the
        sample ⌊t⌋ pushes ago and the one before, where 0 pushes ago is its oldest sample. */
    float read (int writeIndex, float t) const noexcept
    {
        // A synced time longer than the line is held at the line's end.
        const auto delay = juce::jlimit (0.0f, (float) maxDelay, t);
        const auto whole = (int) delay;
        const auto fraction = delay - (float) whole;
        const auto first = line[(writeIndex - (whole == 0 ? oldestDistance : whole)) & mask];
        const auto second = line[(writeIndex - whole - 1) & mask];
        return first + fraction * (second - first);
    }
};

/** The echo after both tone filters; a fading tail would otherwise circulate as denormals for ever. */
inline float flushTiny (float echo) noexcept
{
    return std::abs (echo) < tinyEcho ? 0.0f : echo;
}
} // namespace

/** Working copies of the per-frame state: held in registers, clear of the stores into the line. */
struct Delay::Running
{
    std::array<DelayTimeRamp, maxTimedChannels> times;
    juce::SmoothedValue<float> feedback, mix;
    float wet, dry;
    std::array<ToneState, maxTimedChannels> low, high;
    int w;

    /** The mix ramp moves two steps per frame: a mix change completes in half its length. */
    void stepMix() noexcept
    {
        wet = mix.getNextValue();
        dry = 1.0f - wet;
        mix.getNextValue();
    }

    /** The echo of channel c after both tone filters. */
    float echo (const LineReader& reader, int c, const SingleChannelFilter::Coefficients& lowPass,
                const SingleChannelFilter::Coefficients& highPass) noexcept
    {
        auto y = reader.read (w, times[(size_t) c].getNextValue());
        y = toneStage (lowPass, low[(size_t) c].z1, low[(size_t) c].z2, y);
        return flushTiny (toneStage (highPass, high[(size_t) c].z1, high[(size_t) c].z2, y));
    }
};

template <typename Frame>
void Delay::runFrames (int numSamples, Frame&& frame) noexcept
{
    Running s { delayTimeRamps, feedbackRamp, mixRamp, wet, dry, lowPassStates, highPassStates, writeIndex };

    if (! lowPassTone.isGliding() && ! highPassTone.isGliding())
    {
        // Standing tone filters: their coefficients as locals, which the stores into the
        // line cannot touch, so they stay in registers.
        const auto lowPass = lowPassTone.getCoefficients();
        const auto highPass = highPassTone.getCoefficients();
        for (int n = 0; n < numSamples; ++n, ++s.w)
            frame (n, s, lowPass, highPass);
    }
    else
    {
        for (int n = 0; n < numSamples; ++n, ++s.w)
        {
            // One glide and one coefficient set per tone filter serves both channels.
            lowPassTone.advanceRamps();
            highPassTone.advanceRamps();
            frame (n, s, lowPassTone.getCoefficients(), highPassTone.getCoefficients());
        }
    }

    delayTimeRamps = s.times;
    feedbackRamp = s.feedback;
    mixRamp = s.mix;
    wet = s.wet;
    dry = s.dry;
    lowPassStates = s.low;
    highPassStates = s.high;
    writeIndex = s.w & ringMask;
}

template <int numTimed>
void Delay::processStereo (float* const* channels, int numSamples) noexcept
{
    float* line[maxTimedChannels] {};
    LineReader readers[maxTimedChannels] {};
    for (int c = 0; c < numTimed; ++c)
    {
        line[c] = lines[c].data();
        readers[c] = { line[c], ringMask, maxDelay + 1, maxDelay };
    }
    const auto mask = ringMask;

    runFrames (numSamples, [&] (int n, Running& s, const auto& lowPass, const auto& highPass)
    {
        const auto g = s.feedback.getNextValue();
        s.stepMix();

        for (int c = 0; c < numTimed; ++c)
        {
            const auto y = s.echo (readers[c], c, lowPass, highPass);
            const auto x = channels[c][n];
            channels[c][n] = s.wet * stereoEchoGain * y + x * s.dry;
            line[c][s.w & mask] = y * g + x;
        }
    });
}

void Delay::processPingPong (float* const* channels, int numSamples) noexcept
{
    const LineReader left { lines[0].data(), ringMask, maxDelay + 1, maxDelay };
    const LineReader right { lines[1].data(), ringMask, maxDelay + 1, maxDelay };
    auto* leftLine = lines[0].data();
    auto* rightLine = lines[1].data();
    const auto mask = ringMask;

    runFrames (numSamples, [&] (int n, Running& s, const auto& lowPass, const auto& highPass)
    {
        const auto xL = channels[0][n];
        const auto xR = channels[1][n];
        const auto yL = s.echo (left, 0, lowPass, highPass);
        const auto yR = s.echo (right, 1, lowPass, highPass);

        const auto g = s.feedback.getNextValue();
        s.stepMix();

        channels[0][n] = xL * s.dry + yL * s.wet;
        channels[1][n] = s.dry * xR + yR * s.wet;

        // Both inputs enter on the left; the left echo crosses to the right and the
        // right echo returns to the left through the feedback.
        leftLine[s.w & mask] = g * yR + xL + xR;
        rightLine[s.w & mask] = yL;
    });
}

void Delay::process (float* const* channels, int numSamples) noexcept
{
    if (mode == 0)
    {
        if (numChannels >= 2)
            processStereo<2> (channels, numSamples);
        else if (numChannels == 1)
            processStereo<1> (channels, numSamples);
        else
            processStereo<0> (channels, numSamples);
    }
    else if (mode == 1)
    {
        processPingPong (channels, numSamples);
    }
}

} // namespace kelo
