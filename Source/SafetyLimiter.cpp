#include "SafetyLimiter.h"
#include "kelo/dsp/LevelMath.h"

float linkedLevels (const float* a, const float* b, float* level, int numSamples) noexcept
{
    // Magnitudes order as their bits do, and a NaN's bits lie above every finite one's.
    std::int32_t peakBits = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        level[i] = juce::jmax (std::abs (a[i]), std::abs (b[i]));
        const auto bits = LevelMath::toBits (level[i]);
        peakBits = bits > peakBits ? bits : peakBits;
    }
    return LevelMath::fromBits (peakBits);
}

bool detectStereoLinked (DynamicsDetector& detector, const float* a, const float* b,
                         juce::AudioBuffer<float>& work, int numSamples, bool wantGains) noexcept
{
    auto* level = work.getWritePointer (0);
    auto* gains = work.getWritePointer (1);
    const auto peak = linkedLevels (a, b, level, numSamples);
    return detector.process (level, gains, numSamples, peak, wantGains);
}

void SafetyLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    onOffRamp.reset ((int) std::floor (spec.sampleRate * 0.12f));
    detector.sampleRate = spec.sampleRate;

    const auto size = (int) spec.maximumBlockSize;
    if (workBuffer.getNumChannels() != 2 || workBuffer.getNumSamples() != size)
        workBuffer.setSize (2, size);

    detector.threshold = -3.0f;
    detector.setKnee (0.01f);
    detector.makeupGain = 2.0f;
    detector.slope = -1.0f;
    detector.setAttack (0.0001f);
    detector.setRelease (3.0f);
    // At most the reduction a full-scale signal asks for: hotter input is left to the
    // tanh, which holds the ceiling, so any burst releases within the 3 s a full-scale
    // overload takes instead of the 3 ln (depth) s an unbounded envelope would need.
    detector.envelopeFloor = -3.0f;
    // A new start holds no reduction from before it.
    detector.envelope = 0.0f;
}

void SafetyLimiter::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    onOffRamp.setTargetValue (onTarget);
    const bool moving = onOffRamp.isSmoothing();
    const float r = onOffRamp.getTargetValue();

    const int n = juce::jmin (buffer.getNumSamples(), workBuffer.getNumSamples());
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    auto* level = workBuffer.getWritePointer (0);
    auto* g = workBuffer.getWritePointer (1);
    const auto peak = linkedLevels (left, right, level, n);
    // Switched off, the gains are never used; the envelope still follows for the next switch on.
    const bool sameGain = detector.process (level, g, n, peak, moving || r != 0.0f);

    // Non-finite samples leave as silence: nothing non-finite reaches the host.
    auto finite = [] (float x) { return LevelMath::select (std::abs (x) <= std::numeric_limits<float>::max(), x, 0.0f); };

    if (! moving && r == 0.0f)
    {
        // Off: 0 x 0.828 x tanh (g x) + 1 x x is x, a zero included (tanh keeps its sign, g > 0).
        for (int i = 0; i < n; ++i)
        {
            left[i] = finite (left[i]);
            right[i] = finite (right[i]);
        }
        return;
    }

    if (! moving && r == 1.0f)
    {
        // On: (1 - 1) x x adds a zero of x's sign to 0.828 tanh (g x), which has that sign.
        // Where no g x of the block reaches 0.5, tanh takes its series branch only.
        std::int32_t maxGainBits = LevelMath::toBits (g[0]);
        if (! sameGain)
            for (int i = 0; i < n; ++i)
            {
                const auto bits = LevelMath::toBits (g[i]);
                maxGainBits = bits > maxGainBits ? bits : maxGainBits;
            }

        if (LevelMath::fromBits (maxGainBits) * peak < 0.5f)
            for (int i = 0; i < n; ++i)
            {
                left[i] = 0.828f * LevelMath::tanhBelowHalf (g[i] * finite (left[i]));
                right[i] = 0.828f * LevelMath::tanhBelowHalf (g[i] * finite (right[i]));
            }
        else
            for (int i = 0; i < n; ++i)
            {
                left[i] = 0.828f * LevelMath::tanh (g[i] * finite (left[i]));
                right[i] = 0.828f * LevelMath::tanh (g[i] * finite (right[i]));
            }
        return;
    }

    // The levels are spent: channel 0 takes the switch ramp, so the loop below vectorises.
    auto* ramp = level;
    if (moving)
        for (int i = 0; i < n; ++i)
            ramp[i] = onOffRamp.getNextValue();
    else
        juce::FloatVectorOperations::fill (ramp, r, n);

    for (int i = 0; i < n; ++i)
    {
        const float w = ramp[i];
        const float l = finite (left[i]);
        const float rr = finite (right[i]);
        left[i] = w * 0.828f * LevelMath::tanh (g[i] * l) + (1.0f - w) * l;
        right[i] = w * 0.828f * LevelMath::tanh (g[i] * rr) + (1.0f - w) * rr;
    }
}
