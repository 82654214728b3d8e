#include "PluginProcessor.h"
#include "EffectRegistration.h"
#include "HostParameterTexts.h"
#include "ParameterMappings.h"
#include "PluginEditor.h"
#include "ProcessorId.h"
#include "kelo/BlockSlicer.h"
#include "main/VRepeater.h"
#include "main/VShifterPlus.h"
#include "main/VWarp.h"
#include "ui/EditorResources.h"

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

Vandrel::Vandrel (EffectFactory factory) : kelo::EasyAudioProcessor (Vandrel2::getBuses(), Vandrel2::getStateFormat())
{
    random.setSeedRandomly();

    {
        // A host builds the plug-in on its own thread while JUCE's message
        // thread may be another: what the constructor sets acts at once all the
        // same, and the timers that hand changes over start afterwards.
        const ConstructionScope constructing (*this);

        for (int id = 0; id < NumProcessorIds; ++id)
            if (auto effect = factory (id))
                effects.add (effect.release());

        for (int i = 0; i < effects.size(); ++i)
        {
            auto* effect = effects[i];
            effect->knobChanges.shared = &knobChangesAnywhere;
            pitchPlusEffects[(size_t) i] = dynamic_cast<VShifterPlus*> (effect) != nullptr;
            if (auto* warp = dynamic_cast<VWarp*> (effect))
                warpEffects.push_back (warp);
            else if (auto* loop = dynamic_cast<VRepeater*> (effect))
                loopEffects.push_back (loop);
        }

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

        HostParameterTexts::describeAll (visible);
        addParameters (visible, true, false);
        addParameters (hidden, false, true);
        addCustomParameters();
        EffectRegistration::linkFreeAndSyncedKeys (getCustomState(), linkListeners);

        effectChain = std::make_unique<EffectChain> (effects, &hostInfo);

        // Only the chained effects hold their large buffers; the chain makes them.
        for (auto* effect : effects)
        {
            effect->releaseChainBuffers();
            effect->prepareProcessor (48000.0, 512, 2);
        }
        effectChain->storePreparedLatencies();

        resetToInit();
        initPresetText = createPresetState().createXml()->toString();
        // A fresh data folder gets the factory packs first, so the start-up preset exists.
        installFactoryLibrary();
        // A missing or unreadable start-up preset leaves the INIT sound.
        loadPresetFile (startupPresetFile);
        applyDefaultRanges();
        initialiseMidiLearn();

        {
            // Every field follows the registered values from the start, so a state
            // saved before the first prepare restores to the same state.
            const TriggerMute mute (muteTriggers);
            resendAllValues();
            resendKnobs();
        }

        // A VST2 host reads the latency as soon as the plug-in exists.
        reportLatency();
    }

    // Whatever the construction left for the hand-over goes out now.
    statusTimer.open();
    statusTimer.request();

    if (wrapperType == wrapperType_AAX)
    {
        wrongRecCheckPending = true;
        aaxTrick.enabled = true;
        aaxTrick.callback = [this]
        {
            wrongRecCheckPending = true;
            checkWrongRecState();
        };
    }
    else
    {
        aaxTrick.stopTimer();
    }

    // 79 steps of 1 ms: the single-precision 0.08 lies just below 0.08.
    presetFade.setStepsToTarget ((int) std::floor ((double) NextPresetFade::fadeSeconds * 1000.0));

    // The Gate's driver is made on the pendulum wave with its flag off, and the audio
    // thread switches the wave only when the flag changes: it starts on the wave the
    // pendulum switch shows (no audio runs yet).
    gateDriver.setPendulum (pendingGatePendulum.load());
}

Vandrel::~Vandrel()
{
    aaxTrick.stopTimer();
    aaxTrick.callback = nullptr;
    statusTimer.shutDown();
    lfoSource.setBoundsRunning (false);
    linkListeners.clear();
}

bool Vandrel::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

bool Vandrel::isPlayConfigSupported (double rate, int maximumExpectedSamplesPerBlock) const
{
    // The comparisons are false for NaN.
    return rate >= lowestSampleRate && rate <= highestSampleRate
        && maximumExpectedSamplesPerBlock >= 1 && maximumExpectedSamplesPerBlock <= largestBlockSize;
}

void Vandrel::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // What it cannot run at sizes nothing and converts nothing: the last good preparation
    // (48 kHz before any) stays, silent until the host prepares it for a good setting.
    playConfigRefused = ! isPlayConfigSupported (newSampleRate, maximumExpectedSamplesPerBlock);
    if (playConfigRefused)
        return;

    const auto* input = getBus (true, 0);
    monoInput = input != nullptr && input->getNumberOfChannels() == 1;

    const auto* output = getBus (false, 0);
    const int outChannels = output != nullptr ? output->getNumberOfChannels() : 0;
    outputChannels = outChannels;
    const auto* side = getBus (true, 1);
    sideChainInput = side != nullptr && side->isEnabled() && side->getNumberOfChannels() > 0
                           ? getChannelIndexInProcessBlockBuffer (true, 1, 0) : -1;
    const int block = juce::jmax (0, maximumExpectedSamplesPerBlock);
    preparedBlockSize = block;

    if (wetBuffer.getNumChannels() != outChannels || wetBuffer.getNumSamples() != block)
        wetBuffer.setSize (outChannels, block);

    sampleRate = (float) newSampleRate;

    wetInputGain.setTarget (0.0f);
    dryGain.setTarget (1.0f);
    wetGain.setTarget (1.0f);
    outputGain.setTarget (1.0f);
    const int gainSteps = (int) (newSampleRate * 0.025);
    for (auto* g : { &wetInputGain, &dryGain, &wetGain, &outputGain })
        g->reset (gainSteps);

    const juce::dsp::ProcessSpec spec { newSampleRate, (juce::uint32) block, (juce::uint32) outChannels };
    // The longest chain latency (Pitch+ with Pitch) is about a quarter of a second:
    // 100,000 samples hold it up to 400 kHz, half a second of the rate above that.
    dryDelay.prepare (outChannels, juce::jmax (100000, (int) std::ceil (newSampleRate * 0.5)), block);
    dryDelay.setDelay (lastLatency);

    {
        // A chain changed meanwhile on another thread waits, so every effect that holds its
        // buffers now has them sized for this rate.
        const auto buffersLocked = effectChain->lockBuffers();
        for (auto* effect : effects)
        {
            effect->prepareProcessor (newSampleRate, block, outChannels);
            if (auto* loop = dynamic_cast<VRepeater*> (effect))
                if (loop->scratchBuffer.getNumChannels() != 1 || loop->scratchBuffer.getNumSamples() != block)
                    loop->scratchBuffer.setSize (1, block);
        }
    }
    effectChain->storePreparedLatencies();

    {
        // A resend repeats stored values (and so applies whatever other threads
        // stored while nothing was processed); it must never fire a trigger.
        const TriggerMute mute (muteTriggers);
        resendAllValues();
        resendKnobs();
    }

    safetyLimiter.prepare (spec);
    mainFollower.prepare (spec);
    sideChainFollower.prepare ({ newSampleRate, (juce::uint32) block, 1 });
    presetFade.prepare ((int) newSampleRate, block);
    loadMappings();

    // The followers' own settings survive a prepare, as the Follower threshold does.
    using namespace ParameterMappings;
    const auto& map = getParameterMap();
    mainFollower.detector.setAttack (followerSeconds (map.getValue (ParamIds::EVFattack)));
    mainFollower.detector.setRelease (followerSeconds (map.getValue (ParamIds::EVFrelease)));
    sideChainFollower.detector.threshold = -detectionDb (map.getValue (ParamIds::SCsens));
    sideChainFollower.detector.setAttack (followerSeconds (map.getValue (ParamIds::SCattack)));
    sideChainFollower.detector.setRelease (followerSeconds (map.getValue (ParamIds::SCrelease)));

    if (sideChainBuffer.getNumChannels() != 1 || sideChainBuffer.getNumSamples() != block)
    {
        sideChainBuffer.setSize (1, block);
        sideChainBuffer.clear();
    }

    lfoSource.prepareProcessor (newSampleRate, block, outChannels);
    gateDriver.setSampleRate ((float) newSampleRate);

    if (smoothingBuffer.getNumChannels() != outChannels || smoothingBuffer.getNumSamples() != block)
        smoothingBuffer.setSize (outChannels, block);

    smoothingCopyRamp.reset ((int) std::floor (newSampleRate * 1.25));
    for (auto* r : { &smoothingWetRamp, &smoothingDryRamp, &smoothingGateRamp })
        r->reset ((int) std::floor (newSampleRate * 0.005f));

    snapOutputStage = true;
    hostInfoAfterPrepare = true;

    // The latencies depend on the rate: the host reads them as soon as this returns.
    reportLatency();
    // Blocks are about to come: the hand-over watches them from the start.
    statusTimer.request();
}

void Vandrel::resendKnobs() noexcept
{
    for (auto* effect : effects)
        effect->resendModulatedParameters();
}

void Vandrel::loadState (const juce::ValueTree& state)
{
    applyRestoredTree (state.createCopy());
}

void Vandrel::loadOwnState (juce::ValueTree&& state)
{
    applyRestoredTree (std::move (state));
}

void Vandrel::applyRestoredTree (juce::ValueTree state)
{
    // A restored project must never fire "5. RANDOM" or the transport triggers.
    const TriggerMute mute (muteTriggers);
    // What it restores wins over a note switch moved or a controller learned before it.
    sequencerLengthRequest.drop();
    dropLearnedBindings();
    // What the host restores wins over a preset or a randomisation still waiting for its fade.
    presetFade.dropWaiting();
    presetLoadWaiting = juce::File();
    applyStateTree (std::move (state));
    loadMappings();
    // A host that restores a session and renders at once reads the latency first.
    reportLatency();
}

void Vandrel::reportLatency()
{
    // setLatencySamples takes JUCE's listener lock and has the wrapper tell the
    // host, neither of which the audio thread may do; an unchanged value does nothing.
    setLatencySamples (effectChain->getTargetLatency());
}

bool Vandrel::triggerTurnedOn (float& last, float v) noexcept
{
    const bool turnedOn = v != 0.0f && last == 0.0f && ! triggersMuted();
    last = v;
    return turnedOn;
}

juce::AudioProcessorEditor* Vandrel::createEditor()
{
    // Away from the host's thread: on a slow disk even the looks that find
    // everything made would hold it. The help tour's check waits for it.
    createFirstRunContentInBackground();
    // Before the editor builds its preset components, which parse their icons as they are made.
    PresetManager::setPresetArt (EditorResources::getPresetLibraryArt());
    return new VandrelEditor (*this);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vandrel();
}
