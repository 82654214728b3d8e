/*
 * Adds a bank of eleven detuned oscillators to a stereo block. The parameter callbacks set ramp
 * targets, the waveform or the gate's gain; process then steps the ramps sample by sample, has
 * computeSpread turn the spread into a detune factor and pan weights for each voice, and scales
 * the sum by the gate's envelope and gains. Setters and process share the ramps and voices without
 * a lock, so they must not overlap. The ramps have no length until prepare runs, so earlier
 * settings take effect at once.
 */
#include "VTone.h"
#include "Source/Parameters.h"

using namespace EffectHelpers;

namespace
{
juce::String noteName (float v, int)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Written as a negated range test so that NaN fails it too and gives an empty text.
    if (! (v >= 0.0f && v < 128.0f))
        return {};
    const auto n = (int) v;
    // Note 60 gives names[0] and 60 / 12 - 1 = 4, so "C4"; note 69 gives "A4".
    return juce::String (names[n % 12]) + juce::String (n / 12 - 1);
}

int waveformFor (float index) noexcept
{
    // NaN and indices outside 0..3 fall back to sine; the cast below truncates, so 2.7 picks the
    // sawtooth.
    if (! (index >= 0.0f && index < 4.0f))
        return kelo::PolyBlepOscillator::sine;
    static constexpr int waveforms[] = { kelo::PolyBlepOscillator::sine, kelo::PolyBlepOscillator::triangle,
                                         kelo::PolyBlepOscillator::sawtooth, kelo::PolyBlepOscillator::square };
    return waveforms[(int) index];
}
} // namespace

VTone::VTone()
{
    juce::Random random (juce::Time::currentTimeMillis());
    voices.reserve (numVoices);
    for (int j = 0; j < numVoices; ++j)
    {
        voices.emplace_back (48000.0, 440.0);
        // Voices starting at one common phase would peak together, so each gets its own start in
        // 0..1.
        voices.back().phase = random.nextFloat();
    }

    spreadRamp.reset (0);
    pitchRamp.reset (0);

    // Pair p fades in over spread 0.2p .. 0.2(p + 1).
    for (int p = 0; p < 5; ++p)
    {
        const auto lo = 0.2f * (float) p, hi = 0.2f * (float) (p + 1);
        // For p = 2 the fade runs from 0.4 to 0.6, so a spread of 0.5 gives about 0.5. The curve
        // is tabulated here because process may look it up ten times per sample.
        pairGains[p].initialise ([lo, hi] (float x) { return x < lo ? 0.0f : x > hi ? 1.0f : (x - lo) / (hi - lo); },
                                 0.0f, 1.0f, 128);
    }

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::TonSpr, "OSC Spread", "%", { 0.0f, 100.0f, 0.0f, 1.0f }, 0.0f, {} },
                       [this] (float v) { setSpread (v); } });
    knobs.push_back ({ { ParamIds::TonPit, "OSC Pitch", "", { 21.0f, 108.0f, 1.0f, 1.0f }, 48.0f, noteName },
                       [this] (float v) { setPitch (v); } });
    knobs.push_back ({ { ParamIds::TonVol, "OSC Gain", "dB", { -60.0f, 6.0f, 0.0f, 1.0f }, -12.0f, {} },
                       [this] (float v) { setGain (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::TonType, "OSC Type", "", { 0.0f, 3.0f, 1.0f, 1.0f }, 0.0f, choiceText (lfoShapeNames()) },
                        [this] (float v) { setType (v); } });
    setOtherParameters (std::move (others));
}

VTone::~VTone() = default;

//==============================================================================
void VTone::setSpread (float percent) noexcept
{
    if (std::isfinite (percent))
        spreadRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, percent * 0.01f));
}

void VTone::setPitch (float note) noexcept
{
    // Note 69 gives 440 Hz, 21 gives 27.5 Hz and 108 about 4186 Hz. The target must stay above 0
    // because the ramp is multiplicative.
    if (std::isfinite (note))
        pitchRamp.setTargetValue (440.0f * std::pow (2.0f, (juce::jlimit (21.0f, 108.0f, note) - 69.0f) / 12.0f));
}

void VTone::setType (float index) noexcept
{
    const auto waveform = waveformFor (index);
    for (auto& v : voices)
        v.waveform = waveform;
}

//==============================================================================
void VTone::onHostInfoChanged (const HostInfo* info)
{
    if (info != nullptr)
        gate.hostChanged (*info);
}

void VTone::reset()
{
    // A reset with a step count also jumps to the current target, so no glide survives this call.
    // The voices' phases are left alone.
    pitchRamp.reset (kelo::rampSteps (effectSampleRate, 0.1f));
    spreadRamp.reset (kelo::rampSteps (effectSampleRate, 0.015f));
    gate.reset (effectSampleRate);
}

void VTone::prepare (const juce::dsp::ProcessSpec& spec)
{
    // An unusable rate keeps the previous one, since the increments divide by it.
    if (spec.sampleRate > 0.0 && std::isfinite (spec.sampleRate))
        effectSampleRate = spec.sampleRate;

    for (auto& v : voices)
    {
        // Replaces any waveform chosen earlier; setType has to run after this call to select
        // another.
        v.waveform = kelo::PolyBlepOscillator::sawtooth;
        v.setSampleRate (effectSampleRate);
    }

    gate.prepare (effectSampleRate);
    // Comes last because the ramp lengths follow from the rate stored above.
    reset();
}

void VTone::computeSpread (float s, Spread& out) const noexcept
{
    for (int j = 0; j < numVoices; ++j)
    {
        const auto o = offsets[(size_t) j];
        // Voice 0 is the undetuned centre and always sounds. Voices 1 and 2 share curve 0, 3 and 4
        // curve 1, up to 9 and 10 on curve 4, so the widest offsets enter first.
        const auto w = j == 0 ? 1.0f : pairGains[(j - 1) / 2].processSample (s);
        // Maps s * o from -1..1 to 0..pi/2, where cosine and sine keep the summed power constant.
        // At full spread offset -1 is hard left and 1 hard right; voice 0 stays at pi/4.
        const auto angle = (s * o * 0.5f + 0.5f) * 1.5707964f;
        // Full spread and offset 1 give 2^(0.66 / 12), about 1.039, so 440 Hz becomes about 457
        // Hz.
        out.detune[j] = std::exp2 (s * o * 0.66f / 12.0f);
        out.left[j] = juce::dsp::FastMathApproximations::cos (angle) * w;
        out.right[j] = juce::dsp::FastMathApproximations::sin (angle) * w;
    }
    // -8 dB at full spread keeps the level of eleven voices near that of one.
    out.compensation = decibelsToGain (-8.0f * s);
}

void VTone::process (juce::AudioBuffer<float>& block)
{
    // The tone is stereo; a block with fewer channels is outside the chain's contract.
    if (block.getNumChannels() < 2)
        return;

    auto* left = block.getWritePointer (0);
    auto* right = block.getWritePointer (1);
    const auto numSamples = block.getNumSamples();
    const auto voiceRate = voices[0].sampleRate;

    // While the spread holds still, what it gives the voices is worked out once per block.
    Spread spread;
    // Read once per block: if the ramp ends midway, the remaining samples recompute the same final
    // values.
    const auto spreadMoves = spreadRamp.isSmoothing();
    if (! spreadMoves)
        computeSpread (juce::jlimit (0.0f, 1.0f, spreadRamp.getNextValue()), spread);

    for (int i = 0; i < numSamples; ++i)
    {
        if (spreadMoves)
            computeSpread (juce::jlimit (0.0f, 1.0f, spreadRamp.getNextValue()), spread);

        const auto f = pitchRamp.getNextValue();

        float l = 0.0f, r = 0.0f;
        for (int j = 0; j < numVoices; ++j)
        {
            auto& voice = voices[(size_t) j];
            // Cycles per sample: 440 Hz at 48 kHz is about 0.00917. It is set anew for each sample
            // because the pitch may still be gliding.
            voice.increment = (double) (spread.detune[j] * f) / voiceRate;

            // A voice whose pair is still faded out adds nothing, but its phase runs on.
            if (spread.left[j] != 0.0f || spread.right[j] != 0.0f)
            {
                const auto v = (float) voice.sample();
                l += spread.left[j] * v;
                r += spread.right[j] * v;
            }
            voice.advance();
        }

        const auto shaped = gate.nextShapedEnvelope();
        // The gate's ramps and envelope step once per sample, whatever the voices give, so their
        // timing holds.
        const auto g = gate.playRamp.getNextValue() * gate.gainRamp.getNextValue() * spread.compensation * shaped;
        left[i] += g * l;
        right[i] += g * r;
    }
}
