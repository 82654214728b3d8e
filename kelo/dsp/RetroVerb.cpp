#include "kelo/dsp/RetroVerb.h"

namespace kelo
{

namespace
{
struct LineSetting
{
    double delaySeconds, depthSeconds;
    float rateHz;
};

// Mutually prime lengths (sample counts at 44.1 kHz) so the lines' echoes never line
// up; each line wobbles at its own rate and depth.
constexpr LineSetting lineSettings[8] = {
    { 2572.0 / 44100.0, 0.0011, 3.1f }, { 2768.0 / 44100.0, 0.0012, 2.5f },
    { 3215.0 / 44100.0, 0.0016, 1.1f }, { 3657.0 / 44100.0, 0.0006, 3.9f },
    { 3904.0 / 44100.0, 0.0014, 2.3f }, { 4128.0 / 44100.0, 0.0012, 1.8f },
    { 2144.0 / 44100.0, 0.0018, 1.3f }, { 1935.0 / 44100.0, 0.0007, 1.2f },
};

// The lines run at a third of their nominal lengths.
constexpr float lineLengthScale = 0.33f;

constexpr float preDelaySeconds = 0.00375f;
constexpr float bufferSeconds = 6.0f;

// Delays at or beyond this many samples (at any rate) are treated as broken and read at 0.
constexpr float longestDelaySamples = 44100.0f;

constexpr float maxFeedback = 0.955f;

// The bilinear tangent turns negative at Nyquist and the filters would blow up; a
// 20 kHz tone setting at 32 kHz and below must stay just under it.
constexpr float maxCutoffRatio = 0.49f;

constexpr float flushThreshold = 1e-25f;

inline float flush (float x) noexcept { return std::abs (x) < flushThreshold ? 0.0f : x; }
} // namespace

//==============================================================================
void RetroVerb::DelayUnit::prepare (float newSampleRate, int)
{
    sampleRate = newSampleRate;
    length = (int) (newSampleRate * bufferSeconds);
    delaySamples = (float) length;

    if ((int) buffer.size() != length)
        buffer.resize ((size_t) length);
    std::fill (buffer.begin(), buffer.end(), 0.0f);

    writeIndex = 0;
    smoothedDelay = bufferSeconds;
    firstRun = true;
}

void RetroVerb::DelayUnit::clearReadable() noexcept
{
    if (length <= 0 || (int) buffer.size() < length)
        return;

    // A read lies less than longestDelaySamples behind the sample just written, and the
    // interpolation takes one more; everything older is overwritten before it is read.
    const auto span = std::min (length, (int) longestDelaySamples + 2);
    const auto end = juce::jlimit (0, length, writeIndex);
    const auto start = end - span;
    auto* data = buffer.data();

    if (start >= 0)
        std::fill (data + start, data + end, 0.0f);
    else
    {
        std::fill (data, data + end, 0.0f);
        std::fill (data + length + start, data + length, 0.0f);
    }
}

namespace
{
/** DelayUnit::process, spelled out where the network runs its nine units on every sample. */
forcedinline float processUnit (RetroVerb::DelayUnit& unit, float input, float targetSeconds) noexcept
{
    if (unit.firstRun)
        unit.smoothedDelay = targetSeconds;
    else
        unit.smoothedDelay -= (unit.smoothedDelay - targetSeconds) * 0.001f;

    unit.delaySamples = unit.smoothedDelay * unit.sampleRate;
    if (unit.delaySamples < 0.0f || unit.delaySamples >= longestDelaySamples)
        unit.delaySamples = 0.0f;

    if (unit.writeIndex < 0)
        unit.writeIndex += unit.length;
    else if (unit.writeIndex >= unit.length)
        unit.writeIndex -= unit.length;
    unit.buffer[(size_t) unit.writeIndex] = input;

    // Wrap into [0, length): a position rounding up to length itself would read one
    // past the end of the buffer.
    unit.readPosition = (float) unit.writeIndex - unit.delaySamples;
    if (unit.readPosition < 0.0f)
        unit.readPosition += (float) unit.length;
    if (unit.readPosition >= (float) unit.length)
        unit.readPosition -= (float) unit.length;

    const auto i = (int) unit.readPosition;
    const auto j = i + 1 == unit.length ? 0 : i + 1;
    const auto f = unit.readPosition - (float) i;
    const auto output = (1.0f - f) * unit.buffer[(size_t) i] + f * unit.buffer[(size_t) j];

    if (++unit.writeIndex >= unit.length)
        unit.writeIndex = 0;

    return output;
}
} // namespace

float RetroVerb::DelayUnit::process (float input, float targetSeconds) noexcept
{
    return processUnit (*this, input, targetSeconds);
}

//==============================================================================
float RetroVerb::Biquad::process (float x) noexcept
{
    const auto y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;

    // Both states go together: zeroing one alone upsets the balance of the pair and
    // leaves a tiny limit cycle ringing forever.
    if (std::abs (s1) < flushThreshold && std::abs (s2) < flushThreshold)
        s1 = s2 = 0.0f;

    return y;
}

RetroVerb::RetroVerb() = default;
RetroVerb::~RetroVerb() = default;

void RetroVerb::prepare (float newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    designedForRate = false;

    auto restart = [&] (DelayUnit& unit, float targetSeconds)
    {
        unit.prepare (sampleRate, blockSize);
        unit.targetDelay = targetSeconds;
        unit.delaySamples = 0.0f;
        unit.writeIndex = 0;
        unit.readPosition = 0.0f;
        unit.smoothedDelay = 0.0f;
    };

    for (size_t k = 0; k < lines.size(); ++k)
    {
        lfos[k] = std::make_unique<tessolin::LFO> (sampleRate); // waveform 0: triangle
        lfos[k]->setFrequency (lineSettings[k].rateHz);
        restart (lines[k], (float) lineSettings[k].delaySeconds);
    }

    restart (preDelay, preDelaySeconds);

    for (auto& a : allpasses)
        a = {};
    clearStates();
}

void RetroVerb::clearStates() noexcept
{
    for (auto& d : damping)
        d.state = 0.0f;
    inputHighPass.clear();
    inputLowPass.clear();
}

void RetroVerb::reset() noexcept
{
    for (auto& a : allpasses)
        a = {};
    clearStates();
}

void RetroVerb::clearDelays() noexcept
{
    preDelay.clearReadable();
    for (auto& line : lines)
        line.clearReadable();
}

void RetroVerb::setWet (float wet) noexcept
{
    if (jumpNext)
        wetRamp.setCurrentAndTargetValue (wet);
    else
        wetRamp.setTargetValue (wet);
}

void RetroVerb::setFeedback (float feedback) noexcept
{
    feedbackValue = std::min (feedback + 0.1f, maxFeedback);

    if (jumpNext)
        feedbackRamp.setCurrentAndTargetValue (feedbackValue);
    else
        feedbackRamp.setTargetValue (feedbackValue);
}

void RetroVerb::updateInputFilters (float highPassHz, float lowPassHz) noexcept
{
    // Q 0.5 (k = 2): two coincident real poles, no resonance.
    constexpr double k = 2.0;
    const auto pi = juce::MathConstants<float>::pi;
    const auto nyquistGuard = maxCutoffRatio * sampleRate;

    auto design = [&] (float hz, Biquad& filter, bool highPass)
    {
        const auto K = (double) std::tan (std::min (hz, nyquistGuard) / sampleRate * pi);
        const auto d = k * K;
        const auto e = K * K;
        const auto D = (double) (float) (d + 1.0 + e);

        if (highPass)
        {
            filter.b0 = filter.b2 = (float) (1.0 / D);
            filter.b1 = (float) (-2.0 / D);
        }
        else
        {
            filter.b0 = filter.b2 = (float) (e / D);
            filter.b1 = (float) (2.0 * e / D);
        }
        filter.a1 = (float) (2.0 * (e - 1.0) / D);
        filter.a2 = (float) ((1.0 - d + e) / D);
    };

    // The same cutoffs give the same coefficients: only a moving ramp costs the tangents.
    if (designedForRate && highPassHz == designedHighPassHz && lowPassHz == designedLowPassHz)
        return;

    design (highPassHz, inputHighPass, true);
    design (lowPassHz, inputLowPass, false);
    designedHighPassHz = highPassHz;
    designedLowPassHz = lowPassHz;
    designedForRate = true;
}

void RetroVerb::updateDamping() noexcept
{
    const auto p = std::exp (-2.0 * (double) juce::MathConstants<float>::pi * (double) dampingFrequency);
    for (auto& d : damping)
    {
        d.feed = flush ((float) (1.0 - p));
        d.pole = flush ((float) p);
    }
}

void RetroVerb::process (float* left, float* right, int numSamples) noexcept
{
    // The damping corner is a constant of the sound; its coefficients are the same on
    // every sample, so they are worked out once per block.
    dampingFrequency = 0.8f;
    updateDamping();

    // The eight lines run side by side on local copies of their states, handed back
    // after the block: plain arrays the compiler can keep in vector registers, which
    // the stores into the delay buffers could otherwise alias.
    std::array<const tessolin::LFO*, 8> lfo;
    std::array<uint32_t, 8> lfoPhase, lfoStep;
    std::array<float*, 8> data;
    std::array<int, 8> length, writeIndex;
    std::array<float, 8> rate, smoothed, delaySamples, readPosition, target, apCoefficient, apState,
                         feed, pole, r;
    std::array<int, 8> first;
    for (size_t k = 0; k < 8; ++k)
    {
        lfo[k] = lfos[k].get();
        lfoPhase[k] = lfo[k]->getPhase();
        lfoStep[k] = lfo[k]->getIncrement();
        auto& line = lines[k];
        data[k] = line.buffer.data();
        length[k] = line.length;
        writeIndex[k] = line.writeIndex;
        rate[k] = line.sampleRate;
        smoothed[k] = line.smoothedDelay;
        delaySamples[k] = line.delaySamples;
        readPosition[k] = line.readPosition;
        target[k] = line.targetDelay;
        first[k] = line.firstRun ? 1 : 0;
        apCoefficient[k] = allpasses[k].coefficient;
        apState[k] = allpasses[k].state;
        feed[k] = damping[k].feed;
        pole[k] = damping[k].pole;
        r[k] = damping[k].state;
    }

    for (int n = 0; n < numSamples; ++n)
    {
        const auto highPassHz = highPassCutoffRamp.getNextValue();
        const auto lowPassHz = lowPassCutoffRamp.getNextValue();
        updateInputFilters (highPassHz, lowPassHz);

        const auto x = inputLowPass.process (left[n]);
        const auto u = processUnit (preDelay, x, preDelay.targetDelay);
        const auto a = inputHighPass.process (u);

        auto g = feedbackRamp.getNextValue();
        if (jumpNext)
            g = feedbackValue;

        // Each line's contribution counts four times less than the next one's.
        auto s = 0.0f;
        for (auto value : r)
            s = (s + value) * 0.25f;
        const auto m = (a + s) * 0.5f;

        std::array<float, 8> w, fraction;
        std::array<int, 8> i0, i1;
        for (size_t k = 0; k < 8; ++k)
        {
            const auto v = lfo[k]->valueAt (lfoPhase[k]);
            lfoPhase[k] += lfoStep[k];
            target[k] = (float) std::abs ((double) v * modulationDepth * lineSettings[k].depthSeconds
                                          + lineSettings[k].delaySeconds * lineLengthScale);
        }

        for (size_t k = 0; k < 8; ++k)
        {
            const auto xk = (m - r[k]) * g;
            const auto c = flush (apCoefficient[k]);
            apCoefficient[k] = c;
            const auto wRaw = apState[k] - c * xk;
            apState[k] = flush (c * wRaw + xk);
            w[k] = flush (wRaw);

            // The delay unit's glide and read position, as DelayUnit::process has them.
            smoothed[k] = first[k] != 0 ? target[k] : smoothed[k] - (smoothed[k] - target[k]) * 0.001f;
            const auto d = smoothed[k] * rate[k];
            delaySamples[k] = (d < 0.0f) | (d >= longestDelaySamples) ? 0.0f : d;

            // After the first step a negative index lies below len, so the second never undoes it.
            const auto len = length[k];
            auto wi = writeIndex[k];
            wi = wi < 0 ? wi + len : wi;
            wi = wi >= len ? wi - len : wi;
            writeIndex[k] = wi;

            auto p = (float) wi - delaySamples[k];
            p = p < 0.0f ? p + (float) len : p;
            p = p >= (float) len ? p - (float) len : p;
            readPosition[k] = p;
            const auto i = (int) p;
            i0[k] = i;
            i1[k] = i + 1 == len ? 0 : i + 1;
            fraction[k] = p - (float) i;
        }

        std::array<float, 8> o;
        for (size_t k = 0; k < 8; ++k)
        {
            data[k][writeIndex[k]] = w[k];
            o[k] = (1.0f - fraction[k]) * data[k][i0[k]] + fraction[k] * data[k][i1[k]];
            writeIndex[k] = writeIndex[k] + 1 >= length[k] ? 0 : writeIndex[k] + 1;
        }

        for (size_t k = 0; k < 8; ++k)
            r[k] = flush (feed[k] * o[k] - pole[k] * r[k]);

        const auto w1 = wetRamp.getNextValue();
        const auto w2 = wetRamp.getNextValue();
        left[n] = (1.0f - w1) * left[n] + w2 * (r[0] + r[2] + r[4] + r[6]);

        if (right != nullptr)
        {
            const auto w3 = wetRamp.getNextValue();
            const auto w4 = wetRamp.getNextValue();
            right[n] = (1.0f - w3) * right[n] + w4 * (r[1] + r[3] + r[5] + r[7]);
        }
    }

    for (size_t k = 0; k < 8; ++k)
    {
        lfos[k]->advancePhase (lfoStep[k] * (uint32_t) std::max (0, numSamples));
        auto& line = lines[k];
        line.writeIndex = writeIndex[k];
        line.smoothedDelay = smoothed[k];
        line.delaySamples = delaySamples[k];
        line.readPosition = readPosition[k];
        line.targetDelay = target[k];
        allpasses[k] = { apCoefficient[k], apState[k] };
        damping[k].state = r[k];
    }

    jumpNext = false;
    preDelay.firstRun = false;
    for (auto& line : lines)
        line.firstRun = false;
}

} // namespace kelo
