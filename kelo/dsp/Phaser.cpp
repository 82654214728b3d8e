#include "kelo/dsp/Phaser.h"
#include "kelo/dsp/PhaseAndTempo.h"
#include "kelo/dsp/RampSteps.h"

namespace kelo
{

namespace
{
// A loop gain of exactly 1 turns the allpass chain into an integrator at DC (every
// stage passes DC unchanged), so any offset would grow without bound. Holding the
// magnitude just below 1 keeps the loop stable and leaves every setting up to 99 %
// untouched.
constexpr float maxFeedbackMagnitude = 0.99f;

constexpr float lowestCutoff = 20.0f;
constexpr float highestCutoff = 20000.0f;
} // namespace

Phaser::Phaser()
{
    setCutoff (440.0f);
}

void Phaser::setCutoff (float hz) noexcept
{
    cutoff = hz;
    const auto g = (float) std::tan (juce::MathConstants<double>::pi * (double) hz / sampleRate);
    stageGain = g / (1.0f + g);
}

void Phaser::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    numChannels = (int) spec.numChannels;

    stageStates.assign ((size_t) numChannels, {});
    setCutoff (cutoff);

    feedbackState.assign ((size_t) numChannels, 0.0f);
    reset();

    // Straight after prepare the mix settles within 1 ms, so the first parameter
    // values the owner sends are in place almost at once.
    mixRamp.reset (rampSteps (sampleRate, 0.001));
}

void Phaser::reset() noexcept
{
    std::fill (feedbackState.begin(), feedbackState.end(), 0.0f);
    for (auto& states : stageStates)
        states.fill (0.0f);

    phase = 0.0;
    feedbackRamp.reset (rampSteps (sampleRate, 0.015f));
    mixRamp.reset (rampSteps (sampleRate, 0.015f));
    // The depth ramp moves on update samples only: a quarter of the steps spans 15 ms.
    depthRamp.reset (rampSteps (sampleRate * 0.25, 0.015f));
    updateCounter = 3;
}

void Phaser::setRate (double hz) noexcept
{
    if (hz > 0.0)
    {
        lfoOn = true;
        rate = hz;
        phaseIncrement = hz / (sampleRate * 0.25);
    }
    else
    {
        lfoOn = false;
    }
}

void Phaser::setPhase (double newPhase) noexcept { wrapPhase (newPhase, phase); }
void Phaser::setDepth (float newDepth) noexcept { depthRamp.setTargetValue (newDepth); }
void Phaser::setFeedback (float newFeedback) noexcept { feedbackRamp.setTargetValue (newFeedback); }
void Phaser::setMix (float newMix) noexcept { mixRamp.setTargetValue (newMix); }

void Phaser::updateSweep() noexcept
{
    const auto b = depthRamp.getNextValue();
    const auto p = phase;
    wrapPhase (phase + phaseIncrement, phase);

    float v;
    if (lfoOn)
    {
        const auto low = centre - b;
        const auto high = centre + b;
        v = juce::jlimit (0.0f, 1.0f, (std::sin ((float) p * 6.2831855f) * 0.5f + 0.5f) * (high - low) + low);
    }
    else
    {
        v = 2.0f * b;
    }

    const auto fMax = std::min ((float) sampleRate * 0.49f, highestCutoff);
    const auto logLow = std::log10 (lowestCutoff);
    const auto f = std::pow (10.0f, (std::log10 (fMax) - logLow) * v + logLow);

    setCutoff (f);
}

void Phaser::process (float* const* channels, int startSample, int numSamples) noexcept
{
    for (int n = startSample; n < startSample + numSamples; ++n)
    {
        if (updateCounter == 3)
        {
            updateCounter = 0;
            updateSweep();
        }
        else
        {
            ++updateCounter;
        }

        const auto g = juce::jlimit (-maxFeedbackMagnitude, maxFeedbackMagnitude, feedbackRamp.getNextValue());
        wet = mixRamp.getNextValue();
        dry = 1.0f - wet;

        for (int c = 0; c < numChannels; ++c)
        {
            const auto x = channels[c][n];
            auto u = x - feedbackState[(size_t) c];

            for (auto& s : stageStates[(size_t) c])
            {
                const auto v = stageGain * (u - s);
                const auto y = v + s;
                s = y + v;
                u = 2.0f * y - u;
            }

            feedbackState[(size_t) c] = u * g;
            channels[c][n] = x * dry + u * wet;
        }
    }

    // With feedback near 1 a low corner rings for minutes; states far below hearing are
    // zeroed once per block so the tail ends in zeros rather than denormals.
    for (auto& states : stageStates)
        for (auto& s : states)
            juce::dsp::util::snapToZero (s);
    for (auto& state : feedbackState)
        juce::dsp::util::snapToZero (state);
}

} // namespace kelo
