#include "VProcessor.h"
#include "kelo/dsp/NonFiniteSamples.h"

VProcessor::VProcessor()
{
    auxRamp.reset (0);
    mixRamp.reset (0);
    enableRamp.reset (500);
}

VProcessor::~VProcessor() = default;

void VProcessor::resetEnableRamp()
{
    enableRamp.reset (kelo::rampSteps (sampleRate, 0.008f));
}

void VProcessor::acquireChainBuffers()
{
    if (chainBuffersHeld)
        return;

    allocateChainBuffers();
    chainBuffersHeld = true;
}

void VProcessor::releaseChainBuffers()
{
    if (! chainBuffersHeld)
        return;

    chainBuffersHeld = false;
    freeChainBuffers();
}

void VProcessor::prepareProcessor (double sr, int maximumBlockSize, int numChannels)
{
    if (dryBuffer.getNumChannels() != numChannels || dryBuffer.getNumSamples() != maximumBlockSize)
        dryBuffer.setSize (numChannels, maximumBlockSize);

    // Before the effect's own prepare, which may read the rate (ramp lengths, LFO increments).
    sampleRate = sr;
    resetEnableRamp();
    prepare ({ sr, (juce::uint32) juce::jmax (0, maximumBlockSize), (juce::uint32) juce::jmax (0, numChannels) });

    auxRamp.reset (kelo::rampSteps (sr, 0.1f));
    mixRamp.reset (kelo::rampSteps (sr, 0.15f));
}

void VProcessor::processWithMix (juce::AudioBuffer<float>& block)
{
    // A block beyond the prepared size would overrun the dry copy; the
    // processor never sends one, and this keeps a mistake from corrupting memory.
    const auto numChannels = juce::jmin (block.getNumChannels(), dryBuffer.getNumChannels());
    const auto numSamples = juce::jmin (block.getNumSamples(), dryBuffer.getNumSamples());

    if (numSamples > 0)
    {
        const bool blockClear = block.hasBeenCleared();
        for (int c = 0; c < numChannels; ++c)
        {
            if (blockClear)
            {
                if (! dryBuffer.hasBeenCleared())
                    dryBuffer.clear (c, 0, numSamples);
            }
            else
            {
                dryBuffer.copyFrom (c, 0, block, c, 0, numSamples);
            }
        }
    }

    process (block);

    // The input is always finite, but a feedback path driven to extremes can overflow by
    // itself: the effect then starts afresh instead of staying NaN for good, and hands
    // the chain silence in place of what it could not compute.
    if (kelo::NonFiniteSamples::silence (block, block.getNumSamples()))
        clearState();

    // Taking the write pointers marks the block as not clear.
    auto* const* out = block.getArrayOfWritePointers();
    const auto* const* dry = dryBuffer.getArrayOfReadPointers();

    if (! enableRamp.isSmoothing() && ! mixRamp.isSmoothing())
    {
        // Both fades stand still, as they do nearly always: one weight for the
        // whole block, the same sums as the ramped loop below.
        if (! enabled && onFadedOut && numSamples > 0)
            onFadedOut();

        const float w = mixRamp.getCurrentValue() * enableRamp.getCurrentValue();
        if (w == 1.0f)
            return;

        for (int c = 0; c < numChannels; ++c)
        {
            if (w == 0.0f)
                juce::FloatVectorOperations::copy (out[c], dry[c], numSamples);
            else
                for (int i = 0; i < numSamples; ++i)
                    out[c][i] = (1.0f - w) * dry[c][i] + w * out[c][i];
        }
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (! enableRamp.isSmoothing() && ! enabled && onFadedOut)
            onFadedOut();

        const float e = enableRamp.getNextValue();
        const float w = mixRamp.getNextValue() * e;

        for (int c = 0; c < numChannels; ++c)
            out[c][i] = (1.0f - w) * dry[c][i] + w * out[c][i];
    }
}

void VProcessor::setModulatedParameters (kelo::ParameterList& list)
{
    for (auto& [info, setter] : list)
        modulatedParameters.add (new ModulatedParameter (info, std::move (setter), &knobChanges));
}

void VProcessor::setOtherParameters (kelo::ParameterList&& list)
{
    otherParameters = std::move (list);
}

void VProcessor::setModulationAmount (float amount) noexcept
{
    // Every knob would compute the value it sent last and call no setter.
    const auto changes = knobChanges.own.load (std::memory_order_acquire);
    if (amount == modulationAmount && changes == appliedKnobChanges)
        return;

    appliedKnobChanges = changes;
    for (auto* p : modulatedParameters)
        p->setAmount (amount);

    modulationAmount = amount;
}

void VProcessor::updateModulatedParameters() noexcept
{
    const auto changes = knobChanges.own.load (std::memory_order_acquire);
    if (changes == appliedKnobChanges)
        return;

    appliedKnobChanges = changes;
    for (auto* p : modulatedParameters)
        p->update();
}

void VProcessor::resendModulatedParameters() noexcept
{
    for (auto* p : modulatedParameters)
        p->resend();
}

void VProcessor::setEnabled (bool on)
{
    enabled = on;
    enableRamp.setTargetValue (on ? 1.0f : 0.0f);
}
