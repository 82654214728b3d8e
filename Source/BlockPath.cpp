// One host block: levels, sources, amount, the chain on a wet copy, and the
// sum of dry, wet and smoothing paths through output gain, limiter and fade.
#include "PluginProcessor.h"
#include "kelo/BlockSlicer.h"
#include "kelo/dsp/NonFiniteSamples.h"

namespace
{
/** RMS over n samples of sample (i), the squares summed in double precision. Four sums
    side by side: one running sum would wait on its own last addition every sample, and
    a level meter needs no particular order of the additions. */
template <typename Sample>
float rmsOf (int n, Sample&& sample) noexcept
{
    if (n < 1)
        return 0.0f;

    double sums[4] {};
    int i = 0;
    for (; i + 4 <= n; i += 4)
        for (int k = 0; k < 4; ++k)
        {
            const auto x = (double) sample (i + k);
            sums[k] += x * x;
        }
    for (; i < n; ++i)
    {
        const auto x = (double) sample (i);
        sums[0] += x * x;
    }

    const auto r = (float) std::sqrt (((sums[0] + sums[1]) + (sums[2] + sums[3])) / n);
    return std::isfinite (r) ? r : 0.0f;
}

/** out = (out + wet) + copy, with a missing path standing for silence: adding a silent
    path's +0 still turns a -0 of out into +0, as the sum of three buffers did. */
void sumPaths (float* out, const float* wet, const float* copy, int n) noexcept
{
    if (wet != nullptr && copy != nullptr)
        for (int i = 0; i < n; ++i)
            out[i] = (out[i] + wet[i]) + copy[i];
    else if (wet != nullptr)
        for (int i = 0; i < n; ++i)
            out[i] = (out[i] + wet[i]) + 0.0f;
    else if (copy != nullptr)
        for (int i = 0; i < n; ++i)
            out[i] = (out[i] + 0.0f) + copy[i];
    else
        for (int i = 0; i < n; ++i)
            out[i] = out[i] + 0.0f;
}

/** A ramp that stands still at this value. */
bool restsAt (const juce::SmoothedValue<float>& ramp, float value) noexcept
{
    return ! ramp.isSmoothing() && ramp.getTargetValue() == value;
}

/** A view of the first n samples of numChannels channels of storage sized at prepare. */
juce::AudioBuffer<float> viewOf (juce::AudioBuffer<float>& storage, int numChannels, int n) noexcept
{
    return { storage.getArrayOfWritePointers(), juce::jmin (numChannels, storage.getNumChannels()), 0,
             juce::jmin (n, storage.getNumSamples()) };
}

/** Multiplies a buffer by a linear ramp, per sample while it moves. */
void applyRamp (juce::AudioBuffer<float>& b, juce::SmoothedValue<float>& ramp) noexcept
{
    if (! ramp.isSmoothing())
    {
        const auto g = ramp.getTargetValue();
        if (g != 1.0f)
            b.applyGain (g);
        return;
    }

    auto* const* data = b.getArrayOfWritePointers();
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const auto g = ramp.getNextValue();
        for (int c = 0; c < b.getNumChannels(); ++c)
            data[c][i] *= g;
    }
}
} // namespace

void Vandrel::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (playConfigRefused)
    {
        buffer.clear();
        return;
    }

    // JUCE's wrappers prepare before they process; a host that does not gets its audio back untouched.
    if (preparedBlockSize <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    // Before anything reads the input, main and side chain: a single NaN or inf would stay
    // in a filter, delay line or detector for good and mute everything after it.
    kelo::NonFiniteSamples::silence (buffer, buffer.getNumSamples());
    const AudioCallbackScope inCallback (*this);
    // The MIDI buffer covers the whole host block, so it is handled once, before the slices;
    // what it and every other thread changed is applied before any sample is processed.
    handleMidi (midi);
    applyAudioChanges();
    kelo::forEachSlice (buffer, preparedBlockSize, [this] (juce::AudioBuffer<float>& slice, int) { processSlice (slice); });
    // While blocks come the status hand-over stays awake; this wakes it after a pause.
    statusTimer.request();
}

void Vandrel::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    if (preparedBlockSize <= 0)
        return;

    const AudioCallbackScope inCallback (*this);
    applyAudioChanges();
    updateLatency();
    presetFade.skip();
    statusTimer.request();
}

void Vandrel::measureInputs (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& main, int n) noexcept
{
    // The side chain comes from its own bus whatever the buffer's channel count;
    // without one it is silence rather than a replay of the last block.
    const bool hasSideChain = sideChainInput >= 0 && sideChainInput < buffer.getNumChannels();
    const auto* side = hasSideChain ? buffer.getReadPointer (sideChainInput) : nullptr;
    // Only the Sidechain mode reads the copy, in this block.
    if (n > 0 && mode == ModulationMode::Sidechain)
    {
        if (hasSideChain)
            sideChainBuffer.copyFrom (0, 0, side, n);
        else
            sideChainBuffer.clear (0, 0, n);
    }
    sideChainLevel.store (hasSideChain ? rmsOf (n, [side] (int i) { return side[i]; }) : 0.0f, std::memory_order_relaxed);

    if (monoInput && n > 0 && main.getNumChannels() > 1)
        main.copyFrom (1, 0, main, 0, 0, n);

    if (n > 0)
    {
        // The level of the channels' mean, each sample summed and scaled in single precision.
        const int channels = main.getNumChannels();
        const auto* const* x = main.getArrayOfReadPointers();
        float level = 0.0f;
        if (channels == 1)
        {
            level = rmsOf (n, [x] (int i) { return x[0][i]; });
        }
        else if (channels == 2)
        {
            level = rmsOf (n, [x] (int i) { return (x[0][i] + x[1][i]) * 0.5f; });
        }
        else if (channels > 2)
        {
            const float scale = 1.0f / (float) channels;
            level = rmsOf (n, [x, channels, scale] (int i)
            {
                float sum = x[0][i];
                for (int c = 1; c < channels; ++c)
                    sum += x[c][i];
                return sum * scale;
            });
        }
        mainLevel.store (level, std::memory_order_relaxed);
    }
}

void Vandrel::processSlice (juce::AudioBuffer<float>& buffer)
{
    // Output bus 0 starts at channel 0.
    juce::AudioBuffer<float> main (buffer.getArrayOfWritePointers(), outputChannels, buffer.getNumSamples());
    const int n = main.getNumSamples();
    const bool smoothingOn = smoothingOnFlag.load (std::memory_order_relaxed);

    measureInputs (buffer, main, n);
    updateHostInfo();
    updateAutorunState();
    runModeSource (main, n);

    // Status for the message thread, which only needs to see it eventually.
    blockRan.store (true, std::memory_order_relaxed);
    {
        bool pitchPlusChained = false;
        for (auto id : effectChain->getActiveOrder())
            pitchPlusChained = pitchPlusChained || pitchPlusEffects[(size_t) id];
        pitchPlusStatus.store (pitchPlusChained, std::memory_order_relaxed);
    }

    updateGlobalAmount (n);
    updateMixAndOutput();
    updateSmoothingRamps (smoothingOn);

    // The wet path's input: nothing to copy while its gain rests at 0 (the chain is off).
    auto wet = viewOf (wetBuffer, main.getNumChannels(), n);
    const bool wetInputSilent = ! wetInputGain.isSmoothing() && wetInputGain.gain.getTargetValue() == 0.0f;
    if (! wetInputSilent)
    {
        for (int c = 0; c < wet.getNumChannels(); ++c)
            wet.copyFrom (c, 0, main, c, 0, n);
        wetInputGain.process (wet);
    }

    const auto knobChanges = knobChangesAnywhere.load (std::memory_order_acquire);
    if (knobChanges != appliedKnobChanges)
    {
        appliedKnobChanges = knobChanges;
        for (auto* effect : effects)
            effect->updateModulatedParameters();
    }
    effectChain->update();
    updateLatency();

    // With no effect to ring out and every wet gain at rest, a silent input leaves the wet
    // path silent through to the sum: it is never formed. Otherwise the effects get zeros,
    // as the input times a gain of 0 gave them (channel by channel, so the block is not
    // marked clear).
    const bool wetSilent = wetInputSilent && effectChain->getActiveOrder().empty() && ! effectChain->gain.isSmoothing()
                           && ! wetGain.isSmoothing() && ! smoothingWetRamp.isSmoothing();
    if (wetInputSilent && ! wetSilent)
        for (int c = 0; c < wet.getNumChannels(); ++c)
            wet.clear (c, 0, n);

    runChain (wet);
    if (! wetSilent)
        effectChain->applyGain (wet);

    mixPaths (main, wet, wetSilent, smoothingOn);
}

void Vandrel::updateMixAndOutput() noexcept
{
    const bool bypassed = bypass.load (std::memory_order_relaxed);
    float m = mixSettings.fixedValue;
    if (bypassed)
        m = 0.0f;
    else if (mixSettings.dynamic)
        m = mixSettings.rangeStart + (mixSettings.rangeEnd - mixSettings.rangeStart) * amount;
    currentMix = m;

    float o = outputSettings.fixedValue;
    if (bypassed)
        o = 1.0f;
    else if (outputSettings.dynamic)
        o = outputSettings.rangeStart + (outputSettings.rangeEnd - outputSettings.rangeStart) * amount;

    const bool snap = snapOutputStage;
    snapOutputStage = false;
    outputGain.setTarget (o, snap);
    wetInputGain.setTarget (chainActive ? 1.0f : 0.0f, snap);
    dryGain.setTarget (chainActive ? 1.0f - m : 1.0f, snap);
    wetGain.setTarget ((chainActive || tails) ? m : 0.0f, snap);
    if (snap)
        safetyLimiter.snapToTarget();
}

void Vandrel::updateSmoothingRamps (bool smoothingOn) noexcept
{
    auto jump = [] (juce::SmoothedValue<float>& r, float v) { r.setCurrentAndTargetValue (v); };

    if (! smoothingOn || bypass.load (std::memory_order_relaxed))
    {
        jump (smoothingCopyRamp, 0.0f);
        jump (smoothingWetRamp, 1.0f);
        jump (smoothingDryRamp, 1.0f);
        return;
    }

    if (alwaysOn)
    {
        jump (smoothingCopyRamp, 0.0f);
        jump (smoothingWetRamp, 1.0f);
        jump (smoothingDryRamp, 0.0f);
        return;
    }

    const float c = (hostInfo.fxActiveChanged && hostInfo.fxActive) ? (amount > 0.0f ? 1.0f : 0.0f)
                                                                     : (amount <= 0.0f ? 1.0f : 0.0f);
    const float g = (hostInfo.fxActiveChanged || hostInfo.fxActive || (double) amount > 0.0001) ? 1.0f : 0.0f;
    smoothingCopyRamp.setTargetValue (c);
    smoothingWetRamp.setTargetValue (1.0f - c);
    smoothingDryRamp.setTargetValue (1.0f - c);
    smoothingGateRamp.setTargetValue (g);
}

void Vandrel::runChain (juce::AudioBuffer<float>& wet) noexcept
{
    const bool hostChanged = hostInfo.bpmChanged || hostInfo.newBar || hostInfo.playingChanged
                          || hostInfo.fxActiveChanged || hostInfoAfterPrepare;
    hostInfoAfterPrepare = false;

    for (auto id : effectChain->getActiveOrder())
    {
        auto* effect = effects[id];
        if (amount != 0.0f)
            effect->setModulationAmount (amount);
        if (hostInfo.fxActiveChanged && hostInfo.fxActive)
            effect->resetOnActivation();
        if (hostChanged)
            effect->onHostInfoChanged (&hostInfo);
        effect->onBlockHostInfo (&hostInfo);
        effect->processWithMix (wet);
    }
}

void Vandrel::mixPaths (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>& wet, bool wetSilent, bool smoothingOn) noexcept
{
    const int n = main.getNumSamples();
    const int channels = juce::jmin (main.getNumChannels(), wet.getNumChannels());

    dryDelay.process (main.getArrayOfWritePointers(), channels, n);

    // The smoothing copy is the input delayed by the chain latency, which the dry path now
    // holds. It is silent while its ramp rests at 0 and the gate ramp stands still.
    const bool copySilent = restsAt (smoothingCopyRamp, 0.0f) && ! smoothingGateRamp.isSmoothing();
    auto copy = viewOf (smoothingBuffer, channels, n);
    if (! copySilent)
    {
        for (int c = 0; c < copy.getNumChannels(); ++c)
            copy.copyFrom (c, 0, main, c, 0, n);
        applyRamp (copy, smoothingCopyRamp);
        applyRamp (copy, smoothingGateRamp);
        copy.applyGain (0.5f);
    }

    dryGain.process (main);
    if (! smoothingOn || alwaysOn)
        applyRamp (main, smoothingDryRamp);

    if (! wetSilent)
    {
        wetGain.process (wet);
        applyRamp (wet, smoothingWetRamp);
    }

    for (int c = 0; c < channels; ++c)
        sumPaths (main.getWritePointer (c), wetSilent ? nullptr : wet.getReadPointer (c),
                  copySilent ? nullptr : copy.getReadPointer (c), n);

    outputGain.process (main);
    safetyLimiter.process (main);
    presetFade.process (main);
}

void Vandrel::updateLatency() noexcept
{
    const int latency = effectChain->getLatency();
    if (latency == lastLatency)
        return;

    lastLatency = latency;
    dryDelay.setDelay (latency);
}
