#include "kelo/dsp/RetroVerb.h"

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define KELO_RETROVERB_SSE2 1
#endif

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

// 4^k: line k's weight in the scaled sum of the lines.
constexpr float lineWeights[8] = { 1.0f, 4.0f, 16.0f, 64.0f, 256.0f, 1024.0f, 4096.0f, 16384.0f };

inline float flush (float x) noexcept { return std::abs (x) < flushThreshold ? 0.0f : x; }
} // namespace

//==============================================================================
void RetroVerb::DelayUnit::prepare (float newSampleRate, int)
{
    sampleRate = newSampleRate;
    length = (int) (newSampleRate * bufferSeconds);
    delaySamples = (float) length;

    if (bufferWanted)
        allocate();

    writeIndex = 0;
    writeSlot = 0;
    smoothedDelay = bufferSeconds;
    firstRun = true;
}

void RetroVerb::DelayUnit::allocate()
{
    bufferWanted = true;
    buffer.assign ((size_t) ringSlots, 0.0f);
}

void RetroVerb::DelayUnit::release()
{
    bufferWanted = false;
    std::vector<float>().swap (buffer);
}

void RetroVerb::DelayUnit::clearReadable() noexcept
{
    if (length <= 0 || (int) buffer.size() != ringSlots)
        return;

    // A read lies less than longestDelaySamples behind the sample just written, and the
    // interpolation takes one more; everything older is overwritten before it is read.
    const auto span = std::min (length, (int) longestDelaySamples + 2);
    const auto end = (int) (writeSlot & ringMask);
    const auto start = end - span;
    auto* data = buffer.data();

    if (start >= 0)
        std::fill (data + start, data + end, 0.0f);
    else
    {
        std::fill (data, data + end, 0.0f);
        std::fill (data + ringSlots + start, data + ringSlots, 0.0f);
    }
}

namespace
{
/** The slot of the ring that holds position `index` of the six seconds, for a write
    at position `written` into `slot`: the ring keeps the newest samples in the order
    they came, so a position lies as many slots back as it lies behind the write. */
forcedinline unsigned slotOf (unsigned slot, int written, int index, int length) noexcept
{
    auto back = written - index;
    back += back < 0 ? length : 0;
    return (slot - (unsigned) back) & RetroVerb::DelayUnit::ringMask;
}

/** DelayUnit::process, spelled out where the network runs its nine units on every sample;
    for a DelayUnit or a local copy of its fields with the buffer's pointer. */
template <typename Unit>
forcedinline float processUnit (Unit& unit, float input, float targetSeconds) noexcept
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
    constexpr auto ringMask = RetroVerb::DelayUnit::ringMask;
    const auto slot = unit.writeSlot & ringMask;
    unit.buffer[(size_t) slot] = input;

    // Wrap into [0, length): a position rounding up to length itself would read one
    // past the end of the buffer.
    unit.readPosition = (float) unit.writeIndex - unit.delaySamples;
    if (unit.readPosition < 0.0f)
        unit.readPosition += (float) unit.length;
    if (unit.readPosition >= (float) unit.length)
        unit.readPosition -= (float) unit.length;

    const auto i = (int) unit.readPosition;
    const auto f = unit.readPosition - (float) i;
    const auto first = slotOf (slot, unit.writeIndex, i, unit.length);
    const auto output = (1.0f - f) * unit.buffer[(size_t) first] + f * unit.buffer[(size_t) ((first + 1) & ringMask)];

    if (++unit.writeIndex >= unit.length)
        unit.writeIndex = 0;
    ++unit.writeSlot;

    return output;
}

#if KELO_RETROVERB_SSE2
/** Four ints of a lane table as the integer intrinsics take them; each load or
    store says whether the address must be aligned. */
inline const __m128i* intLanes (const void* p) noexcept { return static_cast<const __m128i*> (p); }
inline __m128i* intLanes (void* p) noexcept              { return static_cast<__m128i*> (p); }
#endif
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
        unit.writeSlot = 0;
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

void RetroVerb::allocate()
{
    preDelay.allocate();
    for (auto& line : lines)
        line.allocate();
}

void RetroVerb::release()
{
    preDelay.release();
    for (auto& line : lines)
        line.release();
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
    Lanes s;
    for (size_t k = 0; k < 8; ++k)
    {
        s.lfo[k] = lfos[k].get();
        s.lfoPhase[k] = s.lfo[k]->getPhase();
        s.lfoStep[k] = s.lfo[k]->getIncrement();
        auto& line = lines[k];
        s.data[k] = line.buffer.data();
        s.length[k] = line.length;
        s.writeIndex[k] = line.writeIndex;
        s.slot[k] = line.writeSlot;
        s.rate[k] = line.sampleRate;
        s.smoothed[k] = line.smoothedDelay;
        s.delaySamples[k] = line.delaySamples;
        s.readPosition[k] = line.readPosition;
        s.target[k] = line.targetDelay;
        s.first[k] = line.firstRun ? 1 : 0;
        s.apCoefficient[k] = allpasses[k].coefficient;
        s.apState[k] = allpasses[k].state;
        s.feed[k] = damping[k].feed;
        s.pole[k] = damping[k].pole;
        s.r[k] = damping[k].state;
    }

    for (int start = 0; start < numSamples; start += chunkLength)
        processChunk (s, left + start, right != nullptr ? right + start : nullptr, std::min (chunkLength, numSamples - start));

    for (size_t k = 0; k < 8; ++k)
    {
        lfos[k]->advancePhase (s.lfoStep[k] * (uint32_t) std::max (0, numSamples));
        auto& line = lines[k];
        line.writeIndex = s.writeIndex[k];
        line.writeSlot = s.slot[k];
        line.smoothedDelay = s.smoothed[k];
        line.delaySamples = s.delaySamples[k];
        line.readPosition = s.readPosition[k];
        line.targetDelay = s.target[k];
        allpasses[k] = { s.apCoefficient[k], s.apState[k] };
        damping[k].state = s.r[k];
    }

    jumpNext = false;
    preDelay.firstRun = false;
    for (auto& line : lines)
        line.firstRun = false;
}

void RetroVerb::processChunk (Lanes& lanes, float* left, float* right, int numSamples) noexcept
{
    // A local copy the compiler knows no store into the buffers reaches.
    auto s = lanes;

    // The input path and the ramps, one sample after another. A ramp at rest gives its
    // target on every step, so it is read once.
    float input[chunkLength], gain[chunkLength], wet[4][chunkLength];
    const auto filtersGlide = highPassCutoffRamp.isSmoothing() || lowPassCutoffRamp.isSmoothing();
    if (! filtersGlide)
        updateInputFilters (highPassCutoffRamp.getTargetValue(), lowPassCutoffRamp.getTargetValue());
    // Local copies of the filters and the pre-delay's fields, which the stores into the
    // pre-delay's buffer could otherwise alias, so their states stay in registers.
    struct
    {
        bool firstRun;
        float smoothedDelay, delaySamples, sampleRate, readPosition;
        int writeIndex, length;
        unsigned writeSlot;
        float* buffer;
    } unit { preDelay.firstRun, preDelay.smoothedDelay, preDelay.delaySamples, preDelay.sampleRate,
             preDelay.readPosition, preDelay.writeIndex, preDelay.length, preDelay.writeSlot, preDelay.buffer.data() };
    auto lowPass = inputLowPass, highPass = inputHighPass;
    for (int n = 0; n < numSamples; ++n)
    {
        if (filtersGlide)
        {
            const auto highPassHz = highPassCutoffRamp.getNextValue();
            const auto lowPassHz = lowPassCutoffRamp.getNextValue();
            updateInputFilters (highPassHz, lowPassHz);
            for (auto [from, to] : { std::pair { &inputLowPass, &lowPass }, std::pair { &inputHighPass, &highPass } })
            {
                // New coefficients, the running states.
                const auto s1 = to->s1, s2 = to->s2;
                *to = *from;
                to->s1 = s1;
                to->s2 = s2;
            }
        }

        const auto x = lowPass.process (left[n]);
        const auto u = processUnit (unit, x, preDelay.targetDelay);
        input[n] = highPass.process (u);
    }
    inputLowPass = lowPass;
    inputHighPass = highPass;
    preDelay.smoothedDelay = unit.smoothedDelay;
    preDelay.delaySamples = unit.delaySamples;
    preDelay.readPosition = unit.readPosition;
    preDelay.writeIndex = unit.writeIndex;
    preDelay.writeSlot = unit.writeSlot;

    if (feedbackRamp.isSmoothing())
        for (int n = 0; n < numSamples; ++n)
            gain[n] = feedbackRamp.getNextValue();
    else
        std::fill_n (gain, numSamples, feedbackRamp.getTargetValue());
    if (jumpNext)
        std::fill_n (gain, numSamples, feedbackValue);

    const auto wetSteps = right != nullptr ? 4 : 2;
    if (wetRamp.isSmoothing())
        for (int n = 0; n < numSamples; ++n)
            for (int j = 0; j < wetSteps; ++j)
                wet[j][n] = wetRamp.getNextValue();
    else
        for (int j = 0; j < wetSteps; ++j)
            std::fill_n (wet[j], numSamples, wetRamp.getTargetValue());

    // Every line's read position on every sample of the chunk: its LFO, its delay glide
    // and its write index, as DelayUnit::process has them.
    // Per sample and line: the position read (whole part) and the position written.
    alignas (16) int i0[chunkLength][8], written[chunkLength][8];
    alignas (16) float fraction[chunkLength][8];
    float shortest = longestDelaySamples;
    for (size_t k = 0; k < 8; ++k)
    {
        // After the first step a negative index lies below len, so the second never undoes it.
        const auto len = s.length[k];
        auto wi = s.writeIndex[k];
        wi = wi < 0 ? wi + len : wi;
        wi = wi >= len ? wi - len : wi;
        s.writeIndex[k] = wi;
    }

    // Without modulation every target is its line's centre: v x 0 is a zero of either
    // sign, which adding the centre leaves out exactly, so the LFOs need not be read.
    const auto modulated = modulationDepth != 0.0f;

   #if KELO_RETROVERB_SSE2
    // Both halves of the lanes in one loop, so their glides' dependency chains overlap.
    alignas (16) float table0[chunkLength][8], table1[chunkLength][8];
    for (size_t k = 0; modulated && k < 8; ++k)
    {
        const auto& lfo = *s.lfo[k];
        auto phase = s.lfoPhase[k];
        const auto step = s.lfoStep[k];
        for (int n = 0; n < numSamples; ++n, phase += step)
        {
            table0[n][k] = lfo.getTableValue ((int) (phase >> 24));
            table1[n][k] = lfo.getTableValue ((int) (phase >> 24) + 1);
        }
    }

    const auto depth = _mm_set1_pd ((double) modulationDepth);
    const auto signMask = _mm_set1_pd (-0.0);
    const auto longest = _mm_set1_ps (longestDelaySamples);
    const auto one = _mm_set1_epi32 (1);
    __m128i phase[2], step[2], len[2], lastIndex[2], at[2];
    __m128d depthLow[2], depthHigh[2], centreLow[2], centreHigh[2];
    __m128 first[2], rate[2], lenFloat[2], smoothed[2], target[2], d[2], p[2], least[2];
    for (int h = 0; h < 2; ++h)
    {
        const auto lane = (size_t) h * 4;
        auto setting = [lane] (size_t j) { return lineSettings[lane + j]; };
        phase[h] = _mm_loadu_si128 (intLanes (&s.lfoPhase[lane]));
        step[h] = _mm_loadu_si128 (intLanes (&s.lfoStep[lane]));
        depthLow[h] = _mm_set_pd (setting (1).depthSeconds, setting (0).depthSeconds);
        depthHigh[h] = _mm_set_pd (setting (3).depthSeconds, setting (2).depthSeconds);
        centreLow[h] = _mm_set_pd (setting (1).delaySeconds * lineLengthScale, setting (0).delaySeconds * lineLengthScale);
        centreHigh[h] = _mm_set_pd (setting (3).delaySeconds * lineLengthScale, setting (2).delaySeconds * lineLengthScale);
        first[h] = _mm_castsi128_ps (_mm_cmpgt_epi32 (_mm_loadu_si128 (intLanes (&s.first[lane])), _mm_setzero_si128()));
        rate[h] = _mm_loadu_ps (&s.rate[lane]);
        len[h] = _mm_loadu_si128 (intLanes (&s.length[lane]));
        lenFloat[h] = _mm_cvtepi32_ps (len[h]);
        lastIndex[h] = _mm_sub_epi32 (len[h], one);
        at[h] = _mm_loadu_si128 (intLanes (&s.writeIndex[lane]));
        smoothed[h] = _mm_loadu_ps (&s.smoothed[lane]);
        target[h] = _mm_loadu_ps (&s.target[lane]);
        d[h] = _mm_loadu_ps (&s.delaySamples[lane]);
        p[h] = _mm_loadu_ps (&s.readPosition[lane]);
        least[h] = longest;
    }

    // Unmodulated, with every glide at rest (a step that leaves it where it is, so it
    // stays there), the delays stand still over the chunk.
    auto steady = ! modulated;
    __m128 steadyDelay[2];
    for (int h = 0; h < 2; ++h)
    {
        const auto centre = _mm_movelh_ps (_mm_cvtpd_ps (_mm_andnot_pd (signMask, centreLow[h])), _mm_cvtpd_ps (_mm_andnot_pd (signMask, centreHigh[h])));
        const auto glided = _mm_sub_ps (smoothed[h], _mm_mul_ps (_mm_sub_ps (smoothed[h], centre), _mm_set1_ps (0.001f)));
        steady = steady && _mm_movemask_ps (_mm_andnot_ps (first[h], _mm_cmpeq_ps (glided, smoothed[h]))) == 0xf;
        const auto delay = _mm_mul_ps (smoothed[h], rate[h]);
        steadyDelay[h] = _mm_andnot_ps (_mm_or_ps (_mm_cmplt_ps (delay, _mm_setzero_ps()), _mm_cmpge_ps (delay, longest)), delay);
        if (! modulated)
            target[h] = centre;
    }

    for (int n = 0; n < numSamples; ++n)
        for (int h = 0; h < 2; ++h)
        {
            const auto lane = (size_t) h * 4;
            auto delay = steadyDelay[h];
            if (! steady)
            {
                if (modulated)
                {
                    const auto f = _mm_mul_ps (_mm_cvtepi32_ps (_mm_and_si128 (phase[h], _mm_set1_epi32 (0xffffff))), _mm_set1_ps (1.0f / 16777216.0f));
                    const auto v = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_set1_ps (1.0f), f), _mm_load_ps (&table0[n][lane])),
                                               _mm_mul_ps (f, _mm_load_ps (&table1[n][lane])));
                    phase[h] = _mm_add_epi32 (phase[h], step[h]);

                    const auto low = _mm_add_pd (_mm_mul_pd (_mm_mul_pd (_mm_cvtps_pd (v), depth), depthLow[h]), centreLow[h]);
                    const auto high = _mm_add_pd (_mm_mul_pd (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (v, v)), depth), depthHigh[h]), centreHigh[h]);
                    target[h] = _mm_movelh_ps (_mm_cvtpd_ps (_mm_andnot_pd (signMask, low)), _mm_cvtpd_ps (_mm_andnot_pd (signMask, high)));
                }
                else
                {
                    target[h] = _mm_movelh_ps (_mm_cvtpd_ps (_mm_andnot_pd (signMask, centreLow[h])), _mm_cvtpd_ps (_mm_andnot_pd (signMask, centreHigh[h])));
                }

                const auto glided = _mm_sub_ps (smoothed[h], _mm_mul_ps (_mm_sub_ps (smoothed[h], target[h]), _mm_set1_ps (0.001f)));
                smoothed[h] = _mm_or_ps (_mm_and_ps (first[h], target[h]), _mm_andnot_ps (first[h], glided));
                delay = _mm_mul_ps (smoothed[h], rate[h]);
                delay = _mm_andnot_ps (_mm_or_ps (_mm_cmplt_ps (delay, _mm_setzero_ps()), _mm_cmpge_ps (delay, longest)), delay);
            }
            d[h] = delay;
            least[h] = _mm_min_ps (least[h], delay);

            // Adding 0 where no wrap is due leaves the position as it is (it is never -0).
            auto position = _mm_sub_ps (_mm_cvtepi32_ps (at[h]), delay);
            position = _mm_add_ps (position, _mm_and_ps (_mm_cmplt_ps (position, _mm_setzero_ps()), lenFloat[h]));
            position = _mm_sub_ps (position, _mm_and_ps (_mm_cmpge_ps (position, lenFloat[h]), lenFloat[h]));
            p[h] = position;
            const auto i = _mm_cvttps_epi32 (position);
            _mm_store_si128 (intLanes (&i0[n][lane]), i);
            _mm_store_si128 (intLanes (&written[n][lane]), at[h]);
            _mm_store_ps (&fraction[n][lane], _mm_sub_ps (position, _mm_cvtepi32_ps (i)));

            at[h] = _mm_add_epi32 (at[h], one);
            at[h] = _mm_sub_epi32 (at[h], _mm_and_si128 (_mm_cmpgt_epi32 (at[h], lastIndex[h]), len[h]));
        }

    for (int h = 0; h < 2; ++h)
    {
        const auto lane = (size_t) h * 4;
        _mm_storeu_si128 (intLanes (&s.lfoPhase[lane]), phase[h]);
        _mm_storeu_si128 (intLanes (&s.writeIndex[lane]), at[h]);
        _mm_storeu_ps (&s.smoothed[lane], smoothed[h]);
        _mm_storeu_ps (&s.target[lane], target[h]);
        _mm_storeu_ps (&s.delaySamples[lane], d[h]);
        _mm_storeu_ps (&s.readPosition[lane], p[h]);
        alignas (16) float leastOfHalf[4];
        _mm_store_ps (leastOfHalf, least[h]);
        shortest = std::min ({ shortest, leastOfHalf[0], leastOfHalf[1], leastOfHalf[2], leastOfHalf[3] });
    }
    for (size_t k = 0; ! modulated && k < 8; ++k)
        s.lfoPhase[k] += s.lfoStep[k] * (uint32_t) numSamples;
   #else
    for (int n = 0; n < numSamples; ++n)
    {
        for (size_t k = 0; k < 8; ++k)
        {
            const auto v = modulated ? s.lfo[k]->valueAt (s.lfoPhase[k]) : 0.0f;
            s.lfoPhase[k] += s.lfoStep[k];
            s.target[k] = (float) std::abs ((double) v * modulationDepth * lineSettings[k].depthSeconds
                                            + lineSettings[k].delaySeconds * lineLengthScale);
        }

        for (size_t k = 0; k < 8; ++k)
        {
            s.smoothed[k] = s.first[k] != 0 ? s.target[k] : s.smoothed[k] - (s.smoothed[k] - s.target[k]) * 0.001f;
            const auto d = s.smoothed[k] * s.rate[k];
            s.delaySamples[k] = (d < 0.0f) | (d >= longestDelaySamples) ? 0.0f : d;
            shortest = std::min (shortest, s.delaySamples[k]);

            const auto len = s.length[k];
            const auto wi = s.writeIndex[k];
            auto p = (float) wi - s.delaySamples[k];
            p = p < 0.0f ? p + (float) len : p;
            p = p >= (float) len ? p - (float) len : p;
            s.readPosition[k] = p;
            const auto i = (int) p;
            i0[n][k] = i;
            written[n][k] = wi;
            fraction[n][k] = p - (float) i;
            s.writeIndex[k] = wi + 1 >= len ? 0 : wi + 1;
        }
    }
   #endif

    // Where every delay is longer than the chunk, each read reaches a sample written
    // before it, so the reads go first and the writes after; otherwise a sample's read
    // may reach its own write, and they alternate sample by sample.
    const auto readsFirst = shortest > (float) numSamples;
    alignas (16) float o[chunkLength][8];
    alignas (16) float w[chunkLength][8];
    auto readLines = [&] (int n)
    {
        for (size_t k = 0; k < 8; ++k)
        {
            const auto slot = slotOf (s.slot[k] + (unsigned) n, written[n][k], i0[n][k], s.length[k]);
            o[n][k] = (1.0f - fraction[n][k]) * s.data[k][slot] + fraction[n][k] * s.data[k][(slot + 1) & DelayUnit::ringMask];
        }
    };
    if (readsFirst)
        for (int n = 0; n < numSamples; ++n)
            readLines (n);

    alignas (16) auto r = s.r;
    alignas (16) auto apState = s.apState;
    alignas (16) auto apCoefficient = s.apCoefficient;
    for (int n = 0; n < numSamples; ++n)
    {
        // Each line's contribution counts four times less than the next one's: the sum
        // (sum + r[k]) x 1/4 over the lines, with the quarters taken out of the chain.
        // Scaling by powers of two commutes with rounding, so every partial sum is the
        // same one scaled by 4^(k+1) (the lines stay far from overflow and, flushed
        // below 1e-25, from the denormals), and the dependent steps are only adds.
        auto sum = 0.0f;
        for (size_t k = 0; k < 8; ++k)
            sum += r[k] * lineWeights[k];
        sum *= 1.0f / 65536.0f;
        const auto m = (input[n] + sum) * 0.5f;
        const auto g = gain[n];

       #if KELO_RETROVERB_SSE2
        const auto threshold = _mm_set1_ps (flushThreshold);
        const auto absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        auto flushed = [&] (__m128 x) { return _mm_and_ps (_mm_cmpnlt_ps (_mm_and_ps (x, absMask), threshold), x); };
        for (size_t lane = 0; lane < 8; lane += 4)
        {
            const auto xk = _mm_mul_ps (_mm_sub_ps (_mm_set1_ps (m), _mm_load_ps (&r[lane])), _mm_set1_ps (g));
            const auto c = flushed (_mm_load_ps (&apCoefficient[lane]));
            _mm_store_ps (&apCoefficient[lane], c);
            const auto wRaw = _mm_sub_ps (_mm_load_ps (&apState[lane]), _mm_mul_ps (c, xk));
            _mm_store_ps (&apState[lane], flushed (_mm_add_ps (_mm_mul_ps (c, wRaw), xk)));
            _mm_store_ps (&w[n][lane], flushed (wRaw));
        }
       #else
        for (size_t k = 0; k < 8; ++k)
        {
            const auto xk = (m - r[k]) * g;
            const auto c = flush (apCoefficient[k]);
            apCoefficient[k] = c;
            const auto wRaw = apState[k] - c * xk;
            apState[k] = flush (c * wRaw + xk);
            w[n][k] = flush (wRaw);
        }
       #endif

        if (! readsFirst)
        {
            for (size_t k = 0; k < 8; ++k)
                s.data[k][(s.slot[k] + (unsigned) n) & DelayUnit::ringMask] = w[n][k];
            readLines (n);
        }

       #if KELO_RETROVERB_SSE2
        for (size_t lane = 0; lane < 8; lane += 4)
            _mm_store_ps (&r[lane], flushed (_mm_sub_ps (_mm_mul_ps (_mm_loadu_ps (&s.feed[lane]), _mm_load_ps (&o[n][lane])),
                                                         _mm_mul_ps (_mm_loadu_ps (&s.pole[lane]), _mm_load_ps (&r[lane])))));
       #else
        for (size_t k = 0; k < 8; ++k)
            r[k] = flush (s.feed[k] * o[n][k] - s.pole[k] * r[k]);
       #endif

        left[n] = (1.0f - wet[0][n]) * left[n] + wet[1][n] * (r[0] + r[2] + r[4] + r[6]);
        if (right != nullptr)
            right[n] = (1.0f - wet[2][n]) * right[n] + wet[3][n] * (r[1] + r[3] + r[5] + r[7]);
    }
    s.r = r;
    s.apState = apState;
    s.apCoefficient = apCoefficient;

    if (readsFirst)
        for (size_t k = 0; k < 8; ++k)
        {
            // In two runs, split where the ring wraps.
            const auto start = (int) (s.slot[k] & DelayUnit::ringMask);
            const auto firstRun = std::min (numSamples, DelayUnit::ringSlots - start);
            auto* line = s.data[k];
            for (int n = 0; n < firstRun; ++n)
                line[start + n] = w[n][k];
            for (int n = firstRun; n < numSamples; ++n)
                line[n - firstRun] = w[n][k];
        }

    for (auto& slot : s.slot)
        slot += (unsigned) numSamples;
    lanes = s;
}

} // namespace kelo
