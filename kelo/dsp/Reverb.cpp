#include "kelo/dsp/Reverb.h"
#include "kelo/dsp/RampSteps.h"
#include <limits>

namespace kelo
{

namespace
{
// The loop's lines spread over one octave in eighth-octave steps, so their echoes
// never line up.
double lineLengthFactor (int line) noexcept { return std::pow (2.0, line * 0.125); }

// Every line's high shelf takes 6 dB off above 10 kHz on each pass: the tail darkens
// as it decays, like the air in a room.
constexpr float shelfCutoffHz = 10000.0f;
constexpr float shelfGainDb = -6.0f;

// The level compensation rises with the size (small rooms sound quieter) up to this cap.
constexpr float maxSizeScale = 3.0f;

constexpr float wetGain = 1.1f;

// A tail below this (about -500 dB) is silence; flushing it keeps the loop and the
// output out of denormals once the input stops.
constexpr float tiny = 1.0e-25f;
inline float flushTiny (float x) noexcept { return std::abs (x) < tiny ? 0.0f : x; }
inline float flushDenormal (float x) noexcept { return std::abs (x) < std::numeric_limits<float>::min() ? 0.0f : x; }

// Pairs at distance 1, then 2, then 4: spelled out, so the compiler sees whole vectors.
template <typename Value>
forcedinline void butterflies8 (Value* x) noexcept
{
    Value y[8];
    for (int i = 0; i < 8; i += 2)
    {
        y[i] = x[i] + x[i + 1];
        y[i + 1] = x[i] - x[i + 1];
    }
    for (int i = 0; i < 8; i += 4)
        for (int j = i; j < i + 2; ++j)
        {
            x[j] = y[j] + y[j + 2];
            x[j + 2] = y[j] - y[j + 2];
        }
    for (int i = 0; i < 4; ++i)
    {
        const auto a = x[i], b = x[i + 4];
        x[i] = a + b;
        x[i + 4] = a - b;
    }
}

template <typename Value>
void scaledHadamard8 (Value* x) noexcept
{
    butterflies8 (x);
    const auto norm = (Value) std::sqrt (0.125);
    for (int i = 0; i < 8; ++i)
        x[i] *= norm;
}

unsigned ringMask (int longestDelay) noexcept
{
    return (unsigned) juce::nextPowerOfTwo (std::max (1, longestDelay + 1)) - 1u;
}

/** One biquad step in transposed direct form II with a filter's present coefficients,
    the same arithmetic as the filter's own stages. */
inline float biquad (const SingleChannelFilter::Coefficients& c, float x, float& z1, float& z2) noexcept
{
    const auto y = c.b0 * x + z1;
    z1 = c.b1 * x + z2 - c.a1 * y;
    z2 = c.b2 * x - c.a2 * y;
    return y;
}
} // namespace

void hadamard8 (double* x) noexcept { scaledHadamard8 (x); }
void hadamard8 (float* x) noexcept { scaledHadamard8 (x); }

//==============================================================================
void Reverb::Lines::allocate (int longestDelay, int minimumLength)
{
    maximumMask = ringMask (longestDelay);
    minimumMask = std::min (maximumMask, ringMask (minimumLength - 1));
    data.assign (((size_t) maximumMask + 1) * 8, 0.0f);
    mask = neededMask = minimumMask;
    index = 0;
}

void Reverb::Lines::clear() noexcept
{
    // Slots beyond the ring in use are always silent.
    std::fill (data.begin(), data.begin() + (std::ptrdiff_t) (((size_t) mask + 1) * 8), 0.0f);
    mask = neededMask;
    index = 0;
}

void Reverb::Lines::reach (int delay) noexcept
{
    const auto needed = std::min (maximumMask, std::max (minimumMask, ringMask (delay)));
    neededMask = needed;
    if (needed <= mask)
        return;

    // Every held sample moves to where the longer ring keeps a sample of its age; the
    // slot it leaves stands for an age the short ring never held, so it falls silent.
    // Targets lie beyond the old ring, which is silent, so no held sample is overwritten.
    for (unsigned age = 0; age <= mask; ++age)
    {
        const auto written = index - age;
        const auto from = (size_t) (written & mask) << 3;
        const auto to = (size_t) (written & needed) << 3;
        if (from != to)
        {
            std::copy (data.begin() + (std::ptrdiff_t) from, data.begin() + (std::ptrdiff_t) from + 8, data.begin() + (std::ptrdiff_t) to);
            std::fill (data.begin() + (std::ptrdiff_t) from, data.begin() + (std::ptrdiff_t) from + 8, 0.0f);
        }
    }
    mask = needed;
}

//==============================================================================
Reverb::DiffusionStep::DiffusionStep()
{
    random.setSeedRandomly();
    drawPolarities();
}

void Reverb::DiffusionStep::drawPolarities() noexcept
{
    const auto norm = std::sqrt (0.125);
    for (size_t k = 0; k < 8; ++k)
    {
        polarities[k] = (random.nextInt() & 1) == 0 ? 1.0 : -1.0;
        gains[k] = (float) (norm * polarities[k]);
    }
}

void Reverb::DiffusionStep::setSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
    drawPolarities();
}

void Reverb::DiffusionStep::prepare (int longestDelay, int minimumLength)
{
    lines.allocate (longestDelay, minimumLength);
}

void Reverb::DiffusionStep::clear() noexcept
{
    lines.clear();
}

void Reverb::DiffusionStep::drawDelays (int range) noexcept
{
    int longest = 0;
    for (int k = 0; k < 8; ++k)
    {
        const auto low = range * k / 8.0;
        const auto high = range * (k + 1) / 8.0;
        delays[(size_t) k] = (int) (random.nextDouble() * (high - low) + low);
        longest = std::max (longest, delays[(size_t) k]);
    }
    lines.reach (longest);
}

forcedinline void Reverb::DiffusionStep::process (Frame& frame) noexcept
{
    lines.write (frame.data());
    for (size_t k = 0; k < 8; ++k)
        frame[k] = lines.read ((int) k, delays[k]);

    butterflies8 (frame.data());

    for (size_t k = 0; k < 8; ++k)
        frame[k] *= gains[k];
}

//==============================================================================
namespace
{
// Ring lengths never fall below this share of a second: a size glide of up to 15 ms
// right after a clear keeps every sample it wrote when the rings grow.
constexpr double minimumRingSeconds = 1.0 / 64.0;
} // namespace

void Reverb::Diffuser::prepare (double newSampleRate, double newMaxSize)
{
    sampleRate = newSampleRate;
    maxSize = newMaxSize;

    for (int j = 1; j <= 4; ++j)
        steps[(size_t) j - 1].prepare ((int) (std::pow (2.0, -j) * maxSize * sampleRate) + 1,
                                       (int) std::ceil (sampleRate * minimumRingSeconds));

    setSize (size);
}

void Reverb::Diffuser::clear() noexcept
{
    for (auto& step : steps)
        step.clear();
}

void Reverb::Diffuser::setSize (double seconds) noexcept
{
    size = seconds;

    // Step j spreads its eight delays over 2^-j of the size: the first step smears the
    // most, the last one only fills in the gaps.
    for (int j = 1; j <= 4; ++j)
        steps[(size_t) j - 1].drawDelays ((int) (std::pow (2.0, -j) * seconds * sampleRate));
}

void Reverb::Diffuser::setSeed (juce::int64 seed) noexcept
{
    for (size_t j = 0; j < steps.size(); ++j)
        steps[j].setSeed (seed + (juce::int64) j);

    setSize (size);
}

forcedinline void Reverb::Diffuser::process (Frame& frame) noexcept
{
    for (auto& step : steps)
        step.process (frame);
}

//==============================================================================
void Reverb::FeedbackLoop::prepare (double newSampleRate, double newMaxSize)
{
    maxSize = newMaxSize;
    sampleRate = newSampleRate;

    lines.allocate ((int) (maxSize * sampleRate * lineLengthFactor (7)) + 1,
                    (int) std::ceil (sampleRate * minimumRingSeconds));

    shelf.setFilterType (HighShelf);
    shelf.setCutoff (shelfCutoffHz);
    shelf.setGain (juce::Decibels::decibelsToGain (shelfGainDb));
    shelf.setSampleRate (sampleRate); // also snaps cutoff and gain to their targets
    shelfZ1 = {};
    shelfZ2 = {};

    setSize (size);
}

void Reverb::FeedbackLoop::clear() noexcept
{
    lines.clear();

    // The shelves' states would otherwise feed the old tail back into the empty lines.
    shelfZ1 = {};
    shelfZ2 = {};
}

void Reverb::FeedbackLoop::setSize (double seconds) noexcept
{
    size = seconds;
    int longest = 0;
    for (int i = 0; i < 8; ++i)
    {
        delays[(size_t) i] = (int) (seconds * sampleRate * lineLengthFactor (i));
        longest = std::max (longest, delays[(size_t) i]);
    }
    lines.reach (longest);
}

forcedinline Reverb::Frame Reverb::FeedbackLoop::process (const Frame& input) noexcept
{
    Frame y;
    for (size_t i = 0; i < 8; ++i)
        y[i] = lines.read ((int) i, delays[i]);

    // Householder reflection: every line hears all the others, energy is kept.
    const auto h = (((y[0] + y[4]) + (y[2] + y[6])) + ((y[1] + y[5]) + (y[3] + y[7]))) * -0.25f;

    const auto& c = shelf.getCoefficients();
    const auto g = (float) decayGain;
    Frame out, next;
    for (size_t i = 0; i < 8; ++i)
    {
        const auto u = flushTiny (biquad (c, y[i] + h, shelfZ1[i], shelfZ2[i]));
        out[i] = u;
        next[i] = u * g + input[i];
    }
    lines.write (next.data());
    return out;
}

//==============================================================================
Reverb::Reverb() = default;

void Reverb::prepare (double newSampleRate, double newMaxSize)
{
    sampleRate = newSampleRate;
    maxSize = newMaxSize;

    wetRamp.reset (rampSteps (sampleRate, 0.05));
    wetRamp.setCurrentAndTargetValue (1.0);
    sizeScaleRamp.reset (rampSteps (sampleRate, 0.05));
    sizeScaleRamp.setCurrentAndTargetValue (1.0f);

    feedback.prepare (sampleRate, maxSize);
    diffuser.prepare (sampleRate, maxSize);
    setSize (size);

    // Fresh default filters at this rate, as a rebuilt pair would be.
    inputHighPass = SingleChannelFilter();
    inputHighPass.setSampleRate (sampleRate);
    inputHighPass.setFilterType (HighPass);
    inputLowPass = SingleChannelFilter();
    inputLowPass.setSampleRate (sampleRate);
    inputLowPass.setFilterType (LowPass);
    highPassStage.clear();
    lowPassStage.clear();
}

void Reverb::reset() noexcept
{
    inputHighPass.reset();
    inputLowPass.reset();
    highPassStage.clear();
    lowPassStage.clear();
    wetRamp.reset (rampSteps (sampleRate, 0.003));
    sizeScaleRamp.reset (rampSteps (sampleRate, 0.015f));
}

void Reverb::clear() noexcept
{
    diffuser.clear();
    feedback.clear();
    reset();
}

void Reverb::setSize (double seconds) noexcept
{
    // Lines are sized for the prepared maximum.
    jassert (seconds <= maxSize);

    size = seconds;

    const auto scale = std::pow (10000.0f, juce::Decibels::decibelsToGain ((float) seconds * 18.0f)) / 10000.0f;
    sizeScaleRamp.setTargetValue (std::min (maxSizeScale, scale));

    feedback.setSize (seconds);
    diffuser.setSize (seconds);
    updateDecayGain();
}

void Reverb::setSizeIfChanged (double seconds) noexcept
{
    if (seconds != size)
        setSize (seconds);
}

void Reverb::setDecay (double seconds) noexcept
{
    if (seconds != decay)
    {
        decay = seconds;
        updateDecayGain();
    }
}

void Reverb::updateDecayGain() noexcept
{
    // The loop passes decay / (1.5 x size) times in one decay time; each pass takes its
    // share of the 60 dB.
    feedback.decayGain = std::pow (10.0, (-60.0 / (decay / (size * 1.5))) * 0.05);
}

void Reverb::setWet (double wet) noexcept
{
    if (wet == 0.0)
        wetRamp.setCurrentAndTargetValue (0.0);
    else
        wetRamp.setTargetValue (wet);
}

void Reverb::setLowPassCutoff (float hz) noexcept { inputLowPass.setCutoff (hz); }
void Reverb::setHighPassCutoff (float hz) noexcept { inputHighPass.setCutoff (hz); }

void Reverb::setRandomSeed (juce::int64 seed) noexcept { diffuser.setSeed (seed); }

void Reverb::processSample (float& left, float& right, juce::SmoothedValue<float>& inputGain) noexcept
{
    const auto b = inputGain.getNextValue();
    inputHighPass.advanceRamps();
    inputLowPass.advanceRamps();
    const auto& hp = inputHighPass.getCoefficients();
    const auto& lp = inputLowPass.getCoefficients();
    auto channelIn = [&] (float x, int c)
    {
        const auto highPassed = biquad (hp, x, highPassStage.z1[c], highPassStage.z2[c]);
        return flushTiny (biquad (lp, highPassed, lowPassStage.z1[c], lowPassStage.z2[c]) * b);
    };
    const auto l = channelIn (left, 0);
    const auto r = channelIn (right, 1);

    Frame frame { l, r, l, r, l, r, l, r };
    diffuser.process (frame);
    const auto out = feedback.process (frame);

    auto sumL = 0.0f, sumR = 0.0f;
    for (size_t i = 0; i < 8; i += 2)
    {
        sumL += out[i];
        sumR += out[i + 1];
    }
    sumL = flushDenormal (sumL);
    sumR = flushDenormal (sumR);

    const auto k = sizeScaleRamp.getNextValue();
    const auto w = wetRamp.getNextValue();
    const auto t = (float) (b * w);
    mix = t;

    // With no wet share the dry samples stay untouched; the network has still run.
    if (t != 0.0f)
    {
        left = t * wetGain * sumL * k * 0.25f + (1.0f - t) * left;
        right = (1.0f - t) * right + t * wetGain * sumR * k * 0.25f;
    }
}

} // namespace kelo
