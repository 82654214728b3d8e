#include "SafetyLimiter.h"
#include "kelo/dsp/LevelMath.h"

void detectStereoLinked (DynamicsDetector& detector, const float* a, const float* b,
                         juce::AudioBuffer<float>& work, int numSamples) noexcept
{
    auto* level = work.getWritePointer (0);
    auto* gains = work.getWritePointer (1);
    for (int i = 0; i < numSamples; ++i)
        level[i] = juce::jmax (std::abs (a[i]), std::abs (b[i]));
    detector.process (level, gains, numSamples);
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

    const int n = juce::jmin (buffer.getNumSamples(), workBuffer.getNumSamples());
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    detectStereoLinked (detector, left, right, workBuffer, n);
    const auto* g = workBuffer.getReadPointer (1);

    // The levels are spent: channel 0 takes the switch ramp, so the loop below vectorises.
    auto* ramp = workBuffer.getWritePointer (0);
    if (onOffRamp.isSmoothing())
        for (int i = 0; i < n; ++i)
            ramp[i] = onOffRamp.getNextValue();
    else
        juce::FloatVectorOperations::fill (ramp, onOffRamp.getTargetValue(), n);

    for (int i = 0; i < n; ++i)
    {
        const float r = ramp[i];
        // Non-finite samples leave as silence: nothing non-finite reaches the host.
        const float l = LevelMath::select (std::abs (left[i]) <= std::numeric_limits<float>::max(), left[i], 0.0f);
        const float rr = LevelMath::select (std::abs (right[i]) <= std::numeric_limits<float>::max(), right[i], 0.0f);
        left[i] = r * 0.828f * LevelMath::tanh (g[i] * l) + (1.0f - r) * l;
        right[i] = r * 0.828f * LevelMath::tanh (g[i] * rr) + (1.0f - r) * rr;
    }
}
