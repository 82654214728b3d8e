#pragma once

#include "AmountChannel.h"
#include "EffectChain.h"
#include "EnvelopeFollower.h"
#include "LatencyLine.h"
#include "HostInfo.h"
#include "AAXTrick.h"
#include "NextPresetFade.h"
#include "Parameters.h"
#include "ProcessorSettings.h"
#include "SafetyLimiter.h"
#include "SequencerLengthRequest.h"
#include "VLFOMode.h"
#include "PresetManager/PresetManagerProcessor.h"
#include "kelo/DemandTimer.h"
#include "kelo/EasyAudioProcessor.h"
#include "kelo/MidiLearn.h"
#include "kelo/dsp/LfoDrivers.h"
#include "kelo/dsp/SmoothedGain.h"
#include <array>
#include <atomic>
#include <optional>

class VWarp;
class VRepeater;

/** The plug-in's audio processor, one per plug-in instance: global parameters
    and custom state, the 28 effects and the seven-slot chain over them.

    Threads. The signal path's state (setting records, sources, effects and
    their kernels) is written by the audio thread only. Every other thread
    stores plain atomics or leaves a change in the framework's hand-over, and
    processBlock applies what changed through the same setters before any
    sample is processed. Setters that write custom state, set other parameters
    or randomise ("4. BYPASS", "5. RANDOM", the Gate's note switches, "Gate
    Trigger") run on the message thread from every source, including host
    automation inside the audio callback and a Linux VST3 host's own thread,
    which is not JUCE's message thread while no plug-in window is open;
    publishStatus hands them over every 20 ms, and reports a new latency to the
    host there too. That hand-over runs while blocks come (and until the preset
    fade has seen them stop) or something waits for it, and sleeps otherwise:
    an instance that plays nothing and shows no editor runs nothing between
    blocks. The Sequencer's note switches leave the length they set in a
    SequencerLengthRequest instead, which a save takes at once, so that a state
    saved straight after a switch moved holds the switch's length. */
class Vandrel : public kelo::EasyAudioProcessor,
                public PresetManager::PresetManagerProcessor,
                public kelo::MidiLearn
{
public:
    //==============================================================================
    struct GlobalAmountListener    { virtual ~GlobalAmountListener() = default;    virtual void globalAmountChanged (float) = 0; };
    struct GlobalEVFAmountListener { virtual ~GlobalEVFAmountListener() = default; virtual void globalEVFAmountChanged (float) = 0; };
    struct GlobalSeqAmountListener { virtual ~GlobalSeqAmountListener() = default; virtual void globalSeqAmountChanged (float) = 0; };
    struct GlobalLiveAmountListener { virtual ~GlobalLiveAmountListener() = default; virtual void globalLiveAmountChanged (float) = 0; };
    struct GlobalLFOAmountListener { virtual ~GlobalLFOAmountListener() = default; virtual void globalLFOAmountChanged (float) = 0; };
    struct GlobalSCAmountListener  { virtual ~GlobalSCAmountListener() = default;  virtual void globalSCAmountChanged (float) = 0; };
    /** Shows which Gate length button a Gate parameter holds (message thread). */
    struct GateButtonDisplay { virtual ~GateButtonDisplay() = default; virtual void gateButtonHeld (int index, bool held) = 0; };

    using EffectFactory = std::function<std::unique_ptr<VProcessor> (int)>;

    /** Builds the 28 effects, the parameters and the chain (message thread, construction only). */
    Vandrel();
    /** Builds the 28 effects with another factory; tests use it to chain stub effects (message thread, construction only). */
    explicit Vandrel (EffectFactory factory);
    /** Stops the timers before the effects go (message thread). */
    ~Vandrel() override;

    /** The product name (any thread). */
    const juce::String getName() const override { return Vandrel2::productName; }
    /** The host shows one program; an unnamed one fails host validation (any thread). */
    const juce::String getProgramName (int) override { return "Default"; }

    /** Main and side-chain layouts the block path handles (any thread but the audio thread). */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Sizes every buffer for the host's block size; a setting isPlayConfigSupported refuses
        changes nothing and makes the output silent until a good one comes (message thread,
        never during processing). */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    /** Rates from 8 to 768 kHz, the range every effect is made and checked for, and blocks
        of 1 to 2^20 samples (any thread). */
    bool isPlayConfigSupported (double sampleRate, int maximumExpectedSamplesPerBlock) const override;

    static constexpr double lowestSampleRate = 8000.0, highestSampleRate = 768000.0;
    // Buffers for a block this long take about 0.6 GB; a longer one is refused.
    static constexpr int largestBlockSize = 1 << 20;

    using juce::AudioProcessor::processBlock;
    /** One host block (audio thread). */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    /** The host's own bypass: the buffer passes through untouched (audio thread). */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** The editor (message thread). */
    juce::AudioProcessorEditor* createEditor() override;

    /** Applies a copy of a restored tree through applyStateTree (any thread but the audio thread). */
    void loadState (const juce::ValueTree& state) override;
    /** Applies a restored tree that nothing else holds, in place (any thread but the audio thread). */
    void loadOwnState (juce::ValueTree&& state) override;

    //==============================================================================
    /** The Gate panel that shows the held buttons, or null; replaces any earlier one (message thread). */
    void setGateButtonDisplay (GateButtonDisplay* display)         { gateButtonDisplay = display; }
    /** Forgets the display if it is this one (message thread). */
    void clearGateButtonDisplay (GateButtonDisplay* display)       { if (gateButtonDisplay == display) gateButtonDisplay = nullptr; }

    // Amount listeners: registered and called on the message thread, each called
    // at once with the value its channel published last. The audio thread only
    // publishes; a 20 ms timer delivers.
    /** Registers a follower of the global amount (message thread). */
    void addGlobalAmountListener (GlobalAmountListener* l)          { amountChannel.add (l); }
    /** Unregisters it (message thread). */
    void removeGlobalAmountListener (GlobalAmountListener* l)       { amountChannel.remove (l); }
    /** Registers a follower of the envelope follower's value (message thread). */
    void addGlobalEVFAmountListener (GlobalEVFAmountListener* l)    { followerChannel.add (l); }
    /** Unregisters it (message thread). */
    void removeGlobalEVFAmountListener (GlobalEVFAmountListener* l) { followerChannel.remove (l); }
    /** Registers a follower of the sequencer's value (message thread). */
    void addGlobalSeqAmountListener (GlobalSeqAmountListener* l)    { sequencerChannel.add (l); }
    /** Unregisters it (message thread). */
    void removeGlobalSeqAmountListener (GlobalSeqAmountListener* l) { sequencerChannel.remove (l); }
    /** Registers a follower of the Gate's value (message thread). */
    void addGlobalLiveAmountListener (GlobalLiveAmountListener* l)    { gateChannel.add (l); }
    /** Unregisters it (message thread). */
    void removeGlobalLiveAmountListener (GlobalLiveAmountListener* l) { gateChannel.remove (l); }
    /** Registers a follower of the LFO's value (message thread). */
    void addGlobalLFOAmountListener (GlobalLFOAmountListener* l)    { lfoChannel.add (l); }
    /** Unregisters it (message thread). */
    void removeGlobalLFOAmountListener (GlobalLFOAmountListener* l) { lfoChannel.remove (l); }
    /** Registers a follower of the side-chain value (message thread). */
    void addGlobalSCAmountListener (GlobalSCAmountListener* l)      { sideChainChannel.add (l); }
    /** Unregisters it (message thread). */
    void removeGlobalSCAmountListener (GlobalSCAmountListener* l)   { sideChainChannel.remove (l); }

    //==============================================================================
    /** Restores one effect's parameters; with resetRandom also its random flags and limits.
        ignoredFlag changes nothing: the card's reset passes true, INIT passes 1 (message thread). */
    void resetEffectParameters (int id, int ignoredFlag, bool resetRandom);
    /** Writes the default random limits of every effect and clears every RM key (message thread). */
    void applyDefaultRanges();
    /** Every effect at its defaults, the chain empty, INIT the current preset (message thread). */
    void resetToInit();
    /** Switches one effect through its enable parameter (message thread). */
    void setEffectEnabled (int id, bool on);
    /** Solos one chain slot, or un-solos it when it already is the only one on (message thread). */
    void toggleSoloSlot (int slot);

    //==============================================================================
    /** The chain; its own methods say their threads (any thread). */
    EffectChain& getEffectChain() noexcept                 { return *effectChain; }
    /** Effect 0..27; fixed after construction (any thread). */
    VProcessor* getEffect (int id) const noexcept          { return effects[id]; }
    /** Tempo, position and play state of the current block (audio thread). */
    const HostInfo& getHostInfo() const noexcept           { return hostInfo; }
    /** The block size of the last prepare (audio thread, or message thread while not processing). */
    int getPreparedBlockSize() const noexcept              { return preparedBlockSize; }
    /** The slot's "PLock" flag (message thread). */
    bool getSlotRandomFlag (int slot) const noexcept       { return slot >= 0 && slot < EffectChain::numSlots && slotRandomFlags[(size_t) slot]; }
    /** Beats per LFO sync step; fixed after construction (any thread). */
    const std::vector<double>& getLfoSyncTable() const noexcept { return lfoSyncTable; }

    // Read-outs of the setting records, for the block path and tests.
    /** The dry/wet stage's settings (audio thread). */
    const GainStageSettings& getMixSettings() const noexcept      { return mixSettings; }
    /** The output stage's settings (audio thread). */
    const GainStageSettings& getOutputSettings() const noexcept   { return outputSettings; }
    /** The LFO mode's settings (audio thread). */
    const ModeSettings& getLfoSettings() const noexcept           { return lfoSettings; }
    /** The side-chain mode's settings (audio thread). */
    const ModeSettings& getSideChainSettings() const noexcept     { return sideChainSettings; }
    /** The sequencer's settings (audio thread). */
    const SequencerSettings& getSequencerSettings() const noexcept { return sequencerSettings; }
    /** The Gate mode's settings (audio thread). */
    const GateSettings& getGateSettings() const noexcept          { return gateSettings; }
    /** The Gate's note length in beats as the switches set it (any thread). */
    float getGateLength() const noexcept                          { return gateLength.load (std::memory_order_relaxed); }
    /** The envelope follower's settings (audio thread). */
    const FollowerSettings& getFollowerSettings() const noexcept  { return followerSettings; }
    /** Follower of the main input (audio thread). */
    const EnvelopeFollower& getMainFollower() const noexcept      { return mainFollower; }
    /** Follower of the side-chain input (audio thread). */
    const EnvelopeFollower& getSideChainFollower() const noexcept { return sideChainFollower; }
    /** The limiter at the end of the block (audio thread). */
    const SafetyLimiter& getSafetyLimiter() const noexcept        { return safetyLimiter; }
    /** The macro's value in the last block (audio thread). */
    float getMacroValue() const noexcept   { return macroValue; }
    /** The dry/wet mix in the last block (audio thread). */
    float getCurrentMix() const noexcept   { return currentMix; }
    /** "4. BYPASS" (any thread). */
    bool isBypassed() const noexcept       { return bypass.load (std::memory_order_relaxed); }
    /** The chain runs whatever the transport does (audio thread). */
    bool isAlwaysOn() const noexcept       { return alwaysOn; }
    /** Effects ring out when the chain stops (audio thread). */
    bool hasTails() const noexcept         { return tails; }
    /** The modulation mode (audio thread). */
    int getMode() const noexcept           { return mode; }
    /** Pitch knobs move in semitones (audio thread). */
    bool getSemitoneFlag() const noexcept  { return semitoneFlag; }
    /** The global amount changed in the last block (audio thread). */
    bool isAmountDirty() const noexcept    { return amountDirty; }
    /** The Gate's ramp is running (audio thread). */
    bool isGateRunning() const noexcept    { return gateDriver.running; }
    /** The sequencer is running, as the last block left it; the Sequencer panel polls it (any thread). */
    bool isSequencerRunning() const noexcept { return sequencerRunning.load (std::memory_order_relaxed); }
    /** Randomisations from the host's "5. RANDOM" so far (message thread). */
    int getRandomisationCount() const noexcept { return randomisations; }

    /** Beats of note value i (0..7): 0.25 x 2^i (any thread). */
    static double noteBeats (int i) noexcept { return 0.25 * (double) (1 << juce::jlimit (0, 7, i)); }

    /** The global amount in the last block (audio thread). */
    float getAmount() const noexcept       { return amount; }
    /** The chain ran in the last block (audio thread). */
    bool isChainActive() const noexcept    { return chainActive; }
    /** Level of the main input (any thread). */
    float getMainLevel() const noexcept    { return mainLevel.load(); }
    /** Level of the side-chain input (any thread). */
    float getSideChainLevel() const noexcept { return sideChainLevel.load(); }
    /** The sequencer's value in the last block (audio thread). */
    float getSequencerValue() const noexcept { return sequencerValue; }
    /** The envelope follower's value in the last block (audio thread). */
    float getFollowerValue() const noexcept  { return followerValue; }
    /** The Gate's value in the last block (audio thread). */
    float getGateValue() const noexcept      { return gateValue; }
    /** The LFO's value in the last block (audio thread). */
    float getLfoValue() const noexcept       { return lfoValue; }
    /** The side-chain value in the last block (audio thread). */
    float getSideChainValue() const noexcept { return sideChainValue; }
    /** Beats per bar from the host (audio thread). */
    int getTimeSignatureNumerator() const noexcept { return timeSignatureNumerator; }
    /** The LFO mode's source (audio thread). */
    VLFOMode& getLfoSource() noexcept      { return lfoSource; }
    /** The Gate's ramp generator (audio thread). */
    const kelo::SyncedLfoDriver& getGateDriver() const noexcept { return gateDriver; }
    /** Writes the values the audio thread handed over into the custom state, applies the
        parameter changes other threads left for the message thread and reports a new
        latency to the host (message thread, every 20 ms while the hand-over is awake). */
    void publishStatus();
    /** Whether the status hand-over ticks (any thread). */
    bool isStatusHandOverAwake() const noexcept { return statusTimer.isAwake(); }

private:
    void processSlice (juce::AudioBuffer<float>& buffer);
    void measureInputs (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& main, int n) noexcept;
    void updateMixAndOutput() noexcept;
    void updateSmoothingRamps (bool smoothingOn) noexcept;
    void runChain (juce::AudioBuffer<float>& wet) noexcept;
    void mixPaths (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>& wet, bool wetSilent, bool smoothingOn) noexcept;
    /** Recomputes the running chain's latency and delays the dry paths by it (audio thread). */
    void updateLatency() noexcept;
    /** Reports the latency of the chain as last set to the host, before the audio thread
        runs it: a host that restores or prepares and then renders at once compensates the
        right amount (any thread but the audio thread). */
    void reportLatency();
    /** Every knob's value to its effect, after a resend (message thread, never during processing). */
    void resendKnobs() noexcept;
    void updateHostInfo() noexcept;
    void updateAutorunState() noexcept;
    void runModeSource (const juce::AudioBuffer<float>& main, int n) noexcept;
    void updateGlobalAmount (int numSamples) noexcept;
    void applyEffectGates() noexcept;
    void requestRunState (int state) noexcept { pendingRunState.store (state); statusTimer.request(); }

    void buildGlobalParameters (kelo::ParameterList& visible, kelo::ParameterList& hidden);
    void addCustomParameters();
    void randomiseFromHost();
    void showGateLengthButton (int index, bool held);

    /** True while values are re-sent or a state is restored, or while such a change is
        applied later: triggers then only record their value. */
    bool triggersMuted() const noexcept { return muteTriggers.load() > 0 || isApplyingQuietChange(); }
    bool changesAreQuiet() const noexcept override { return muteTriggers.load() > 0; }
    /** A trigger acts only on a real change to on, never on a resend or restore. */
    bool triggerTurnedOn (float& last, float v) noexcept;

    //==============================================================================
    juce::OwnedArray<VProcessor> effects;
    SequencerSettings sequencerSettings;
    GainStageSettings outputSettings, mixSettings;
    std::atomic<bool> bypass { false };
    std::atomic<float> gateLength { 1.0f }; // beats; the Gate note switches set it on the message thread
    // Message thread only: registered by the Gate panel, so the Gate setters reach it
    // without the editor look-up's lock (taken in the other order while an editor is built).
    GateButtonDisplay* gateButtonDisplay = nullptr;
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
    bool monoInput = false;

    std::unique_ptr<EffectChain> effectChain;
    // Found once at construction: the block path asks every block.
    std::array<bool, EffectChain::numEffects> pitchPlusEffects {};
    std::vector<VWarp*> warpEffects;
    std::vector<VRepeater*> loopEffects;
    // Every knob store of every effect; the count the knobs last computed from (audio thread).
    std::atomic<juce::uint32> knobChangesAnywhere { 1 };
    juce::uint32 appliedKnobChanges = 0;
    HostInfo hostInfo;
    int timeSignatureNumerator = 4;
    juce::Random random;
    std::array<bool, EffectChain::numSlots> slotRandomFlags {};
    juce::File currentPresetFile;
    /** The stored preset text last resolved, and what it resolved to (message thread). */
    std::optional<std::pair<juce::String, juce::File>> resolvedPreset;
    juce::OwnedArray<kelo::CustomStateListener> linkListeners;
    SafetyLimiter safetyLimiter;
    EnvelopeFollower mainFollower, sideChainFollower;
    std::vector<double> lfoSyncTable;
    juce::StringArray lfoWaveNames;
    juce::NormalisableRange<float> percentRange { 0.0f, 100.0f, 0.01f, 1.0f };
    float sampleRate = 44100.0f;
    int preparedBlockSize = 0;
    // The host's last setting was refused: silence until a good one is prepared.
    bool playConfigRefused = false;
    // The buses as prepared: hosts change layouts only while not processing.
    int outputChannels = 0, sideChainInput = -1;
    SavedSettings settings;

    // Last values seen by the trigger parameters, so that only a change to on acts.
    float lastRandom = 0.0f, lastStart = 0.0f, lastStop = 0.0f, lastTriggerStart = 0.0f, lastTriggerStop = 1.0f;
    std::atomic<int> muteTriggers { 0 };
    int randomisations = 0;

    //==============================================================================
    // The block path: levels, wet and smoothing copies, gains, latency compensation.
    std::atomic<float> mainLevel { 0.0f }, sideChainLevel { 0.0f };
    juce::AudioBuffer<float> sideChainBuffer { 1, 4096 };
    juce::AudioBuffer<float> wetBuffer, smoothingBuffer;
    kelo::SmoothedGain wetInputGain { 500 }, dryGain { 500 }, wetGain { 500 }, outputGain { 500 };
    int lastLatency = 0;
    // Until the first block after a prepare, the output stage jumps to its settings
    // (a restored -15 dB must not start at unity); after that it glides.
    bool snapOutputStage = true;
    // A prepare re-sends every value, so the chain's effects get the host record
    // again in the next block instead of waiting for a tempo, bar or play change.
    bool hostInfoAfterPrepare = true;
    // Delays the dry path and, taken from it, the smoothing copy.
    LatencyLine dryDelay;
    juce::SmoothedValue<float> smoothingCopyRamp { 0.0f }, smoothingWetRamp { 0.0f }, smoothingDryRamp { 0.0f }, smoothingGateRamp { 0.0f };
    juce::PluginHostType::HostType hostType = juce::PluginHostType().type;
    kelo::SyncedLfoDriver gateDriver { &gateValue };
    VLFOMode lfoSource { &lfoValue };

    // Handed from the setters and the audio thread to the message thread, which
    // writes the custom-state keys: the audio thread never calls listeners.
    std::atomic<bool> smoothingOnFlag { false };
    std::atomic<bool> pendingBypassMirror { false };
    std::atomic<bool> pendingGatePendulum { false }, pendingGateRestart { false };
    std::atomic<int> pendingRunState { -1 };
    SequencerLengthRequest sequencerLengthRequest;
    std::atomic<bool> stoppedStatus { true }, pitchPlusStatus { false }, blockRan { false };
    std::atomic<bool> sequencerRunning { false };
    /** One tick of the status hand-over: publishStatus and handOverMidi; true while blocks
        come or anything waits for it (message thread). */
    bool runStatusTick();
    /** Wakes the status hand-over (any thread, the audio thread included). */
    void messageChangesWaiting() noexcept override { statusTimer.request(); }
    kelo::DemandTimer statusTimer { 20, [this] { return runStatusTick(); } };

    //==============================================================================
    // MIDI learn (MidiMappings.cpp) and randomisation (Randomisation.cpp).
public:
    /** One block's MIDI, then arms learning with the id changed last, so a block
        binds to the id armed in the block before (audio thread). */
    void handleMidi (juce::MidiBuffer& midi) noexcept;
    /** Learned bindings, applied here; the status hand-over calls it every 20 ms while
        blocks come (message thread). */
    void handOverMidi();

    /** Moves a learned target to a normalised value (audio thread). */
    void applyLearnedValue (int target, float value) noexcept override;
    /** Writes the learned list to the custom state (message thread). */
    void storeMappings (MappingList list) override;
    /** Reads the learned list back from the custom state (any thread but the audio thread). */
    void loadMappings() override;

    /** Refills all seven slots with different random effects, all switched on (message thread). */
    void randomiseAllSlots();
    /** Refills the slots whose "PLock" flag is set (message thread). */
    void randomiseUnlockedSlots();
    /** Randomises every chained effect within its random limits, with the Utility gain link (message thread). */
    void randomiseAllEffects();
    /** Every knob and parameter of one effect anywhere in its range; flags and limits ignored (message thread). */
    void randomiseEffect (int id);
    /** The knobs and parameters of one effect whose R flag is set, within their limits (message thread). */
    void randomiseEffectInRanges (int id);
    /** randomiseEffect for every chained effect, in slot order (message thread). */
    void randomiseChainEffects();
    /** Sets the R and RM flag of every knob of every effect (message thread). */
    void setRandomFlagsForAll (bool on);
    /** Makes the randomisation repeatable; tests use it (message thread). */
    void setRandomSeed (juce::int64 seed) { random.setSeed (seed); }

    /** Passed by the editor's all-flags button to setRandomFlagsForAll, which then inverts it. */
    bool randomFlagsToggle = false;

private:
    void initialiseMidiLearn();

    void drawSlot (EffectChain::Order& order, int slot);
    void writeChain (const EffectChain::Order& order);
    float drawKnobValue (const juce::String& base, float lo, float hi);
    std::pair<float, float> drawMotionPair (const juce::String& base, float lo, float hi);
    void randomiseKnob (const juce::String& base);
    void randomiseKnobInRange (const juce::String& base, int owner);
    void randomiseParameter (const juce::String& id);
    void randomiseParameterInRange (const juce::String& id);
    void linkUtilityGain();

    // Per learn target (the framework's id index): its parameter, null for a custom key.
    std::vector<juce::RangedAudioParameter*> learnTargets;

    //==============================================================================
    // State, presets and the settings file: StateContent.cpp, StateMigration.cpp,
    // PresetApplication.cpp, PresetInterface.cpp, SettingsFile.cpp.
public:
    /** The base state without the ids no saved state holds (any thread but the audio thread). */
    juce::ValueTree saveState() override;
    /** Removes every entry of the listed ids from every section of the tree (any thread). */
    static void removeIds (juce::ValueTree& tree, const juce::StringArray& ids);
    /** Converts a "0.1" or "0.2" tree in place to "0.3"; other trees stay as they are. A value
        that an old converter cannot carry over takes its parameter's default from parameters,
        or is dropped when there are none (any thread). */
    static void updateStateVersion (juce::ValueTree& tree, const kelo::ParameterMap* parameters = nullptr);

    /** The tree a preset file stores (message thread). */
    juce::ValueTree createPresetState();
    /** Applies a preset file unless it is the current preset file. False, with nothing
        changed, when the file is no regular file, is too large, does not parse or names
        nothing this processor knows; true once applied or when it is the current one (message thread). */
    bool loadPresetFile (const juce::File& file);
    /** The single-effect preset tree of one effect, from the current state (message thread). */
    juce::ValueTree createModuleState (int id);
    /** Applies a single-effect preset tree to that effect only (message thread). */
    void loadModuleState (int id, const juce::ValueTree& tree);
    /** The parameter ids, or the custom-state ids, that one effect's single-effect preset holds (message thread). */
    juce::StringArray getModuleIds (int id, bool customKeys);

    /** Reads the settings file into the built-in defaults (message thread, construction only). */
    void loadSettings();
    /** Writes the current values of the eight settings to the settings file; false when it failed (message thread). */
    bool saveSettings();
    /** The eight settings as last read or written (message thread). */
    const SavedSettings& getSavedSettings() const noexcept { return settings; }

    // PresetManager::PresetManagerProcessor, all on the message thread.
    /** Makes a preset file current without applying it (message thread). */
    void setCurrentPreset (juce::String path) override;
    /** The current preset file from the custom state (message thread). */
    juce::File getCurrentPresetFile() override;
    /** The packs the browser shows (message thread). */
    juce::Array<juce::File> getSelectedPacks() override;
    /** Stores the packs the browser shows (message thread). */
    void setSelectedPacks (juce::Array<juce::File> packs) override;
    /** The stored packs, existing or not (message thread). */
    juce::Array<juce::File> getStoredPacks() override;
    /** Writes the current state as a preset file and makes it current; false when it failed (message thread). */
    bool savePreset (juce::String path) override;
    /** Applies a preset file behind the output fade and makes it current; false, with
        nothing changed and no fade, when loadPresetFile would refuse it. Returns at once:
        the file is read now and applied once the fade out is over (message thread). */
    bool loadPresetWithFade (const juce::File& file) override;
    /** Runs action behind the output fade: once the audio thread has faded the output out,
        or at once when no audio runs; then fades back in. Returns at once (message thread). */
    void runBehindPresetFade (std::function<void()> action) { presetFade.runFaded (std::move (action)); }
    /** resetToInit (message thread). */
    void loadInitPreset() override;
    /** No preset uses MPE (any thread). */
    bool presetUsesMpe (const std::unique_ptr<juce::XmlElement>&) override { return false; }
    /** No option button (any thread). */
    bool getOptionFlag() override { return false; }

    /** The file the preset operations made current; loadPresetFile never applies it again (message thread). */
    const juce::File& getCurrentPresetRecord() const noexcept { return currentPresetFile; }
    /** The factory preset applied at start-up; fixed after construction (any thread). */
    const juce::File& getStartupPresetFile() const noexcept   { return startupPresetFile; }
    /** Writes what a new user's library lacks: the INIT preset, the default and stock pack images,
        the factory library's missing files, the help-tour marker; once a host session for the
        data folders (any thread but the audio thread). */
    void createFirstRunContent();
    /** The same on the module's file thread (kelo::FileWorker), as every editor's creation
        starts it (message thread). */
    void createFirstRunContentInBackground();
    /** Installs the factory library's missing files; the constructor runs it before the
        start-up preset loads (the thread that builds the processor, or the message thread). */
    void installFactoryLibrary();
    /** The fade around preset loads; its methods say their threads (any thread). */
    NextPresetFade& getPresetFade() noexcept                  { return presetFade; }

    /** Arms or disarms the deferred start-up check (message thread). */
    void setWrongRecCheckPending (bool pending) noexcept      { wrongRecCheckPending = pending; }
    /** The deferred start-up check: when armed and the current preset state reads
        exactly as the settings folder's "wrongRec.kelo", the start-up preset is
        applied again (or INIT without one); then disarms itself. Only the AAX
        wrapper arms it (message thread). */
    void checkWrongRecState();
    /** The fade's gain at the end of the last block (any thread). */
    float getPresetFadeGain() const noexcept                  { return presetFade.getLevel(); }

private:
    /** Migrates the tree, which the caller gives away, drops the ids no state may set and
        applies it (loadState's thread). */
    void applyStateTree (juce::ValueTree state);
    /** applyStateTree with the triggers muted, then MIDI learn's mappings and the latency (loadState's thread). */
    void applyRestoredTree (juce::ValueTree state);
    /** Writes the Sequencer length a note switch asked for, if one waits (any thread but the audio thread). */
    void takeSequencerLengthRequest();

    /** Whether the file is currentPresetFile, paths compared ignoring case (message thread). */
    bool isCurrentPresetFile (const juce::File& file) const;
    /** The preset file's tree without what presets never set; invalid when the file
        cannot be read or holds nothing to apply. Changes nothing (message thread). */
    juce::ValueTree readPresetFile (const juce::File& file);
    /** Whether any entry of the tree's sections is a parameter or custom key of this processor (message thread). */
    bool holdsKnownEntry (const juce::ValueTree& tree);
    /** Applies a tree from readPresetFile as the preset of that file (message thread). */
    void applyPresetTree (const juce::File& file, juce::ValueTree tree);

    juce::File startupPresetFile { Vandrel2::getFactoryPackFolders()[0].getChildFile ("A Fold Before It Starts.kelo") };
    NextPresetFade presetFade;
    // The preset whose load waits behind the fade, until it runs: asked for again meanwhile,
    // it counts as current, as it would once the first load is through.
    juce::File presetLoadWaiting;
    bool wrongRecCheckPending = false;
    AAXTrick aaxTrick;
    /** The INIT preset's text, taken right after the constructor's reset to INIT. */
    juce::String initPresetText;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Vandrel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vandrel)
};
