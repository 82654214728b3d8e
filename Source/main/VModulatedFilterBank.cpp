/*
 * Filters the left and right channels through a bank of four bands each and blends the result with
 * the input. Two LFOs drive it per sample: lfoA fades the even bands against the odd ones, and
 * lfoB, held at twice that rate, moves the band edges. Setters and host tempo update stored
 * values, bank settings and LFO rates, and process reads the weights and sweep depth they left.
 * The rate comes from the free knob or from tempo and note length, and the inactive source is
 * still kept up to date.
 */
#include "VModulatedFilterBank.h"
#include "ValueGuards.h"
#include "Source/Parameters.h"

namespace
{
inline float silencedBelowFloor (float x) noexcept
{
    return std::abs (x) < 1.0e-20f ? 0.0f : x;
}
} // namespace

// Each band's upper edge is pushed again as the next band's lower edge, so neighbours meet
// exactly: about 320, 479.5, 479.5, 718.4 and so on up to 1612.7 Hz. rightBank is built from this
// list, so rightEdges has to stay declared before it.
std::vector<float> VModulatedFilterBank::rightEdgeList()
{
    // 320 Hz times powers of a fifth, in single precision: lower and upper edge per band.
    std::vector<float> edges;
    auto f = rightBase;
    for (int k = 0; k < bandCount; ++k)
    {
        edges.push_back (f);
        f *= fifthRatio;
        edges.push_back (f);
    }
    return edges;
}

VModulatedFilterBank::VModulatedFilterBank()
{
    lfoA.setWaveform (2);
    lfoA.setFrequency (rate);
    lfoB.setWaveform (0);
    lfoB.setFrequency (2.0f * rate);

    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);

    using Range = juce::NormalisableRange<float>;
    const auto names = divisions.names;

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::ModFiltBnkAmt, "Mod Filter Amount", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 100.0f, {} },
                       [this] (float v) { setAmount (v); } });
    knobs.push_back ({ { ParamIds::ModFiltBnkFreqFree, "Mod Filter LFO Frequency Free", "Hz", Range (0.0f, 30.0f, 0.0f, 0.26f), 10.0f, {} },
                       [this] (float v) { setFreeRate (v); } });
    knobs.push_back ({ { ParamIds::ModFiltBnkFreqSync, "Mod Filter LFO Frequency Sync", "", Range (0.0f, 8.0f, 1.0f, 1.0f), 0.0f,
                         EffectHelpers::choiceText (names) },
                       [this] (float v) { setSyncedRate (v); } });
    knobs.push_back ({ { ParamIds::ModFiltBnkSpr, "Mod Filter Spread", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 100.0f, {} },
                       [this] (float v) { setSpread (v); } });
    knobs.push_back ({ { ParamIds::ModFiltBnkGain, "Mod Filter Gain", "", Range (0.005f, 16.0f, 0.0f, 1.0f), 1.5f, {} },
                       [this] (float v) { setGain (v); } });
    setModulatedParameters (knobs);

    kelo::ParameterList others;
    others.push_back ({ { ParamIds::ModFiltBnkFreqIsSync, "Mod Filter LFO Frequency Is Synced", "", Range (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, {} },
                        [this] (float v) { setSync (v); } });
    setOtherParameters (std::move (others));

    // Neutral gains until setGain runs; gain B is the one process rewrites on each sample.
    for (auto* bank : { &leftBank, &rightBank })
    {
        bank->setOutputGain (1.0f);
        for (int k = 0; k < bandCount; ++k)
            bank->setGainA (k, 1.0f);
        bank->setAmount (1.0f);
    }
}

VModulatedFilterBank::~VModulatedFilterBank() = default;

//==============================================================================
void VModulatedFilterBank::setLfoRate (float hz) noexcept
{
    rate = hz;
    lfoA.setFrequency (hz);
    lfoB.setFrequency (2.0f * hz);
}

// At 120 BPM and a length of 1 beat this gives 1 / (0.5 x 1) = 2 Hz, and 4 Hz for lfoB. At tempo 0
// the inner division yields infinity, whose reciprocal is 0, so no special case is needed.
void VModulatedFilterBank::updateSyncedRate() noexcept
{
    // Tempo 0 stops the LFOs; the phases are not aligned to the host position.
    setLfoRate (1.0f / ((60.0f / tempo) * syncedLength));
}

void VModulatedFilterBank::setAmount (float percent) noexcept
{
    amount = ValueGuards::held (percent, 0.0f, 100.0f, 100.0f) * 0.01f;
    mixer.setWetMixProportion (amount);
}

void VModulatedFilterBank::setFreeRate (float hz) noexcept
{
    if (! EffectHelpers::isRateSetting (hz))
        return;

    // Kept while synced, so that turning sync off runs at the rate the knob shows.
    freeRate = juce::jlimit (0.0f, 30.0f, hz);
    if (! synced)
        setLfoRate (freeRate);
}

void VModulatedFilterBank::setSyncedRate (float index) noexcept
{
    if (! EffectHelpers::isRateSetting (index))
        return;

    // Stored in free mode as well, so setSync can switch over without a new knob value.
    syncedLength = (float) divisions.beatsAt (index);
    if (synced)
        updateSyncedRate();
}

void VModulatedFilterBank::setSpread (float percent) noexcept
{
    const auto v = ValueGuards::held (percent, 0.0f, 100.0f, 100.0f);
    spread = juce::jlimit (0.0f, 1.0f, v * 0.01f);

    const auto n = (int) leftWeights.size();
    for (int i = 0; i < n; ++i)
        leftWeights[(size_t) i] = rightWeights[(size_t) i] = 1.0f - (float) i * (1.0f / (float) n) * spread;
    // At full spread the left weights are 1, 0.75, 0.5, 0.25; reversed and with the first set back
    // to 1, the right ones are 1, 0.5, 0.75, 1. At spread 0 all are 1.
    std::reverse (rightWeights.begin(), rightWeights.end());
    rightWeights[0] = 1.0f;

    sweepDepth = v * 0.01f;
}

void VModulatedFilterBank::setGain (float q) noexcept
{
    const auto v = ValueGuards::held (q, 0.005f, 16.0f, 1.5f);
    // The compensation in dB falls linearly from 0 at Q 0.005 to -2.5 at Q 16; the default 1.5
    // gives about -0.23 dB.
    const auto c = -((v - 0.005f) * 2.5f / 15.995f);
    const auto g = EffectHelpers::decibelsToGain (c);

    for (auto* bank : { &leftBank, &rightBank })
    {
        bank->setResonance (v);
        bank->setOutputGain (g);
        for (int k = 0; k < bandCount; ++k)
            bank->setGainA (k, g);
    }
}

void VModulatedFilterBank::setSync (float on) noexcept
{
    if (on == 0.0f)
        synced = false;
    else if (on == 1.0f)
        synced = true;

    // Runs for ignored values too: 0.5 keeps the mode and just sets the same rate again.
    if (synced)
        updateSyncedRate();
    else
        setLfoRate (freeRate);
}

//==============================================================================
void VModulatedFilterBank::onHostInfoChanged (const HostInfo* info)
{
    // A negative or broken tempo is ignored; 0 stops the synced LFOs.
    if (info == nullptr || ! std::isfinite (info->bpm) || info->bpm < 0.0)
        return;

    if (info->bpm != (double) tempo)
    {
        tempo = (float) info->bpm;
        if (synced)
            updateSyncedRate();
    }
}

void VModulatedFilterBank::reset()
{
    leftBank.reset();
    rightBank.reset();
    lfoA.reset();
    lfoB.reset();
    mixer.reset();
    mixer.setWetLatency (0.0f);
}

void VModulatedFilterBank::resetOnActivation()
{
    leftBank.resetRamps();
    rightBank.resetRamps();
}

void VModulatedFilterBank::prepare (const juce::dsp::ProcessSpec& spec)
{
    leftBank.prepare (spec);
    rightBank.prepare (spec);

    bankSampleRate = (float) spec.sampleRate;
    // The LFOs need a positive rate to step by, so they fall back to 44100 Hz; the banks get the
    // spec as it is.
    const auto lfoRate = bankSampleRate > 0.0f ? bankSampleRate : 44100.0f;
    for (auto* lfo : { &lfoA, &lfoB })
    {
        lfo->setSampleRate (lfoRate);
        lfo->reset();
    }
    if (synced)
        updateSyncedRate();

    mixer.prepare (spec);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixer.setWetMixProportion (amount);
}

void VModulatedFilterBank::process (juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    // The dry copy has to be taken before the loop below overwrites the buffer; mixWetSamples
    // blends it back in at the end.
    mixer.pushDrySamples (block);

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    auto* left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
    const auto depth = sweepDepth;

    // Each edge's largest shift at this depth: e x 0.4 x d, the same products per sample would give.
    std::array<float, 2 * bandCount> leftShift {}, rightShift {};
    for (size_t e = 0; e < leftShift.size(); ++e)
    {
        // At full depth the 220 Hz edge gets 88 Hz of travel, so it moves between 220 and 308 Hz.
        leftShift[e] = leftEdges[e] * sweepRange * depth;
        rightShift[e] = rightEdges[e] * sweepRange * depth;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // Both LFOs are mapped from -1..1 to 0..1 and advance once per sample even at depth 0, so
        // the sweep stays in step with the fade.
        a = (lfoA.nextValue() + 1.0f) * 0.5f;
        b = (lfoB.nextValue() + 1.0f) * 0.5f;
        oneMinusA = 1.0f - a;
        oneMinusB = 1.0f - b;

        for (int k = 0; k < bandCount; ++k)
        {
            const bool even = (k & 1) == 0;
            // With a = 0.25 the left even bands get 0.25 of their weights and the odd ones 0.75;
            // the right channel gets the reverse.
            leftBank.setGainB (k, leftWeights[(size_t) k] * (even ? a : oneMinusA));
            rightBank.setGainB (k, rightWeights[(size_t) k] * (even ? oneMinusA : a));
        }

        // While the depth is 0 the edges stay wherever the sweep last put them.
        if (depth > 0.0f)
        {
            for (int k = 0; k < bandCount; ++k)
            {
                const bool even = (k & 1) == 0;
                // Neighbouring bands move in opposite directions. On the left at full depth and b
                // = 1, band 0 ends at 461 Hz while band 1 starts at 329 Hz, so they overlap; at b
                // = 0 the two figures swap and leave a gap.
                const auto l = even ? b : oneMinusB;
                const auto r = even ? oneMinusB : b;
                const auto lo = (size_t) (2 * k), hi = lo + 1;
                leftBank.setHighPassCutoff (k, (int) (leftEdges[lo] + leftShift[lo] * l));
                leftBank.setLowPassCutoff (k, (int) (leftEdges[hi] + leftShift[hi] * l));
                rightBank.setHighPassCutoff (k, (int) (rightEdges[lo] + rightShift[lo] * r));
                rightBank.setLowPassCutoff (k, (int) (rightEdges[hi] + rightShift[hi] * r));
            }
        }

        // The band filters have no guard of their own: a decay in them would reach
        // the output as denormals, so anything below -400 dB leaves as silence.
        if (left != nullptr)
            left[i] = silencedBelowFloor (leftBank.processSample (left[i]));
        if (right != nullptr)
            right[i] = silencedBelowFloor (rightBank.processSample (right[i]));
    }

    mixer.mixWetSamples (block);
}
