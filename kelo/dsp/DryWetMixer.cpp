/*
 * Keeps a copy of each dry block, delayed to match the latency of the wet path, and blends it into
 * the processed block in place. prepare sizes the memory, pushDrySamples fills dryStore, by way of
 * the ring in history when a latency is allowed for, and a mix call then adds it to the wet
 * samples. Each block therefore needs its push before its mix. A new proportion moves only the
 * gain targets, and a new latency only the read offsets.
 */
#include "kelo/dsp/DryWetMixer.h"
#include "kelo/dsp/RampSteps.h"

namespace kelo
{

DryWetMixer::DryWetMixer (int maximumWetLatencyInSamples)
    : maximumLatency (juce::jmax (0, maximumWetLatencyInSamples))
{
}

void DryWetMixer::setMaximumWetLatency (int maximumWetLatencyInSamples)
{
    maximumLatency = juce::jmax (0, maximumWetLatencyInSamples);
    // Fits the stored latency to the new maximum. A latency of 60 cut to 40 stays 40 when the
    // maximum rises again, until setWetLatency is called.
    setWetLatency (latency);
}

void DryWetMixer::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    const auto channels = (int) spec.numChannels;

    dryStore.setSize (channels, (int) spec.maximumBlockSize, false, false, true);
    allocatedLatency = maximumLatency;
    // The two extra slots hold the sample just written and the older neighbour used for
    // interpolation. With a maximum of 3, the five slots cover 0 to 4 samples back.
    history.setSize (channels, allocatedLatency > 0 ? allocatedLatency + 2 : 0, false, false, true);
    updateReadOffsets();

    reset();
    // Starts fully dry whatever proportion was set before; later targets ramp from here.
    dryGain.setCurrentAndTargetValue (1.0f);
    wetGain.setCurrentAndTargetValue (0.0f);
}

void DryWetMixer::reset() noexcept
{
    rampLengthInSteps = rampSteps (sampleRate, rampSeconds);
    // Resetting a ramp also snaps it to its target, so a fade under way ends here without a
    // report.
    dryGain.reset (rampLengthInSteps);
    wetGain.reset (rampLengthInSteps);

    dryStore.clear();
    history.clear();
    numDryChannels = 0;
    numDrySamples = 0;
    writeIndex = 0;
}

void DryWetMixer::setRampLength (float seconds) noexcept
{
    rampSeconds = seconds;
    rampLengthInSteps = rampSteps (sampleRate, rampSeconds);
    dryGain.reset (rampLengthInSteps);
    wetGain.reset (rampLengthInSteps);
}

void DryWetMixer::setMixingRule (MixingRule newRule) noexcept
{
    rule = newRule;
    retarget();
}

void DryWetMixer::setWetMixProportion (float newWetProportion) noexcept
{
    mix = juce::jlimit (0.0f, 1.0f, newWetProportion);
    retarget();
}

void DryWetMixer::retarget() noexcept
{
    switch (rule)
    {
        case MixingRule::linear:
            dryGain.setTargetValue (1.0f - mix);
            wetGain.setTargetValue (mix);
            break;
    }
}

void DryWetMixer::setWetLatency (float latencyInSamples) noexcept
{
    // The negated test also turns a NaN into no delay.
    latency = ! (latencyInSamples > 0.0f) ? 0.0f : juce::jmin (latencyInSamples, (float) maximumLatency);
    updateReadOffsets();
}

void DryWetMixer::updateReadOffsets() noexcept
{
    // Until prepare has made room for a larger maximum, the delay stays within the memory there is.
    const auto usable = juce::jmin (latency, (float) allocatedLatency);
    // A latency of 2.25 splits into 2 and 0.25: the output is three quarters of the sample 2 back
    // and one quarter of the one 3 back.
    latencyWhole = (int) usable;
    latencyFraction = usable - (float) latencyWhole;
}

void DryWetMixer::pushDrySamples (const juce::dsp::AudioBlock<const float>& drySamples) noexcept
{
    jassert (drySamples.getNumSamples() <= (size_t) dryStore.getNumSamples());

    numDryChannels = juce::jmin ((int) drySamples.getNumChannels(), dryStore.getNumChannels());
    numDrySamples = juce::jmin ((int) drySamples.getNumSamples(), dryStore.getNumSamples());

    if (allocatedLatency == 0)
    {
        for (int c = 0; c < numDryChannels; ++c)
            juce::FloatVectorOperations::copy (dryStore.getWritePointer (c), drySamples.getChannelPointer ((size_t) c), numDrySamples);
        return;
    }

    const auto size = history.getNumSamples();
    // Every channel starts from the same writeIndex, which moves on only after the last one; with
    // no channels it stays put.
    auto end = writeIndex;

    for (int c = 0; c < numDryChannels; ++c)
    {
        const auto* in = drySamples.getChannelPointer ((size_t) c);
        auto* past = history.getWritePointer (c);
        auto* out = dryStore.getWritePointer (c);
        auto w = writeIndex;

        for (int i = 0; i < numDrySamples; ++i)
        {
            // Written before the read, so a latency of zero returns the input itself.
            past[w] = in[i];

            auto newer = w - latencyWhole;
            // One wrap is enough, as the ring is longer than the largest whole delay plus one.
            if (newer < 0)
                newer += size;
            auto older = newer - 1;
            if (older < 0)
                older += size;

            out[i] = past[newer] + latencyFraction * (past[older] - past[newer]);

            if (++w == size)
                w = 0;
        }

        end = w;
    }

    writeIndex = end;
}

bool DryWetMixer::mixWetSamples (const juce::dsp::AudioBlock<float>& wetSamples) noexcept
{
    const auto fadedOut = blend (wetSamples);

    // Runs on the calling thread, once the whole block is blended.
    if (fadedOut && onFadeOut)
        onFadeOut();

    return fadedOut;
}

// A fade-out that completes here is not kept for a later report.
void DryWetMixer::mixWetSamplesWithoutReport (const juce::dsp::AudioBlock<float>& wetSamples) noexcept
{
    blend (wetSamples);
}

bool DryWetMixer::blend (const juce::dsp::AudioBlock<float>& wetSamples) noexcept
{
    const auto channels = (int) wetSamples.getNumChannels();
    const auto n = (int) wetSamples.getNumSamples();
    // Wet channels or samples beyond the last push get the wet gain alone.
    const auto dryChannels = juce::jmin (channels, numDryChannels);
    const auto dryLength = juce::jmin (n, numDrySamples);

    if (! dryGain.isSmoothing() && ! wetGain.isSmoothing())
    {
        const auto wg = wetGain.getCurrentValue();
        const auto dg = dryGain.getCurrentValue();

        for (int c = 0; c < channels; ++c)
        {
            auto* out = wetSamples.getChannelPointer ((size_t) c);

            if (wg != 1.0f)
                juce::FloatVectorOperations::multiply (out, wg, n);

            if (c < dryChannels && dg != 0.0f)
                juce::FloatVectorOperations::addWithMultiply (out, dryStore.getReadPointer (c), dg, dryLength);
        }

        // Standing gains report nothing, even at zero: only a moving ramp counts as a fade-out.
        return false;
    }

    auto fadedOut = false;

    for (int i = 0; i < n; ++i)
    {
        // Tested before the step, because the last step ends the smoothing and lands on the
        // target; a later test would miss the arrival.
        const auto fading = wetGain.isSmoothing() && wetGain.getTargetValue() < wetGain.getCurrentValue();
        const auto wg = wetGain.getNextValue();
        const auto dg = dryGain.getNextValue();

        if (fading && wg <= fadedOutGain)
            fadedOut = true;

        for (int c = 0; c < channels; ++c)
        {
            auto& sample = wetSamples.getChannelPointer ((size_t) c)[i];
            sample *= wg;

            if (c < dryChannels && i < dryLength)
                sample += dryStore.getSample (c, i) * dg;
        }
    }

    return fadedOut;
}

} // namespace kelo
