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
constexpr float tinyReverbSample = 1.0e-25f;
inline float flushTinyReverb (float x) noexcept { return std::abs (x) < tinyReverbSample ? 0.0f : x; }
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
    if (dataWanted)
        allocateData();
    mask = neededMask = minimumMask;
    index = 0;
}

void Reverb::Lines::allocateData()
{
    dataWanted = true;
    const auto samples = ((size_t) maximumMask + 1) * 8;
    if (data.size() != samples)
        std::vector<float>().swap (data);
    data.assign (samples, 0.0f);
}

void Reverb::Lines::releaseData()
{
    dataWanted = false;
    std::vector<float>().swap (data);
}

void Reverb::Lines::clear() noexcept
{
    // Slots beyond the ring in use are always silent.
    if (! data.empty())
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

    // Without lines there is nothing to move: they are made silent.
    if (data.empty())
    {
        mask = needed;
        return;
    }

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
void Reverb::ChannelLines::allocate (int longestDelay, int minimumLength)
{
    // A block is written whole before its first sample is read back, so a ring holds the
    // longest delay and one block more.
    maximumMask = ringMask (longestDelay + blockLength);
    minimumMask = std::min (maximumMask, ringMask (minimumLength - 1));
    stride = (size_t) maximumMask + 1;
    if (dataWanted)
        allocateData();
    mask = neededMask = std::max (minimumMask, ringMask (blockLength));
    index = 0;
}

void Reverb::ChannelLines::allocateData()
{
    dataWanted = true;
    if (data.size() != stride * 8)
        std::vector<float>().swap (data);
    data.assign (stride * 8, 0.0f);
}

void Reverb::ChannelLines::releaseData()
{
    dataWanted = false;
    std::vector<float>().swap (data);
}

void Reverb::ChannelLines::clear() noexcept
{
    // Slots beyond the rings in use are always silent.
    for (size_t k = 0; k < 8 && ! data.empty(); ++k)
        std::fill_n (data.begin() + (std::ptrdiff_t) (k * stride), (size_t) mask + 1, 0.0f);
    mask = neededMask;
    index = 0;
}

void Reverb::ChannelLines::reach (int delay) noexcept
{
    const auto needed = std::min (maximumMask, std::max (minimumMask, ringMask (delay + blockLength)));
    neededMask = needed;
    if (needed <= mask)
        return;

    if (data.empty())
    {
        mask = needed;
        return;
    }

    // As in Lines::reach, ring by ring.
    for (size_t k = 0; k < 8; ++k)
    {
        auto* ring = data.data() + k * stride;
        for (unsigned age = 0; age <= mask; ++age)
        {
            const auto written = index - age;
            const auto from = written & mask;
            const auto to = written & needed;
            if (from != to)
            {
                ring[to] = ring[from];
                ring[from] = 0.0f;
            }
        }
    }
    mask = needed;
}

void Reverb::ChannelLines::write (const Block& block, int numSamples) noexcept
{
    const auto start = (index + 1) & mask;
    const auto first = (int) std::min ((unsigned) numSamples, mask + 1 - start);
    for (size_t k = 0; k < 8; ++k)
    {
        auto* ring = data.data() + k * stride;
        std::copy_n (block.rows[k], first, ring + start);
        std::copy_n (block.rows[k] + first, numSamples - first, ring);
    }
    index += (unsigned) numSamples;
}

void Reverb::ChannelLines::read (int channel, int delay, float* out, int numSamples) const noexcept
{
    const auto* ring = data.data() + (size_t) channel * stride;
    const auto start = (index - (unsigned) numSamples + 1u - (unsigned) delay) & mask;
    const auto first = (int) std::min ((unsigned) numSamples, mask + 1 - start);
    std::copy_n (ring + start, first, out);
    std::copy_n (ring, numSamples - first, out + first);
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

void Reverb::DiffusionStep::allocateLines (bool made)
{
    if (made)
        lines.allocateData();
    else
        lines.releaseData();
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

void Reverb::DiffusionStep::process (Block& block, int numSamples) noexcept
{
    lines.write (block, numSamples);
    for (int k = 0; k < 8; ++k)
        lines.read (k, delays[(size_t) k], block.rows[k], numSamples);

    // butterflies8 and the gains on every sample, a vector of samples at a time: the
    // same sums in the same order.
    auto& x = block.rows;
    const auto g = gains;
    for (int m = 0; m < numSamples; ++m)
    {
        const auto a0 = x[0][m] + x[1][m], a1 = x[0][m] - x[1][m];
        const auto a2 = x[2][m] + x[3][m], a3 = x[2][m] - x[3][m];
        const auto a4 = x[4][m] + x[5][m], a5 = x[4][m] - x[5][m];
        const auto a6 = x[6][m] + x[7][m], a7 = x[6][m] - x[7][m];
        const auto c0 = a0 + a2, c2 = a0 - a2, c1 = a1 + a3, c3 = a1 - a3;
        const auto c4 = a4 + a6, c6 = a4 - a6, c5 = a5 + a7, c7 = a5 - a7;
        x[0][m] = (c0 + c4) * g[0];
        x[4][m] = (c0 - c4) * g[4];
        x[1][m] = (c1 + c5) * g[1];
        x[5][m] = (c1 - c5) * g[5];
        x[2][m] = (c2 + c6) * g[2];
        x[6][m] = (c2 - c6) * g[6];
        x[3][m] = (c3 + c7) * g[3];
        x[7][m] = (c3 - c7) * g[7];
    }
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

void Reverb::Diffuser::allocateLines (bool made)
{
    for (auto& step : steps)
        step.allocateLines (made);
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

void Reverb::Diffuser::process (Block& block, int numSamples) noexcept
{
    for (auto& step : steps)
        step.process (block, numSamples);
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

void Reverb::FeedbackLoop::allocateLines (bool made)
{
    if (made)
        lines.allocateData();
    else
        lines.releaseData();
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

void Reverb::FeedbackLoop::process (const Block& input, int numSamples, float* left, float* right) noexcept
{
    const auto c = shelf.getCoefficients();
    const auto g = (float) decayGain;

    // Local states the compiler can keep in vector registers: the stores into the lines
    // could otherwise alias the members.
    auto z1 = shelfZ1, z2 = shelfZ2;

    for (int done = 0; done < numSamples;)
    {
        // Runs that stop where a lane's reads or the writes would wrap around the ring, so
        // every lane reads from and writes to plain strides of the slots.
        const auto slots = lines.mask + 1;
        const auto writeStart = (lines.index + 1) & lines.mask;
        auto n = std::min ((unsigned) (numSamples - done), slots - writeStart);
        const float* from[8];
        for (size_t i = 0; i < 8; ++i)
        {
            const auto readStart = (lines.index - (unsigned) delays[i]) & lines.mask;
            n = std::min (n, slots - readStart);
            from[i] = lines.data.data() + ((size_t) readStart << 3) + i;
        }
        auto* to = lines.data.data() + ((size_t) writeStart << 3);

        for (size_t m = 0; m < n; ++m)
        {
            Frame y;
            for (size_t i = 0; i < 8; ++i)
                y[i] = from[i][m << 3];

            // Householder reflection: every line hears all the others, energy is kept.
            const auto h = (((y[0] + y[4]) + (y[2] + y[6])) + ((y[1] + y[5]) + (y[3] + y[7]))) * -0.25f;

            // The shelves' biquad steps, as biquad() has them, one operation across all
            // lines at a time so they run as vectors.
            Frame x, out, next;
            for (size_t i = 0; i < 8; ++i)
                x[i] = y[i] + h;
            for (size_t i = 0; i < 8; ++i)
                y[i] = c.b0 * x[i] + z1[i];
            for (size_t i = 0; i < 8; ++i)
                z1[i] = c.b1 * x[i] + z2[i] - c.a1 * y[i];
            for (size_t i = 0; i < 8; ++i)
                z2[i] = c.b2 * x[i] - c.a2 * y[i];
            for (size_t i = 0; i < 8; ++i)
                out[i] = std::abs (y[i]) < tinyReverbSample ? 0.0f : y[i];
            for (size_t i = 0; i < 8; ++i)
                next[i] = out[i] * g + input.rows[i][(size_t) done + m];
            for (size_t i = 0; i < 8; ++i)
                to[(m << 3) + i] = next[i];

            auto sumL = 0.0f, sumR = 0.0f;
            for (size_t i = 0; i < 8; i += 2)
            {
                sumL += out[i];
                sumR += out[i + 1];
            }
            left[(size_t) done + m] = sumL;
            right[(size_t) done + m] = sumR;
        }

        lines.index += n;
        done += (int) n;
    }

    shelfZ1 = z1;
    shelfZ2 = z2;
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

void Reverb::allocate()
{
    feedback.allocateLines (true);
    diffuser.allocateLines (true);
}

void Reverb::release()
{
    feedback.allocateLines (false);
    diffuser.allocateLines (false);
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
    processBlock (&left, &right, 1, inputGain);
}

void Reverb::process (float* left, float* right, int numSamples, juce::SmoothedValue<float>& inputGain) noexcept
{
    for (int start = 0; start < numSamples; start += blockLength)
        processBlock (left + start, right + start, std::min (blockLength, numSamples - start), inputGain);
}

void Reverb::processBlock (float* left, float* right, int numSamples, juce::SmoothedValue<float>& inputGain) noexcept
{
    jassert (numSamples <= blockLength);
    auto& x = frames.rows;

    for (int m = 0; m < numSamples; ++m)
    {
        const auto b = inputGain.getNextValue();
        inputGains[m] = b;
        inputHighPass.advanceRamps();
        inputLowPass.advanceRamps();
        const auto& hp = inputHighPass.getCoefficients();
        const auto& lp = inputLowPass.getCoefficients();
        auto channelIn = [&] (float in, int c)
        {
            const auto highPassed = biquad (hp, in, highPassStage.z1[c], highPassStage.z2[c]);
            return flushTinyReverb (biquad (lp, highPassed, lowPassStage.z1[c], lowPassStage.z2[c]) * b);
        };
        const auto l = channelIn (left[m], 0);
        const auto r = channelIn (right[m], 1);
        for (int k = 0; k < 8; k += 2)
        {
            x[k][m] = l;
            x[k + 1][m] = r;
        }
    }

    diffuser.process (frames, numSamples);

    float sumsLeft[blockLength], sumsRight[blockLength];
    feedback.process (frames, numSamples, sumsLeft, sumsRight);

    for (int m = 0; m < numSamples; ++m)
    {
        const auto sumL = flushDenormal (sumsLeft[m]);
        const auto sumR = flushDenormal (sumsRight[m]);

        const auto k = sizeScaleRamp.getNextValue();
        const auto w = wetRamp.getNextValue();
        const auto t = (float) (inputGains[m] * w);
        mix = t;

        // With no wet share the dry samples stay untouched; the network has still run.
        if (t != 0.0f)
        {
            left[m] = t * wetGain * sumL * k * 0.25f + (1.0f - t) * left[m];
            right[m] = (1.0f - t) * right[m] + t * wetGain * sumR * k * 0.25f;
        }
    }
}

} // namespace kelo
