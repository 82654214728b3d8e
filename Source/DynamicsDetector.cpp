#include "DynamicsDetector.h"
#include "kelo/dsp/LevelMath.h"

float DynamicsDetector::coefficient (double rate, float seconds) noexcept
{
    const float product = (float) rate * seconds;
    if (! (product > 0.0f))
        return 1.0f;
    return 1.0f - std::exp (-1.0f / product);
}

void DynamicsDetector::setAttack (float seconds) noexcept
{
    attackTime = seconds;
    attackCoefficient = coefficient (sampleRate, seconds);
}

void DynamicsDetector::setRelease (float seconds) noexcept
{
    releaseTime = seconds;
    releaseCoefficient = coefficient (sampleRate, seconds);
}

std::int32_t DynamicsDetector::computeChanges (const float* input, float* changes, int numSamples) const noexcept
{
    // 20 log10 (x) = (20 log10 2) log2 (x).
    constexpr float dbPerOctave = 6.02059991f;
    const float t = threshold, h = halfKnee, s = slope, floor = envelopeFloor;
    const float kneeScale = kneeWidth > 0.0f ? s * 0.5f / kneeWidth : 0.0f;

    // Written branch-free so that it vectorises; any non-zero change sets a bit.
    std::int32_t anyChange = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        const float a = std::abs (input[i]);
        // A non-finite sample counts as silence; beyond +40 dBFS nothing is audio any more.
        const float x = LevelMath::select (a <= std::numeric_limits<float>::max(), LevelMath::select (a < maxLevel, a, maxLevel), 0.0f);
        const float d = dbPerOctave * LevelMath::log2 (x) - t;
        const float knee = LevelMath::select (d > -h, kneeScale * (d + h) * (d + h), 0.0f);
        const float change = LevelMath::select (d > h, s * d, knee);
        const float bounded = LevelMath::select (change < floor, floor, change);
        changes[i] = bounded;
        anyChange |= LevelMath::toBits (bounded) & 0x7fffffff;
    }
    return anyChange;
}

bool DynamicsDetector::isBelowCurve (float peak) noexcept
{
    // A change needs a level whose d exceeds -h. Levels below the one of d = -h - 0.002 dB
    // never get there: the error of log2 (below 3e-5 dB) and the rounding of d are far
    // smaller. A NaN peak fails, as does a floor above 0, which makes a change of 0 one.
    if (threshold != thresholdOfStart || halfKnee != kneeOfStart)
    {
        thresholdOfStart = threshold;
        kneeOfStart = halfKnee;
        constexpr double dbPerOctave = 6.02059991;
        curveStart = (float) std::exp2 (((double) threshold - (double) halfKnee - 0.002) / dbPerOctave);
    }
    return peak < curveStart && ! (envelopeFloor > 0.0f);
}

float DynamicsDetector::makeupFactor() noexcept
{
    if (makeupGain != makeupOfFactor)
    {
        makeupOfFactor = makeupGain;
        factorOfMakeup = std::pow (10.0f, makeupGain * 0.05f);
    }
    return factorOfMakeup;
}

void DynamicsDetector::process (const float* input, float* gains, int numSamples) noexcept
{
    process (input, gains, numSamples, std::numeric_limits<float>::infinity(), true);
}

bool DynamicsDetector::process (const float* input, float* gains, int numSamples, float peak, bool wantGains) noexcept
{
    if (numSamples <= 0)
        return false;

    // One bad sample must not poison the envelope for ever.
    if (! std::isfinite (envelope))
        envelope = 0.0f;
    envelope = juce::jmax (envelope, envelopeFloor);

    const bool belowCurve = isBelowCurve (peak);
    const bool anyChange = ! belowCurve && computeChanges (input, gains, numSamples) != 0;

    if (! anyChange && envelope == 0.0f)
    {
        // Nothing to do and nothing to recover from: the make-up gain alone.
        juce::FloatVectorOperations::fill (gains, makeupFactor(), numSamples);
        return true;
    }

    // 10^(v / 20) = 2^(v log2 (10) / 20).
    constexpr float log2Of10 = 3.32192809f;
    const float m = makeupGain;
    float env = envelope;

    if (! anyChange && env < 0.0f)
    {
        // Pure release towards 0: env + (0 - env) k is env - env k, bit for bit. Once a step
        // leaves the envelope where it is (its change rounds or flushes to zero) every step
        // does, and the whole block has the one gain.
        const float k = releaseCoefficient;
        if (env - env * k == env)
        {
            juce::FloatVectorOperations::fill (gains, LevelMath::exp2 ((m + env) * 0.05f * log2Of10), numSamples);
            return true;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            env -= env * k;
            gains[i] = env;
        }
    }
    else
    {
        // The curve was not computed below it: every change is 0.
        if (belowCurve)
            juce::FloatVectorOperations::clear (gains, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            const float delta = gains[i] - env;
            env += delta * (delta < 0.0f ? attackCoefficient : releaseCoefficient);
            gains[i] = env;
        }
    }
    envelope = env;

    if (wantGains)
        for (int i = 0; i < numSamples; ++i)
            gains[i] = LevelMath::exp2 ((m + gains[i]) * 0.05f * log2Of10);
    return false;
}
