/*
 * Shapes blocks in place: process copies the dry input into the mixer, applies the optional first
 * filter pair and the drive gain, bends the signal with the chosen curve inside a resampler, then
 * applies compensation, the optional second filter pair and the dry/wet mix. Drive and curve are
 * coupled, because the compensation target is computed from both. prepare must run before process;
 * resetRamps is a separate call that gives the two gains their ramp length. Switching the
 * oversampling only raises a flag, which the next process turns into a reset.
 */
#include "kelo/dsp/Distortion.h"
#include "kelo/dsp/RampSteps.h"
#include <cmath>

namespace kelo
{

namespace
{
using OversamplingType = juce::dsp::Oversampling<float>;

// Two 2x half-band stages: the curves' harmonics fold back far less at 4x.
constexpr size_t oversamplingStages = 2;

template <typename Shape>
void shapeBlock (const juce::dsp::AudioBlock<float>& block, Shape&& shape) noexcept
{
    for (size_t c = 0; c < block.getNumChannels(); ++c)
    {
        auto* data = block.getChannelPointer (c);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            data[i] = shape (data[i]);
    }
}

/** Low-pass then high-pass, sample by sample on every channel. */
void filterPair (const juce::dsp::AudioBlock<float>& block, MultiChannelFilter& lowPass, MultiChannelFilter& highPass) noexcept
{
    for (size_t i = 0; i < block.getNumSamples(); ++i)
        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            auto& x = block.getChannelPointer (c)[i];
            x = highPass.processSample ((int) c, lowPass.processSample ((int) c, x));
        }
}

/** One ramp step per sample, shared by all channels. */
void applyRamp (const juce::dsp::AudioBlock<float>& block, juce::SmoothedValue<float>& ramp) noexcept
{
    // Samples form the outer loop because the ramp may advance only once per frame; with channels
    // outside, a stereo block would run it twice as fast and give each side different gains.
    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        const auto gain = ramp.getNextValue();
        for (size_t c = 0; c < block.getNumChannels(); ++c)
            block.getChannelPointer (c)[i] *= gain;
    }
}

// Input 0.9 gives a = 0.99, on the parabola: 5.445 - 2.45025 - 2.025 = 0.96975. Input 1 gives a =
// 1.1 and so exactly full level.
float softKneeClip (float x) noexcept
{
    // Linear up to 0.9, a parabola to full level at 1.1 with matching slopes at both joints.
    const auto a = 1.1f * x;
    if (a >= 1.1f)  return 1.0f;
    if (a <= -1.1f) return -1.0f;
    if (a > 0.9f)   return 5.5f * a - 2.5f * a * a - 2.025f;
    if (a < -0.9f)  return 2.5f * a * a + 5.5f * a + 2.025f;
    return a;
}
} // namespace

// The last flag leaves the oversampler's latency fractional, so the mixer's capacity is rounded
// up, plus one. The mixer is declared after the oversampler, whose latency can therefore be read
// here. passThrough has a factor of one, which lets process use the same calls with oversampling
// off.
Distortion::Distortion()
    : oversampler (2, oversamplingStages, OversamplingType::filterHalfBandPolyphaseIIR, true, false),
      passThrough (2),
      mixer ((int) std::ceil (oversampler.getLatencyInSamples()) + 1)
{
}

void Distortion::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    numChannels = (int) spec.numChannels;

    const FilterType types[] = { LowPass, HighPass, LowPass, HighPass };
    for (int i = 0; i < numToneFilters; ++i)
    {
        toneFilters[i].prepare (spec);
        toneFilters[i].setFilterType (types[i]);
    }

    oversampler.initProcessing (spec.maximumBlockSize);
    passThrough.initProcessing (spec.maximumBlockSize);

    mixer.prepare (spec);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);

    // Comes last, since it hands the oversampler's latency to the prepared mixer.
    reset();
}

void Distortion::reset() noexcept
{
    oversampler.reset();
    passThrough.reset();
    mixer.reset();
    mixer.setWetLatency (getLatency());
}

// Neither prepare nor reset calls this. Until it has run, both gains have ramps of no length, and
// a new drive jumps instead of gliding. It needs the sample rate from prepare.
void Distortion::resetRamps() noexcept
{
    for (auto& filter : toneFilters)
        filter.reset();

    // 0.1 s keeps drive moves free of zipper noise.
    const auto steps = rampSteps (sampleRate, 0.1f);
    driveGain.reset (steps);
    compensation.reset (steps);
}

float Distortion::getLatency() const noexcept
{
    return useOversampling ? oversampler.getLatencyInSamples() : 0.0f;
}

void Distortion::setDrive (float decibels) noexcept
{
    driveGain.setTargetValue (juce::Decibels::decibelsToGain (decibels));

    const auto limited = juce::jmin (decibels, 20.0f);
    float c;

    // At 20 dB and a factor of 0.5 this gives -10 dB, about 0.316; the line below scales it by
    // 0.625 to a target near 0.198. The factor is read only here, so a new one takes effect at the
    // next setDrive or setCurve. The rectifier ignores it: its value falls from 0.765 at 0 dB to
    // about 0.628 at 10 dB and holds there up to 27 dB.
    if (curve != rectify)
        c = juce::Decibels::decibelsToGain (-compensationFactor * limited);
    else if (decibels <= 27.0f)
        c = std::pow (1.4f, std::pow (10.0f, -juce::jmin (limited, 10.0f) * 0.05f)) * 0.475f + 0.1f;
    else
        c = std::pow (10.0f, (decibels - 27.0f) * 0.05f) * 0.07f + 0.628328f;

    // Falls from 1 at 0 dB to 0.25 at 40 dB, so more drive does not mean more level.
    compensation.setTargetValue ((1.0f - decibels * 0.75f / 40.0f) * c);
    drive = decibels;
}

void Distortion::setCurve (int newCurve) noexcept
{
    // Stored first, because setDrive picks the compensation formula by it.
    curve = newCurve;
    setDrive (drive);
}

void Distortion::setMix (float proportion) noexcept
{
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, proportion));
}

void Distortion::setCutoff (int filterIndex, float frequency) noexcept
{
    jassert (juce::isPositiveAndBelow (filterIndex, (int) numToneFilters));
    if (juce::isPositiveAndBelow (filterIndex, (int) numToneFilters))
        toneFilters[filterIndex].setCutoff (frequency);
}

// getLatency answers for the new setting at once, while the mixer's dry delay follows at the next
// process.
void Distortion::enableOversampling (bool on) noexcept
{
    useOversampling = on;
    needsReset = true;
}

void Distortion::applyCurve (const juce::dsp::AudioBlock<float>& block) const noexcept
{
    switch (curve)
    {
        // The rational approximation grows past 1 for large inputs, hence the limit.
        case tanhCurve:   shapeBlock (block, [] (float x) { return juce::jlimit (-1.0f, 1.0f, juce::dsp::FastMathApproximations::tanh (x)); }); break;
        case atanCurve:   shapeBlock (block, [] (float x) { return 2.0f * std::atan (x) / 3.1415927f; }); break;
        case hardClip:    shapeBlock (block, [] (float x) { return juce::jlimit (-1.0f, 1.0f, x); }); break;
        case rectify:     shapeBlock (block, [] (float x) { return juce::jmin (std::abs (x), 1.0f); }); break;
        case sineFold:    shapeBlock (block, [] (float x) { return std::sin (x); }); break;
        case softKnee:    shapeBlock (block, softKneeClip); break;
        // At 1 the cubic reaches 1.5 - 0.5 = 1 with zero slope, so it meets the flat part without
        // a corner.
        case cubic:       shapeBlock (block, [] (float x) { return std::abs (x) > 1.0f ? std::copysign (1.0f, x) : 1.5f * x - 0.5f * x * x * x; }); break;
        case exponential: shapeBlock (block, [] (float x) { return x > 0.0f ? 1.0f - std::exp (-x) : std::exp (x) - 1.0f; }); break;
        default:          break;
    }
}

void Distortion::process (float* const* channels, int startSample, int numSamples) noexcept
{
    // Stands before the empty-block test, so even a call without samples carries out a pending
    // reset.
    if (needsReset)
    {
        needsReset = false;
        reset();
    }

    if (numSamples <= 0)
        return;

    juce::dsp::AudioBlock<float> block (channels, (size_t) numChannels, (size_t) startSample, (size_t) numSamples);
    // Must precede every in-place step below, which overwrites the dry input.
    mixer.pushDrySamples (block);

    if (preFiltersOn)
        filterPair (block, toneFilters[preLowPass], toneFilters[preHighPass]);

    applyRamp (block, driveGain);

    // The oversamplers are built for stereo.
    if (numChannels != 1 && numChannels != 2)
        return;

    auto& resampler = useOversampling ? oversampler : passThrough;
    // The curve works on the resampler's own buffer; the block receives the result only from
    // processSamplesDown.
    applyCurve (resampler.processSamplesUp (block));
    resampler.processSamplesDown (block);

    applyRamp (block, compensation);

    if (postFiltersOn)
        filterPair (block, toneFilters[postLowPass], toneFilters[postHighPass]);

    mixer.mixWetSamples (block);
}

} // namespace kelo
