#pragma once

#include "AmountChannel.h"
#include "EffectChain.h"
#include "EnvelopeFollower.h"
#include "HostInfo.h"
#include "NextPresetFade.h"
#include "Parameters.h"
#include "ProcessorSettings.h"
#include "SafetyLimiter.h"
#include "PresetManager/PresetManagerProcessor.h"
#include "kelo/EasyAudioProcessor.h"
#include <array>
#include <atomic>

/** The plug-in's audio processor, one per plug-in instance: global parameters
    and custom state, the 28 effects and the seven-slot chain over them. */
class Vandrel : public kelo::EasyAudioProcessor,
                public PresetManager::PresetManagerProcessor
{
public:
    //==============================================================================
    struct GlobalAmountListener    { virtual ~GlobalAmountListener() = default;    virtual void globalAmountChanged (float) = 0; };
    struct GlobalEVFAmountListener { virtual ~GlobalEVFAmountListener() = default; virtual void globalEVFAmountChanged (float) = 0; };
    struct GlobalSeqAmountListener { virtual ~GlobalSeqAmountListener() = default; virtual void globalSeqAmountChanged (float) = 0; };
    struct GlobalLiveAmountListener { virtual ~GlobalLiveAmountListener() = default; virtual void globalLiveAmountChanged (float) = 0; };
    struct GlobalLFOAmountListener { virtual ~GlobalLFOAmountListener() = default; virtual void globalLFOAmountChanged (float) = 0; };
    struct GlobalSCAmountListener  { virtual ~GlobalSCAmountListener() = default;  virtual void globalSCAmountChanged (float) = 0; };

    using EffectFactory = std::function<std::unique_ptr<VProcessor> (int)>;

    Vandrel();
    /** Builds the 28 effects with another factory; tests use it to chain stub effects. */
    explicit Vandrel (EffectFactory factory);
    ~Vandrel() override;

    const juce::String getName() const override { return Vandrel2::productName; }
    /** The host shows one program; an unnamed one fails host validation. */
    const juce::String getProgramName (int) override { return "Default"; }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Sizes every buffer for the host's block size (message thread, never during processing). */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    using juce::AudioProcessor::processBlock;
    /** One host block (audio thread). */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    /** The host's own bypass: the buffer passes through untouched (audio thread). */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;

    void loadState (const juce::ValueTree& state) override;

    //==============================================================================
    // Amount listeners: registered and called on the message thread.
    void addGlobalAmountListener (GlobalAmountListener* l)          { amountChannel.add (l, amount); }
    void removeGlobalAmountListener (GlobalAmountListener* l)       { amountChannel.remove (l); }
    void addGlobalEVFAmountListener (GlobalEVFAmountListener* l)    { followerChannel.add (l, followerValue); }
    void removeGlobalEVFAmountListener (GlobalEVFAmountListener* l) { followerChannel.remove (l); }
    void addGlobalSeqAmountListener (GlobalSeqAmountListener* l)    { sequencerChannel.add (l, sequencerValue); }
    void removeGlobalSeqAmountListener (GlobalSeqAmountListener* l) { sequencerChannel.remove (l); }
    void addGlobalLiveAmountListener (GlobalLiveAmountListener* l)    { gateChannel.add (l, gateValue); }
    void removeGlobalLiveAmountListener (GlobalLiveAmountListener* l) { gateChannel.remove (l); }
    void addGlobalLFOAmountListener (GlobalLFOAmountListener* l)    { lfoChannel.add (l, lfoValue); }
    void removeGlobalLFOAmountListener (GlobalLFOAmountListener* l) { lfoChannel.remove (l); }
    void addGlobalSCAmountListener (GlobalSCAmountListener* l)      { sideChainChannel.add (l, sideChainValue); }
    void removeGlobalSCAmountListener (GlobalSCAmountListener* l)   { sideChainChannel.remove (l); }

    //==============================================================================
    /** Restores one effect's parameters; with resetRandom also its random flags and limits (message thread). */
    void resetEffectParameters (int id, int, bool resetRandom);
    /** Writes the default random limits of every effect and clears every RM key (message thread). */
    void applyDefaultRanges();
    /** Every effect at its defaults, the chain empty, INIT the current preset (message thread). */
    void resetToInit();
    /** Switches one effect through its enable parameter (message thread). */
    void setEffectEnabled (int id, bool on);
    /** Solos one chain slot, or un-solos it when it already is the only one on (message thread). */
    void toggleSoloSlot (int slot);

    //==============================================================================
    EffectChain& getEffectChain() noexcept                 { return *effectChain; }
    VProcessor* getEffect (int id) const noexcept          { return effects[id]; }
    const HostInfo& getHostInfo() const noexcept           { return hostInfo; }
    int getPreparedBlockSize() const noexcept              { return preparedBlockSize; }
    bool getSlotRandomFlag (int slot) const noexcept       { return slot >= 0 && slot < EffectChain::numSlots && slotRandomFlags[(size_t) slot]; }
    const std::vector<double>& getLfoSyncTable() const noexcept { return lfoSyncTable; }

    // Read-outs of the setting records, for the block path and tests.
    const GainStageSettings& getMixSettings() const noexcept      { return mixSettings; }
    const GainStageSettings& getOutputSettings() const noexcept   { return outputSettings; }
    const ModeSettings& getLfoSettings() const noexcept           { return lfoSettings; }
    const ModeSettings& getSideChainSettings() const noexcept     { return sideChainSettings; }
    const SequencerSettings& getSequencerSettings() const noexcept { return sequencerSettings; }
    const GateSettings& getGateSettings() const noexcept          { return gateSettings; }
    const FollowerSettings& getFollowerSettings() const noexcept  { return followerSettings; }
    const EnvelopeFollower& getMainFollower() const noexcept      { return mainFollower; }
    const EnvelopeFollower& getSideChainFollower() const noexcept { return sideChainFollower; }
    const SafetyLimiter& getSafetyLimiter() const noexcept        { return safetyLimiter; }
    float getMacroValue() const noexcept   { return macroValue; }
    float getCurrentMix() const noexcept   { return currentMix; }
    bool isBypassed() const noexcept       { return bypass; }
    bool isAlwaysOn() const noexcept       { return alwaysOn; }
    bool hasTails() const noexcept         { return tails; }
    int getMode() const noexcept           { return mode; }
    bool getSemitoneFlag() const noexcept  { return semitoneFlag; }
    bool isAmountDirty() const noexcept    { return amountDirty; }
    bool isGateRunning() const noexcept    { return gateRunning; }
    int getRandomisationCount() const noexcept { return randomisations; }

    /** Beats of note value i (0..7): 0.25 x 2^i. */
    static double noteBeats (int i) noexcept { return 0.25 * (double) (1 << juce::jlimit (0, 7, i)); }

private:
    void processSlice (juce::AudioBuffer<float>& buffer);

    void buildGlobalParameters (kelo::ParameterList& visible, kelo::ParameterList& hidden);
    void addCustomParameters();
    void randomiseFromHost();
    void showGateLengthButton (int index);

    /** True while values are re-sent or a state is restored: triggers then only record their value. */
    bool triggersMuted() const noexcept { return muteTriggers.load() > 0; }
    /** A trigger acts only on a real change to on, never on a resend or restore. */
    bool triggerTurnedOn (float& last, float v) noexcept;

    //==============================================================================
    juce::OwnedArray<VProcessor> effects;
    SequencerSettings sequencerSettings;
    GainStageSettings outputSettings, mixSettings;
    bool bypass = false;
    ModeSettings lfoSettings, sideChainSettings;
    GateSettings gateSettings;
    FollowerSettings followerSettings;

    AmountChannel<GlobalAmountListener, &GlobalAmountListener::globalAmountChanged> amountChannel;
    AmountChannel<GlobalEVFAmountListener, &GlobalEVFAmountListener::globalEVFAmountChanged> followerChannel;
    AmountChannel<GlobalSeqAmountListener, &GlobalSeqAmountListener::globalSeqAmountChanged> sequencerChannel;
    AmountChannel<GlobalLiveAmountListener, &GlobalLiveAmountListener::globalLiveAmountChanged> gateChannel;
    AmountChannel<GlobalLFOAmountListener, &GlobalLFOAmountListener::globalLFOAmountChanged> lfoChannel;
    AmountChannel<GlobalSCAmountListener, &GlobalSCAmountListener::globalSCAmountChanged> sideChainChannel;

    float macroValue = 0.0f, sequencerValue = 0.0f, followerValue = 0.0f, gateValue = 0.0f, lfoValue = 0.0f, sideChainValue = 0.0f;
    float amount = 0.0f;
    bool amountDirty = false;
    bool chainActive = false;
    bool alwaysOn = false;
    bool tails = true;
    int mode = 0;
    float currentMix = 1.0f;
    bool semitoneFlag = false;
    bool gateRunning = false;
    bool gatePendulum = false;
    bool midiCCOn = false;
    bool midiLearnOn = false;
    bool monoInput = false;

    std::unique_ptr<EffectChain> effectChain;
    HostInfo hostInfo;
    int timeSignatureNumerator = 4;
    juce::Random random;
    std::array<bool, EffectChain::numSlots> slotRandomFlags {};
    juce::File currentPresetFile;
    juce::OwnedArray<kelo::CustomStateListener> linkListeners;
    SafetyLimiter safetyLimiter;
    EnvelopeFollower mainFollower, sideChainFollower;
    std::vector<double> lfoSyncTable;
    juce::StringArray lfoWaveNames;
    juce::NormalisableRange<float> percentRange { 0.0f, 100.0f, 0.01f, 1.0f };
    std::atomic<float> presetFadeGain { 1.0f };
    float sampleRate = 44100.0f;
    int preparedBlockSize = 0;
    SavedSettings settings;

    // Last values seen by the trigger parameters, so that only a change to on acts.
    float lastRandom = 0.0f, lastStart = 0.0f, lastStop = 0.0f, lastTriggerStart = 0.0f, lastTriggerStop = 1.0f;
    std::atomic<int> muteTriggers { 0 };
    int randomisations = 0;

    //==============================================================================
    // State, presets and the settings file: StateContent.cpp, StateMigration.cpp,
    // PresetApplication.cpp, PresetInterface.cpp, SettingsFile.cpp.
public:
    /** The base state without the ids no saved state holds (host's state thread or message thread). */
    juce::ValueTree saveState() override;
    /** Removes every entry of the listed ids from every section of the tree. */
    static void removeIds (juce::ValueTree& tree, const juce::StringArray& ids);
    /** Converts a "0.1" or "0.2" tree in place to "0.3"; other trees stay as they are. A value
        that an old converter cannot carry over takes its parameter's default from parameters,
        or is dropped when there are none. */
    static void updateStateVersion (juce::ValueTree& tree, const kelo::ParameterMap* parameters = nullptr);

    /** The tree a preset file stores (message thread). */
    juce::ValueTree createPresetState();
    /** Applies a preset file unless it is missing, unreadable or the current preset file (message thread). */
    void loadPresetFile (const juce::File& file);
    /** The single-effect preset tree of one effect, from the current state (message thread). */
    juce::ValueTree createModuleState (int id);
    /** Applies a single-effect preset tree to that effect only (message thread). */
    void loadModuleState (int id, const juce::ValueTree& tree);
    /** The parameter ids, or the custom-state ids, that one effect's single-effect preset holds. */
    juce::StringArray getModuleIds (int id, bool customKeys);

    /** Reads the settings file into the built-in defaults (constructor). */
    void loadSettings();
    /** Writes the current values of the eight settings to the settings file; false when it failed (message thread). */
    bool saveSettings();
    const SavedSettings& getSavedSettings() const noexcept { return settings; }

    // PresetManager::PresetManagerProcessor, all on the message thread.
    void setCurrentPreset (juce::String path) override;
    juce::File getCurrentPresetFile() override;
    juce::Array<juce::File> getSelectedPacks() override;
    void setSelectedPacks (juce::Array<juce::File> packs) override;
    bool savePreset (juce::String path) override;
    void loadPresetWithFade (const juce::File& file) override;
    void loadInitPreset() override;
    bool presetUsesMpe (const std::unique_ptr<juce::XmlElement>&) override { return false; }
    bool getOptionFlag() override { return false; }

    /** The file the preset operations made current; loadPresetFile never applies it again. */
    const juce::File& getCurrentPresetRecord() const noexcept { return currentPresetFile; }
    const juce::File& getStartupPresetFile() const noexcept   { return startupPresetFile; }
    NextPresetFade& getPresetFade() noexcept                  { return presetFade; }
    float getPresetFadeGain() const noexcept                  { return presetFadeGain.load (std::memory_order_relaxed); }

private:
    /** Migrates a copy of the tree, drops the ids no state may set and applies it (loadState's thread). */
    void applyStateTree (const juce::ValueTree& state);

    juce::File startupPresetFile { Vandrel2::getFactoryPackFolders()[0].getChildFile ("A Fold Before It Starts.kelo") };
    NextPresetFade presetFade { presetFadeGain };

    JUCE_DECLARE_WEAK_REFERENCEABLE (Vandrel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vandrel)
};
