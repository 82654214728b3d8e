/*
 * Moves the stereo position of a two-channel block with an LFO. Setters and host changes store
 * their values in lfo, shape or amountRamp, and updateRate brings the LFO's rate up to date. For
 * each sample, process takes the current phase and amount, turns them into a position with
 * positionAt and hands it to the panner as a target. The phase is written back at the end, so the
 * swing runs on across blocks.
 */
#include "VPan.h"
#include "kelo/dsp/PhaseAndTempo.h"

using namespace EffectHelpers;

namespace
{
constexpr float minFreeRate = 0.1f, maxFreeRate = 100.0f;
}

VPan::VPan()
{
    // +3 dB on both sides keeps the centre at (nearly) unity through the equal-power law.
    panner.setGain (std::pow (10.0f, 0.15f));
    // Zero steps make the ramp jump to its target at once until reset gives it a real length.
    amountRamp.reset (0);

    const auto rates = RateDivisions();
    const auto shapeNames = lfoShapeNames();

    kelo::ParameterList knobs;
    knobs.push_back ({ { "PanAmt", "Autopan Amount", "%", { -100.0f, 100.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v) { setAmount (v); } });
    knobs.push_back ({ { "PanRatf", "Autopan Rate Free", "Hz", { minFreeRate, maxFreeRate, 0.0f, 0.25f }, 1.0f, {} },
                       [this] (float v) { setFreeRate (v); } });
    knobs.push_back ({ { "PanRats", "Autopan Rate Sync", "", { 0.0f, 12.0f, 1.0f, 1.0f }, 0.0f, choiceText (rates.names) },
                       [this, rates] (float v) { setSyncedLength ((float) rates.beatsAt (v)); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { "PanShap", "Autopan Shape", "", { 0.0f, 3.0f, 1.0f, 1.0f }, 0.0f, choiceText (shapeNames) },
                        [this] (float v) { setShape (v); } });
    others.push_back ({ { "PanRatm", "Autopan Sync", "", { 0.0f, 1.0f, 1.0f, 1.0f }, 0.0f, {} },
                        [this] (float v) { setSync (v); } });
    setOtherParameters (std::move (others));
}

VPan::~VPan() = default;

void VPan::setAmount (float percent) noexcept
{
    amountRamp.setTargetValue (juce::jlimit (-1.0f, 1.0f, finiteOr (percent, 0.0f) * 0.01f));
}

void VPan::setFreeRate (float hz) noexcept
{
    if (storeFreeRate (lfo.freeRate, hz, [] (float v) { return juce::jlimit (minFreeRate, maxFreeRate, v); }))
        updateRate();
}

void VPan::setSyncedLength (float beats) noexcept
{
    if (storeNoteLength (lfo.beats, beats))
        updateRate();
}

void VPan::setShape (float index) noexcept
{
    shape = choiceIndex (index, kelo::LfoShapeTable::numShapes);
}

void VPan::setSync (float on) noexcept
{
    lfo.sync = finiteOr (on, 0.0f) != 0.0f;
    updateRate();
}

void VPan::onHostInfoChanged (const HostInfo* info)
{
    lfo.host = info;
    // Has to come before the snap below, which reads the phase aligned here.
    updateRate();

    // From a transport start on, the position follows the host position alone: the
    // panner stands at the aligned phase's position, not where the LFO left it while
    // the transport stood.
    if (lfo.startsAtHostPosition())
    {
        panner.snapTo (positionAt (lfo.phase, amountRamp.getCurrentValue()));
    }
}

float VPan::positionAt (double phase, float amount) const noexcept
{
    // With s = 1 an amount of 0.5 gives 0.75 and -0.5 gives 0.25; amount 0 stays at 0.5, the
    // centre, for every shape.
    const auto s = (float) shapes.evaluate (shape, phase);
    return (s - 0.5f) * amount + 0.5f;
}

void VPan::reset()
{
    updateRate();
    // Uses the inherited sampleRate, as prepare ignores its spec, so that has to be set
    // beforehand. Resetting also ends a running glide at its target.
    amountRamp.reset (kelo::rampSteps (sampleRate, 0.015f));
}

void VPan::prepare (const juce::dsp::ProcessSpec&)
{
    panner.reset();
    reset();
}

void VPan::process (juce::AudioBuffer<float>& block)
{
    // With fewer than two channels the LFO phase and the amount ramp stand still as well.
    if (block.getNumChannels() < 2)
        return;

    const auto n = block.getNumSamples();
    auto phase = lfo.phase;
    const auto increment = lfo.increment;

    panner.processTargets (block, 0, n, [&] (int)
    {
        const auto a = amountRamp.getNextValue();
        // The sample uses the phase before the step, so the first one after a host update sits at
        // exactly the aligned phase.
        const auto p0 = phase;
        kelo::wrapPhase (p0 + increment, phase);
        return positionAt (p0, a);
    });

    lfo.phase = phase;

    // A fading input would otherwise leave a tail of denormals behind the gains.
    for (int c = 0; c < 2; ++c)
    {
        auto* x = block.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            x[i] = std::abs (x[i]) < 1.0e-15f ? 0.0f : x[i];
    }
}
