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
inline double flushTiny (double x) noexcept { return std::abs (x) < 1.0e-25 ? 0.0 : x; }
inline float flushDenormal (float x) noexcept { return std::abs (x) < std::numeric_limits<float>::min() ? 0.0f : x; }
} // namespace

void hadamard8 (double* x) noexcept
{
    for (int span = 1; span < 8; span *= 2)
        for (int start = 0; start < 8; start += 2 * span)
            for (int i = start; i < start + span; ++i)
            {
                const auto a = x[i], b = x[i + span];
                x[i] = a + b;
                x[i + span] = a - b;
            }

    const auto norm = std::sqrt (0.125);
    for (int i = 0; i < 8; ++i)
        x[i] *= norm;
}

//==============================================================================
void Reverb::Line::resize (int length)
{
    data.assign ((size_t) std::max (1, length), 0.0);
    index = 0;
}

void Reverb::Line::clear() noexcept
{
    std::fill (data.begin(), data.end(), 0.0);
    index = 0;
}

//==============================================================================
Reverb::DiffusionStep::DiffusionStep()
{
    random.setSeedRandomly();
    drawPolarities();
}

void Reverb::DiffusionStep::drawPolarities() noexcept
{
    for (auto& p : polarities)
        p = (random.nextInt() & 1) == 0 ? 1.0 : -1.0;
}

void Reverb::DiffusionStep::setSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
    drawPolarities();
}

void Reverb::DiffusionStep::prepare (int newLineSize)
{
    lineSize = newLineSize;
    for (auto& line : lines)
        line.resize (lineSize);
}

void Reverb::DiffusionStep::clear() noexcept
{
    for (auto& line : lines)
        line.clear();
}

void Reverb::DiffusionStep::drawDelays (int range) noexcept
{
    for (int k = 0; k < 8; ++k)
    {
        const auto low = range * k / 8.0;
        const auto high = range * (k + 1) / 8.0;
        delays[(size_t) k] = (int) (random.nextDouble() * (high - low) + low);
    }
}

void Reverb::DiffusionStep::process (Frame& frame) noexcept
{
    for (size_t k = 0; k < 8; ++k)
    {
        lines[k].write (frame[k]);
        frame[k] = lines[k].read (delays[k]);
    }

    hadamard8 (frame.data());

    for (size_t k = 0; k < 8; ++k)
        frame[k] *= polarities[k];
}

//==============================================================================
void Reverb::Diffuser::prepare (double newSampleRate, double newMaxSize)
{
    sampleRate = newSampleRate;
    maxSize = newMaxSize;

    for (auto& step : steps)
        step.prepare ((int) (maxSize * sampleRate + 1));

    setSize (size);
}

void Reverb::Diffuser::clear() noexcept
{
    for (auto& step : steps)
        step.clear();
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

void Reverb::Diffuser::process (Frame& frame) noexcept
{
    for (auto& step : steps)
        step.process (frame);
}

//==============================================================================
void Reverb::FeedbackLoop::prepare (double newSampleRate, double newMaxSize)
{
    maxSize = newMaxSize;
    sampleRate = newSampleRate;

    for (auto& line : lines)
        line.resize ((int) (2.0 * sampleRate * maxSize) + 1);

    for (auto& shelf : shelves)
    {
        shelf.setFilterType (HighShelf);
        shelf.setCutoff (shelfCutoffHz);
        shelf.setGain (juce::Decibels::decibelsToGain (shelfGainDb));
        shelf.setSampleRate (sampleRate); // also snaps cutoff and gain to their targets
    }

    setSize (size);
}

void Reverb::FeedbackLoop::clear() noexcept
{
    for (auto& line : lines)
        line.clear();

    // The shelves' states would otherwise feed the old tail back into the empty lines.
    for (auto& shelf : shelves)
        shelf.reset();
}

void Reverb::FeedbackLoop::setSize (double seconds) noexcept
{
    size = seconds;
    for (int i = 0; i < 8; ++i)
        delays[(size_t) i] = (int) (seconds * sampleRate * lineLengthFactor (i));
}

Reverb::Frame Reverb::FeedbackLoop::process (const Frame& input) noexcept
{
    Frame y;
    double sum = 0.0;
    for (size_t i = 0; i < 8; ++i)
    {
        y[i] = lines[i].read (delays[i]);
        sum += y[i];
    }

    // Householder reflection: every line hears all the others, energy is kept.
    const auto h = sum * -0.25;

    Frame out;
    for (size_t i = 0; i < 8; ++i)
    {
        const auto u = flushTiny ((double) shelves[i].processSample ((float) (y[i] + h)));
        out[i] = u;
        lines[i].write (u * decayGain + input[i]);
    }
    return out;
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

    const juce::dsp::ProcessSpec spec { sampleRate, 1, 2 };
    inputHighPass.prepare (spec);
    inputHighPass.setFilterType (HighPass);
    inputLowPass.prepare (spec);
    inputLowPass.setFilterType (LowPass);
}

void Reverb::reset() noexcept
{
    inputHighPass.reset();
    inputLowPass.reset();
    wetRamp.reset (rampSteps (sampleRate, 0.003));
    sizeScaleRamp.reset (rampSteps (sampleRate, 0.015f));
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
    const auto b = inputGain.getNextValue();
    const auto l = flushTiny ((double) (inputLowPass.processSample (0, inputHighPass.processSample (0, left)) * b));
    const auto r = flushTiny ((double) (inputLowPass.processSample (1, inputHighPass.processSample (1, right)) * b));

    Frame frame { l, r, l, r, l, r, l, r };
    diffuser.process (frame);
    const auto out = feedback.process (frame);

    auto sumL = 0.0f, sumR = 0.0f;
    for (size_t i = 0; i < 8; i += 2)
    {
        sumL += (float) out[i];
        sumR += (float) out[i + 1];
    }
    sumL = flushDenormal (sumL);
    sumR = flushDenormal (sumR);

    const auto k = sizeScaleRamp.getNextValue();
    const auto w = wetRamp.getNextValue();
    const auto t = (float) (b * w);
    mix = t;

    // With no wet share the dry samples stay untouched; the network has still run.
    if (t != 0.0f)
    {
        left = t * wetGain * sumL * k * 0.25f + (1.0f - t) * left;
        right = (1.0f - t) * right + t * wetGain * sumR * k * 0.25f;
    }
}

} // namespace kelo
