#include "PluginProcessor.h"
#include "EffectRegistration.h"
#include "ProcessorId.h"
#include "kelo/BlockSlicer.h"

namespace
{
/** Counts the scopes in which triggers only record their value. */
struct TriggerMute
{
    explicit TriggerMute (std::atomic<int>& c) : count (c) { ++count; }
    ~TriggerMute() { --count; }
    std::atomic<int>& count;
};
} // namespace

Vandrel::Vandrel() : Vandrel (createProcessor) {}

Vandrel::Vandrel (EffectFactory factory) : kelo::EasyAudioProcessor (Vandrel2::stateType)
{
    random.setSeedRandomly();

    for (int id = 0; id < NumProcessorIds; ++id)
        if (auto effect = factory (id))
            effects.add (effect.release());

    lfoWaveNames = { "SIN", "TRI", "SAW", "RND" };
    // Beats of "LFO Rate Sync", in the order the control steps through them.
    lfoSyncTable = { 32.0, 24.0, 16.0, 12.0, 8.0, 6.0, 4.0, 3.0, 2.0, 1.5, (double) 0.6666f, 1.0, 0.75,
                     (double) 0.33f, 0.5, 0.375, (double) 0.16666f, 0.25, 0.125, 0.015625 };

    // Before any registration: the file's values are the defaults of their keys.
    loadSettings();

    kelo::ParameterList visible, hidden;
    buildGlobalParameters (visible, hidden);

    // The chain does not exist yet; the enable switches reach it once it does.
    for (int i = 0; i < effects.size(); ++i)
        EffectRegistration::appendEffectParameters (*this, i, *effects[i], visible,
                                                    [this] (int id, bool on) { if (effectChain != nullptr) effectChain->setEnabled (id, on); });

    addParameters (visible, true, false);
    addParameters (hidden, false, true);
    addCustomParameters();
    EffectRegistration::linkFreeAndSyncedKeys (getCustomState(), linkListeners);

    effectChain = std::make_unique<EffectChain> (effects, &hostInfo);

    for (auto* effect : effects)
        effect->prepareProcessor (48000.0, 512, 2);

    resetToInit();
    if (startupPresetFile.existsAsFile())
        loadPresetFile (startupPresetFile);
    applyDefaultRanges();

    // 79 steps of 1 ms: the single-precision 0.08 lies just below 0.08.
    presetFade.setStepsToTarget ((int) std::floor ((double) NextPresetFade::fadeSeconds * 1000.0));
}

Vandrel::~Vandrel()
{
    linkListeners.clear();
}

bool Vandrel::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

void Vandrel::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto* input = getBus (true, 0);
    monoInput = input != nullptr && input->getNumberOfChannels() == 1;
    sampleRate = (float) newSampleRate;
    preparedBlockSize = juce::jmax (0, maximumExpectedSamplesPerBlock);

    const auto* output = getBus (false, 0);
    const int outChannels = output != nullptr ? output->getNumberOfChannels() : 0;

    for (auto* effect : effects)
        effect->prepareProcessor (newSampleRate, preparedBlockSize, outChannels);

    {
        // A resend repeats stored values; it must never fire a trigger.
        const TriggerMute mute (muteTriggers);
        resendAllValues();
    }

    const juce::dsp::ProcessSpec spec { newSampleRate, (juce::uint32) preparedBlockSize, (juce::uint32) outChannels };
    safetyLimiter.prepare (spec);
    mainFollower.prepare (spec);
    sideChainFollower.prepare ({ newSampleRate, (juce::uint32) preparedBlockSize, 1 });
    presetFade.setSampleRate ((int) newSampleRate);
}

void Vandrel::loadState (const juce::ValueTree& state)
{
    // A restored project must never fire "5. RANDOM" or the transport triggers.
    const TriggerMute mute (muteTriggers);
    applyStateTree (state);
}

bool Vandrel::triggerTurnedOn (float& last, float v) noexcept
{
    const bool turnedOn = v != 0.0f && last == 0.0f && ! triggersMuted();
    last = v;
    return turnedOn;
}

void Vandrel::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    kelo::forEachSlice (buffer, preparedBlockSize, [this] (juce::AudioBuffer<float>& slice, int) { processSlice (slice); });
}

void Vandrel::processSlice (juce::AudioBuffer<float>& buffer)
{
    auto main = getBusBuffer (buffer, false, 0);

    // A mono main input is copied to both output channels.
    if (monoInput && main.getNumChannels() > 1)
        main.copyFrom (1, 0, main, 0, 0, main.getNumSamples());

    effectChain->update();
    for (auto id : effectChain->getActiveOrder())
    {
        auto* effect = effects[id];
        effect->onBlockHostInfo (&hostInfo);
        effect->setModulationAmount (amount);
        effect->processWithMix (main);
    }
    effectChain->applyGain (main);
}

void Vandrel::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

juce::AudioProcessorEditor* Vandrel::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vandrel();
}
