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

void VintageChorusEngine::Voice::clear() noexcept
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
}

void VintageChorusEngine::reset() noexcept
{
    for (auto& voice : voices)
        voice.clear();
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
    auto& [v1, v2, v3, v4] = voices;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = depthRamp.getNextValue();
        const auto inL = left[i], inR = right[i];

        const auto a = afterVoice[0].process (v1.process (inL), 0.99896f);
        const auto b = afterVoice[1].process (v2.process (inR), 0.99896f);
        const auto sL = afterSum[0].process (a + v3.process (inL) * g, 0.99896f);
        const auto sR = afterSum[1].process (b + v4.process (inR) * g, 0.99896f);

        const auto tL = beforeLowPass[0].process (sL, 0.995f);
        const auto tR = beforeLowPass[1].process (sR, 0.995f);
        const auto wL = (1.0f - c0) * tL + c0 * lowPassState[0];
        const auto wR = (1.0f - c1) * tR + c1 * lowPassState[1];
        lowPassState[0] = wL;
        lowPassState[1] = wR;

        const auto h = mixRamp.getNextValue();
        const auto l = (1.0f - h) * inL + h * wL;
        const auto r = (1.0f - h) * inR + h * wR;

        // The width stage acts on the whole output, dry part included.
        const auto w = widthRamp.getNextValue();
        const auto m = (l + r) * 0.5f;
        const auto side = (l - r) * 0.5f * w;
        left[i] = m + 2.0f * side;
        right[i] = m - 2.0f * side;
    }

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
