#include "VintageChorusEngine.h"
#include "ValueGuards.h"
#include "kelo/dsp/RampSteps.h"

namespace
{
constexpr float voiceRates[] = { 0.5f, 0.5f, 0.83f, 0.83f };
constexpr float voiceStarts[] = { 1.0f, -1.0f, -1.0f, 1.0f };
} // namespace

//==============================================================================
void VintageChorusEngine::Voice::create (float newSampleRate, float rateHz, float startValue)
{
    sampleRate = newSampleRate;
    // Twice the 7 ms base delay; never so short that the largest delay would leave it.
    size = juce::jmax (16, 2 * (int) (sampleRate * 7.0f * 0.001f));
    buffer.assign ((size_t) size, 0.0f);
    writePosition = size - 1;
    output = 0.0f;
    baseDelay = 7.0f;
    maxDelay = (float) (size - 2);
    lfoRate = rateHz;
    lfoValue = startValue;
    lfoStep = 4.0f * rateHz / sampleRate;
    lfoDirection = 1.0f;
    interpolatorState = 0.0f;
    lowPassState = 0.0f;
}

void VintageChorusEngine::Voice::clearLine() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    output = 0.0f;
    writePosition = size - 1;
}

//==============================================================================
VintageChorusEngine::VintageChorusEngine()
{
    for (size_t v = 0; v < voices.size(); ++v)
        voices[v].create (44100.0f, voiceRates[v], voiceStarts[v]);
}

void VintageChorusEngine::prepare (double sampleRate)
{
    // A rate that is not usable would size the lines to nothing.
    const auto s = std::isfinite (sampleRate) && sampleRate > 0.0 ? (float) sampleRate : 44100.0f;

    for (size_t v = 0; v < voices.size(); ++v)
        voices[v].create (s, voiceRates[v], voiceStarts[v]);

    const auto n = (int) std::floor ((double) s * 0.12);
    for (auto* ramp : { &mixRamp, &widthRamp, &depthRamp })
        ramp->reset (n);
    mixRamp.reset (kelo::rampSteps (s, 0.12f));

    voices[0].lfoStep = voices[1].lfoStep = 3.744f / s;
    voices[2].lfoStep = voices[3].lfoStep = 2.44f / s;
    // A new start holds nothing from before it, a NaN least of all.
    clear();
}

void VintageChorusEngine::reset() noexcept
{
    // Only the lines: what follows them decays from where it was within milliseconds.
    for (auto& voice : voices)
        voice.clearLine();
}

void VintageChorusEngine::clear() noexcept
{
    reset();
    for (auto& voice : voices)
        voice.interpolatorState = voice.lowPassState = 0.0f;
    for (auto* stage : { &afterVoice, &afterSum, &beforeLowPass })
        stage->fill ({});
    lowPassState.fill (0.0f);
}

void VintageChorusEngine::setRate (float hz) noexcept
{
    voices[0].lfoStep = hz * 4.0f / voices[0].sampleRate;
    voices[1].lfoStep = hz * 4.0f / voices[1].sampleRate;
    voices[2].lfoStep = hz * 1.2f * 4.0f / voices[2].sampleRate;
    voices[3].lfoStep = hz * 1.2f * 4.0f / voices[3].sampleRate;
}

void VintageChorusEngine::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    mixRamp.setTargetValue (mix);
    if (! (mixRamp.getNextValue() > 0.0f))
        return;

    // Setters only run between blocks, so one look per block sees every change.
    if (! juce::approximatelyEqual (depth, depthRamp.getTargetValue()))
        depthRamp.setTargetValue (depth);

    widthRamp.setTargetValue (width);

    const auto c0 = std::pow (lowPassSetting[0] * 0.98f, 4.0f);
    const auto c1 = std::pow (lowPassSetting[1] * 0.98f, 4.0f);

    // The four voices step side by side, one vector lane each (GCC/Clang vector types,
    // plain scalar code where the target has no vector unit); only the reads are per
    // voice. The lanes are locals for the block, out of reach of the stores into the
    // block. Voices are made and cleared together, so they share size and write position.
    typedef float Lanes __attribute__ ((vector_size (16)));
    typedef int IntLanes __attribute__ ((vector_size (16)));
    constexpr int lanes = 4;
    const auto size = voices[0].size;
    auto w = voices[0].writePosition;
    float* data[lanes];
    Lanes value {}, step {}, direction {}, interpolator {}, low {}, base {}, delayScale {}, maxDelay {};
    for (int v = 0; v < lanes; ++v)
    {
        const auto& voice = voices[(size_t) v];
        data[v] = voices[(size_t) v].buffer.data();
        value[v] = voice.lfoValue;
        step[v] = voice.lfoStep;
        direction[v] = voice.lfoDirection;
        interpolator[v] = voice.interpolatorState;
        low[v] = voice.lowPassState;
        base[v] = voice.baseDelay;
        delayScale[v] = voice.sampleRate;
        maxDelay[v] = voice.maxDelay;
    }
    const Lanes one = { 1.0f, 1.0f, 1.0f, 1.0f }, zero = {};

    auto voiceL = afterVoice[0], voiceR = afterVoice[1], sumL = afterSum[0], sumR = afterSum[1];
    auto toneL = beforeLowPass[0], toneR = beforeLowPass[1];
    auto lowL = lowPassState[0], lowR = lowPassState[1];
    auto depthNow = depthRamp, mixNow = mixRamp, widthNow = widthRamp;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto inL = left[i], inR = right[i];
        const Lanes in = { inL, inR, inL, inR };

        // A triangle between -1 and 1.
        direction = value >= one ? -one : (value <= -one ? one : direction);
        value += direction * step;

        // 0.7 .. 4.9 ms; held inside the line for a rate too low to fill it.
        auto d = (value * 0.3f + 0.4f) * base * delayScale * 0.001f;
        d = d < zero ? zero : d;
        d = d > maxDelay ? maxDelay : d;
        const auto whole = __builtin_convertvector (d, IntLanes);
        const auto eta = one - (d - __builtin_convertvector (whole, Lanes));

        Lanes newer {}, older {};
        for (int v = 0; v < lanes; ++v)
        {
            auto r = w - whole[v];
            r += r < 0 ? size : 0;
            auto r1 = r - 1;
            r1 += r1 < 0 ? size : 0;
            newer[v] = data[v][r];
            older[v] = data[v][r1];
            data[v][w] = in[v];
        }

        // Allpass interpolation, then the voice's own low-pass.
        const auto y = eta * newer + older - eta * interpolator;
        interpolator = y;
        low = 0.24872541f * y + 0.7512746f * low;
        const auto out = low;
        if (++w == size)
            w = 0;

        const auto g = depthNow.getNextValue();
        const auto a = voiceL.process (out[0], 0.99896f);
        const auto b = voiceR.process (out[1], 0.99896f);
        const auto sL = sumL.process (a + out[2] * g, 0.99896f);
        const auto sR = sumR.process (b + out[3] * g, 0.99896f);

        const auto tL = toneL.process (sL, 0.995f);
        const auto tR = toneR.process (sR, 0.995f);
        const auto wL = (1.0f - c0) * tL + c0 * lowL;
        const auto wR = (1.0f - c1) * tR + c1 * lowR;
        lowL = wL;
        lowR = wR;

        const auto h = mixNow.getNextValue();
        const auto l = (1.0f - h) * inL + h * wL;
        const auto r = (1.0f - h) * inR + h * wR;

        // The width stage acts on the whole output, dry part included.
        const auto k = widthNow.getNextValue();
        const auto m = (l + r) * 0.5f;
        const auto side = (l - r) * 0.5f * k;
        left[i] = m + 2.0f * side;
        right[i] = m - 2.0f * side;
    }

    for (int v = 0; v < lanes; ++v)
    {
        auto& voice = voices[(size_t) v];
        voice.writePosition = w;
        voice.lfoValue = value[v];
        voice.lfoDirection = direction[v];
        voice.interpolatorState = interpolator[v];
        voice.lowPassState = voice.output = low[v];
    }
    afterVoice = { voiceL, voiceR };
    afterSum = { sumL, sumR };
    beforeLowPass = { toneL, toneR };
    lowPassState = { lowL, lowR };
    depthRamp = depthNow;
    mixRamp = mixNow;
    widthRamp = widthNow;

    flushTinyStates();
}

void VintageChorusEngine::flushTinyStates() noexcept
{
    for (auto& voice : voices)
    {
        ValueGuards::flushTiny (voice.interpolatorState);
        ValueGuards::flushTiny (voice.lowPassState);
        voice.output = voice.lowPassState;
    }

    for (auto* blockers : { &afterVoice, &afterSum, &beforeLowPass })
        for (auto& blocker : *blockers)
        {
            ValueGuards::flushTiny (blocker.previousInput);
            ValueGuards::flushTiny (blocker.previousOutput);
        }

    for (auto& state : lowPassState)
        ValueGuards::flushTiny (state);
}
