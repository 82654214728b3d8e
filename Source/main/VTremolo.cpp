#include "VTremolo.h"
#include "Source/Parameters.h"
#include "kelo/dsp/PhaseAndTempo.h"

using namespace EffectHelpers;

namespace
{
constexpr float minTremoloRate = 0.1f, maxTremoloRate = 100.0f;

// One stage's corner lies near 924 Hz at 48 kHz; eight of them round even the square's edges.
constexpr float stageInput = 0.11397678f, stageFeedback = 0.8860232f;

// Keeps the stages from decaying into denormals while the gain sits at 0; far below hearing.
constexpr float stageFloor = 1.0e-20f;

// Gains are computed into a stack buffer, then applied to all channels at once.
constexpr int gainChunkSize = 256;

/** frac (phase + increment) for a phase in 0..1: the same value as kelo::wrapPhase, without
    its float-integer round trip on the sample-to-sample path. */
inline double advance (double phase, double increment) noexcept
{
    auto x = phase + increment;
    if (x >= 1.0 || x < 0.0)
        kelo::wrapPhase (x, x);
    return x;
}

/** The gain before the smoothing at depth a (-1..1): between 1 - |a| and 1, the
    shape turned upside down for a negative depth. */
template <typename ShapeAt>
inline float rawGain (float a, ShapeAt&& shapeAt) noexcept
{
    // At no depth the shape does not matter: the raw gain is 1.
    if (a == 0.0f)
        return 1.0f;

    auto s = (float) juce::jlimit (0.0, 1.0, shapeAt());
    if (a < 0.0f)
    {
        s = 1.0f - s;
        a = -a;
    }
    return a * s + (1.0f - a);
}

/** The eight stages over n raw gains in place. Stage k works on sample i - k in
    step i, so the eight updates of one step do not wait on each other; each stage
    still sees exactly the sequence it would sample by sample. */
template <size_t stageCount>
void smoothGains (float* g, int n, float (&state)[stageCount]) noexcept
{
    constexpr auto numStages = (int) stageCount;
    const auto steps = n + numStages - 1;

    for (int i = 0; i < steps; ++i)
    {
        if (i >= numStages - 1 && i < n)
        {
            for (int k = numStages - 1; k > 0; --k)
                state[k] = stageInput * state[k - 1] + stageFeedback * state[k];
            state[0] = stageInput * g[i] + stageFeedback * state[0];
            g[i - numStages + 1] = state[numStages - 1];
            continue;
        }

        // The first and last steps of the block: only the stages that have a sample.
        for (int k = numStages - 1; k >= 0; --k)
        {
            const auto j = i - k;
            if (j >= 0 && j < n)
                state[k] = stageInput * (k == 0 ? g[j] : state[k - 1]) + stageFeedback * state[k];
        }

        if (const auto j = i - numStages + 1; j >= 0)
            g[j] = state[numStages - 1];
    }
}
} // namespace

VTremolo::VTremolo()
{
    lfo.sync = true;
    amountRamp.reset (0);
    phaseRamp.reset (0);

    const auto rates = RateDivisions();
    const auto shapeNames = lfoShapeNames();

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::TreAmt, "Tremolo Amount", "%", { -100.0f, 100.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v) { setAmount (v); } });
    knobs.push_back ({ { ParamIds::TreRatf, "Tremolo Rate Free", "Hz", { minTremoloRate, maxTremoloRate, 0.0f, 0.25f }, 1.0f, {} },
                       [this] (float v) { setFreeRate (v); } });
    knobs.push_back ({ { ParamIds::TreRats, "Tremolo Rate Sync", "", { 0.0f, 12.0f, 1.0f, 1.0f }, 0.0f, choiceText (rates.names) },
                       [this, rates] (float v) { setSyncedLength ((float) rates.beatsAt (v)); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::TreShap, "Tremolo Shape", "", { 0.0f, 3.0f, 1.0f, 1.0f }, 0.0f, choiceText (shapeNames) },
                        [this] (float v) { setShape (v); } });
    others.push_back ({ { ParamIds::TreRatm, "Tremolo Sync", "", { 0.0f, 1.0f, 1.0f, 1.0f }, 1.0f, {} },
                        [this] (float v) { setSync (v); } });
    setOtherParameters (std::move (others));
}

VTremolo::~VTremolo() = default;

//==============================================================================
void VTremolo::setAmount (float percent) noexcept
{
    if (std::isfinite (percent))
        amountRamp.setTargetValue (juce::jlimit (-1.0f, 1.0f, percent * 0.01f));
}

void VTremolo::setFreeRate (float hz) noexcept
{
    if (storeFreeRate (lfo.freeRate, hz, [] (float v) { return juce::jlimit (minTremoloRate, maxTremoloRate, v); }))
        updateRate();
}

void VTremolo::setSyncedLength (float beats) noexcept
{
    // Stored even when unchanged: a repeated length re-aims the phase glide.
    if (! isNoteLength (beats))
        return;

    lfo.beats = beats;

    if (! lfo.sync || lfo.host == nullptr)
        return;

    // The last good tempo: a host reporting 0 or garbage leaves the rate where it was.
    const auto hz = syncedRate (lfo.tempo(), beats);
    if (hz <= 0.0)
        return;

    lfo.rate = hz;
    lfo.increment = hz / effectSampleRate;

    // The phase glides from where it is to the new alignment, the short way round the
    // cycle, so that a note-value sweep does not jump.
    auto target = syncedPhase (lfo.host->position(), beats);
    if (target - lfo.phase > 0.5)
        target -= 1.0;
    else if (lfo.phase - target > 0.5)
        target += 1.0;

    phaseRamp.setCurrentAndTargetValue ((float) lfo.phase);
    phaseRamp.setTargetValue ((float) target);
}

void VTremolo::setShape (float index) noexcept
{
    shape = choiceIndex (index, kelo::LfoShapeTable::numShapes);
}

void VTremolo::setSync (float on) noexcept
{
    lfo.sync = finiteOr (on, 0.0f) != 0.0f;
    updateRate();
}

//==============================================================================
void VTremolo::onHostInfoChanged (const HostInfo* info)
{
    lfo.host = info;
    updateRate();

    // From a transport start on, the gain follows the host position alone: the glide
    // ends at the aligned phase and the stages hold its gain, instead of what the LFO
    // gave while the transport stood.
    if (lfo.startsAtHostPosition())
    {
        phaseRamp.setCurrentAndTargetValue ((float) lfo.phase);
        const auto& spline = shapes.splines[(size_t) shape];
        const auto g = rawGain (amountRamp.getCurrentValue(), [&] { return spline.evaluate (lfo.phase); }) + stageFloor;
        std::fill (std::begin (stages), std::end (stages), g);
    }
}

void VTremolo::reset()
{
    updateRate();
    const auto steps = kelo::rampSteps (effectSampleRate, 0.015f);
    amountRamp.reset (steps);
    phaseRamp.reset (steps);
}

void VTremolo::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (spec.sampleRate > 0.0 && std::isfinite (spec.sampleRate))
        effectSampleRate = spec.sampleRate;

    reset();
}

void VTremolo::process (juce::AudioBuffer<float>& block)
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();
    // Taking the write pointers marks the block as not clear.
    auto* const* channels = block.getArrayOfWritePointers();

    const auto increment = lfo.increment;
    auto phase = lfo.phase;
    float state[numStages];
    std::copy (std::begin (stages), std::end (stages), state);

    // Local copies stay in registers: the gain stores cannot alias them.
    auto amount = amountRamp;
    auto glide = phaseRamp;
    const auto& spline = shapes.splines[(size_t) shape];
    auto splineSegment = lastSegment;

    float gains[gainChunkSize];

    for (int start = 0; start < numSamples; start += gainChunkSize)
    {
        const auto n = juce::jmin (gainChunkSize, numSamples - start);

        for (int i = 0; i < n; ++i)
        {
            if (glide.isSmoothing())
                kelo::wrapPhase (glide.getNextValue(), phase);

            const auto a = amount.getNextValue();
            const auto p0 = phase;
            phase = advance (p0, increment);

            gains[i] = rawGain (a, [&] { return spline.evaluate (p0, splineSegment); }) + stageFloor;
        }

        smoothGains (gains, n, state);

        // Tiny input times a small gain would leave denormals in the output.
        for (int c = 0; c < numChannels; ++c)
        {
            auto* x = channels[c] + start;
            for (int i = 0; i < n; ++i)
            {
                const auto v = x[i] * gains[i];
                x[i] = std::abs (v) < std::numeric_limits<float>::min() ? 0.0f : v;
            }
        }
    }

    lastSegment = splineSegment;
    amountRamp = amount;
    phaseRamp = glide;
    lfo.phase = phase;
    std::copy (std::begin (state), std::end (state), stages);
}
