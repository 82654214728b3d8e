#pragma once

#include "CustomState.h"
#include "ParameterMap.h"
#include "PendingChanges.h"
#include "StateFormat.h"
#include <atomic>
#include <map>
#include <unordered_map>
#include <vector>

namespace kelo
{

/** The processor that the hidden parameter tree belongs to; the host never sees it. */
class DummyProcessor : public juce::AudioProcessor
{
public:
    DummyProcessor() = default;
    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override                   { return {}; }
    void prepareToPlay (double, int) override                     {}
    void releaseResources() override                              {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    /** No tail (any thread). */
    double getTailLengthSeconds() const override                  { return 0.0; }
    /** No MIDI in: the host never sees this processor (any thread). */
    bool acceptsMidi() const override                             { return false; }
    /** No MIDI out (any thread). */
    bool producesMidi() const override                            { return false; }
    /** Not a MIDI effect (any thread). */
    bool isMidiEffect() const override                            { return false; }
    juce::AudioProcessorEditor* createEditor() override           { return nullptr; }
    /** No editor (any thread). */
    bool hasEditor() const override                               { return false; }
    /** No programs (any thread). */
    int getNumPrograms() override                                 { return 0; }
    /** Always program 0 (any thread). */
    int getCurrentProgram() override                              { return 0; }
    /** Ignored (any thread). */
    void setCurrentProgram (int) override                         {}
    const juce::String getProgramName (int) override              { return {}; }
    /** Ignored (any thread). */
    void changeProgramName (int, const juce::String&) override    {}
    void getStateInformation (juce::MemoryBlock&) override        {}
    void setStateInformation (const void*, int) override          {}
    bool isBusesLayoutSupported (const BusesLayout&) const override { return false; }
};

/** Reusable processor base: buses, a host-visible and a hidden parameter tree
    filled from ParameterInfo lists, per-id setters and custom-state callbacks,
    and the state blob.

    Thread rule: the signal path's state is written by the audio thread only.
    A parameter changed on any thread (host automation inside the audio
    callback, the editor, MIDI, a state restore) only stores its value; the
    audio thread calls the setter in applyAudioChanges() before the next block.
    Setters that write custom state or other parameters run on the message
    thread instead (ApplyThread::message), and setters that only store atomics
    run at once (ApplyThread::caller). Custom keys choose the same way.

    The message thread is JUCE's, the one MessageManager names, and it alone
    runs message-thread setters. A Linux VST3 host calls in from its own GUI
    thread, which becomes JUCE's message thread only while a plug-in window
    has the host's run loop; until then JUCE runs a thread of its own. A
    message-thread setter reached from the host's thread (or any other) is
    therefore handed over like one from the audio thread, never run there. */
class EasyAudioProcessor : public juce::AudioProcessor,
                           public CustomState::Listener
{
public:
    /** Buses, both parameter trees and the custom state (message thread, construction only). */
    EasyAudioProcessor (const BusList& buses, const StateFormat& format);
    /** Destroyed by the host (message thread). */
    ~EasyAudioProcessor() override;

    //==============================================================================
    /** Nothing to release (message thread, never during processing). */
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 1.0; }
    bool acceptsMidi() const override            { return true; }
    bool producesMidi() const override           { return false; }
    bool isMidiEffect() const override           { return false; }
    bool hasEditor() const override              { return true; }
    int getNumPrograms() override                { return 1; }
    int getCurrentProgram() override             { return 0; }
    void setCurrentProgram (int) override        {}
    /** No program names (any thread). */
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    /** saveState as the state blob (any thread but the audio thread). */
    void getStateInformation (juce::MemoryBlock& destData) override;
    /** A state blob through loadState; anything unreadable is ignored (any thread but the audio thread). */
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** The layouts the bus list allows (any thread but the audio thread). */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** The whole state as a tree: root of the state type with "version" and three sections (any thread but the audio thread). */
    virtual juce::ValueTree saveState();
    /** Applies a tree of the form saveState builds: custom state first, then both parameter sections (any thread but the audio thread). */
    virtual void loadState (const juce::ValueTree& state);
    /** A restored tree that nothing else holds, given away: loadState by default; an owner
        that edits what it loads may do so in place instead of on a copy (any thread but the
        audio thread). */
    virtual void loadOwnState (juce::ValueTree&& state) { loadState (state); }

    /** Applies one parameter section; unknown ids are skipped, a missing or bad value reads as 0 (any thread but the audio thread). */
    static void loadParameters (const juce::ValueTree& section, const ParameterMap& map, const StateFormat& format);

    //==============================================================================
    /** Registers one parameter in the visible or hidden tree (message thread, construction only). */
    void addParameter (const ParameterInfo& info, ParameterSetter&& setter, bool hostVisible);
    /** Registers a list; with createStateTrees set, makes both state trees afterwards (message thread, construction only). */
    void addParameters (ParameterList& list, bool hostVisible, bool createStateTrees);
    /** Adds a custom key with its default and optional callback (message thread, construction only). A
        callback on ApplyThread::audio receives the value as a number, so such keys hold numbers. */
    void addCustomParameter (const juce::String& id, const juce::var& defaultValue,
                             std::function<void (const juce::var&)> callback,
                             ApplyThread thread = ApplyThread::caller);

    /** Calls every setter, then every custom callback, with the current value, in id order,
        and drops the changes waiting for the audio thread, which this supersedes. Off the
        message thread the message-thread setters are handed over to it instead (message
        thread or the host's thread, never during processing). */
    void resendAllValues();

    /** Calls the setters and callbacks of the changes stored since the last call (audio thread,
        at the start of every block). */
    void applyAudioChanges() noexcept;
    /** Calls the message-thread setters of the changes other threads stored (message thread). */
    void applyMessageChanges();
    /** Called when a change has been stored for applyMessageChanges: an owner that runs its
        hand-over only on demand wakes it here. Takes no lock and allocates nothing (the
        thread that made the change, the audio thread included). */
    virtual void messageChangesWaiting() noexcept {}
    /** True while applyAudioChanges or applyMessageChanges hands over a change that was made
        while changesAreQuiet() held (audio thread in applyAudioChanges, message thread in
        applyMessageChanges). */
    bool isApplyingQuietChange() const noexcept;

    /** Marks the calling thread as inside the audio callback for its scope, so that a
        host that processes on the message thread still has message-thread setters
        handed over rather than run inside the block (audio thread). */
    struct AudioCallbackScope
    {
        explicit AudioCallbackScope (EasyAudioProcessor& p) noexcept : processor (p)
        {
            processor.audioCallbackThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
        }
        ~AudioCallbackScope() { processor.audioCallbackThread.store (nullptr, std::memory_order_relaxed); }
        EasyAudioProcessor& processor;
    };

    /** For its scope the constructing thread runs message-thread setters at once, as the
        message thread does: nothing else can reach a processor before its constructor
        returns, and what the constructor sets must be in place before the first save.
        End it before starting a timer that hands changes over (message thread or the
        host's thread, construction only). */
    struct ConstructionScope
    {
        explicit ConstructionScope (EasyAudioProcessor& p) noexcept : processor (p)
        {
            processor.constructingThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
        }
        ~ConstructionScope()
        {
            processor.ensureSlots();
            processor.constructingThread.store (nullptr, std::memory_order_relaxed);
        }
        EasyAudioProcessor& processor;
    };

    /** True where a message-thread setter may run at once: on the message thread
        outside an audio callback, or inside a ConstructionScope. Lock-free on every
        thread that never was the message thread, the audio threads among them
        (any thread). */
    bool runsMessageSettersHere() const noexcept;

    /** True while changes must not act as triggers, e.g. during a restore; captured with
        each stored change (any thread). */
    virtual bool changesAreQuiet() const noexcept { return false; }

    /** The custom state; its methods say their threads (any thread). */
    CustomState& getCustomState() noexcept             { return customState; }
    /** Every parameter by id; fixed after construction (any thread). */
    const ParameterMap& getParameterMap() const noexcept { return parameterMap; }

    /** The id of the parameter or custom key with a callback that changed last (any thread, lock-free). */
    juce::String getLastChangedId() const;
    /** The last changed id as its index in getRegisteredIds(), -1 before any change (any thread, lock-free). */
    int getLastChangedIndex() const noexcept { return lastChangedIndex.load (std::memory_order_acquire); }
    /** Every id with a setter or callback, in registration order; fixed after construction (any thread). */
    const std::vector<juce::String>& getRegisteredIds() const noexcept { return idTable; }

    /** The host-visible parameter tree (any thread). */
    juce::AudioProcessorValueTreeState& getVisibleTree() noexcept { return visibleTree; }
    /** The parameter tree the host never sees (any thread). */
    juce::AudioProcessorValueTreeState& getHiddenTree() noexcept  { return hiddenTree; }
    /** The root type of the state tree (any thread). */
    const juce::String& getStateType() const noexcept             { return format.type; }
    /** The state version written (any thread). */
    const juce::String& getVersion() const noexcept               { return format.version; }
    /** Type, version and section names of the state (any thread). */
    const StateFormat& getStateFormat() const noexcept            { return format; }

    //==============================================================================
    /** A custom key changed (any thread but the audio thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;

private:
    static BusesProperties makeBuses (const BusList& buses);
    struct SetterEntry;
    /** A registered parameter moved; normalised is its new host value (the changing thread). */
    void parameterChanged (SetterEntry& entry, float normalised);
    int indexForId (const juce::String& id);
    void markChanged (int idIndex) noexcept { lastChangedIndex.store (idIndex, std::memory_order_release); }
    /** Gives each setter and callback its slot in the hand-over tables (construction only). */
    void assignSlots();
    /** assignSlots when a registration left the tables stale (any thread; they are built
        on the constructing thread before any other can use them). */
    void ensureSlots() { if (slotsStale) assignSlots(); }

    struct SetterEntry
    {
        ParameterSetter setter;
        int idIndex = -1;
        ApplyThread thread = ApplyThread::audio;
        juce::RangedAudioParameter* parameter = nullptr;
        int slot = -1;
        std::atomic<float> lastNormalised { std::numeric_limits<float>::quiet_NaN() };
        bool isTrigger = false;
        /** A trigger's presses so far (high half) and newest normalised value (low half),
            written together by the changing threads. */
        std::atomic<std::uint64_t> triggerWord { 0 };
        /** Presses the setter has been given (the setter's thread). */
        std::uint32_t pressesHandedOver = 0;
    };
    /** Hands one posted value to its setter; a trigger's press that was released
        before this hand-over reaches it first (the hand-over's thread). */
    static void applyPosted (SetterEntry& entry, float plain);
    /** Records a trigger's value and counts its rise, ahead of the post (the changing thread). */
    static void countPress (SetterEntry& entry, float previous, float normalised) noexcept;
    struct CallbackEntry { std::function<void (const juce::var&)> callback; int idIndex; ApplyThread thread; int slot = -1; };

    /** Forwards one parameter's changes to its entry, without the value tree's locked listener list. */
    struct Forwarder : juce::AudioProcessorParameter::Listener
    {
        Forwarder (EasyAudioProcessor& o, SetterEntry& e) : owner (o), entry (e) {}
        void parameterValueChanged (int, float normalised) override { owner.parameterChanged (entry, normalised); }
        void parameterGestureChanged (int, bool) override {}
        EasyAudioProcessor& owner;
        SetterEntry& entry;
    };

    // Every registered id once, in registration order; fixed after construction,
    // so any thread can turn lastChangedIndex back into a string without a lock.
    std::vector<juce::String> idTable;
    std::unordered_map<juce::String, int, StringHash> idIndexes;
    std::atomic<int> lastChangedIndex { -1 };

    const StateFormat format;

    juce::AudioProcessorValueTreeState visibleTree;
    DummyProcessor dummyProcessor;
    juce::AudioProcessorValueTreeState hiddenTree;
    ParameterMap parameterMap;
    std::map<juce::String, SetterEntry> setters;
    std::vector<std::unique_ptr<Forwarder>> forwarders;
    CustomState customState;
    std::map<juce::String, CallbackEntry> customCallbacks;
    // The same entries, for lookups by id.
    std::unordered_map<juce::String, CallbackEntry*, StringHash> callbacksById;
    // Registrations only mark the slot tables stale: rebuilding them after each of
    // thousands cost more than the rest of the registration. Built before any use, on the
    // constructing thread at the latest when its ConstructionScope ends.
    bool slotsStale = false;

    // Slot tables of the hand-over: what each stored change applies.
    std::vector<SetterEntry*> audioSetters, messageSetters;
    std::vector<CallbackEntry*> audioCallbacks;
    PendingChanges audioChanges, messageChanges;
    std::atomic<bool> audioQuiet { false }, messageQuiet { false };
    std::atomic<juce::Thread::ThreadID> audioCallbackThread { nullptr }, constructingThread { nullptr };
    // MessageManager answers "is this the message thread?" under a lock, which
    // an audio thread must not take. Only two threads ask it: the one that built
    // this (a host's GUI thread, which JUCE makes the message thread while a
    // window is open) and the last one that drained the hand-over.
    const juce::Thread::ThreadID creatorThread = juce::Thread::getCurrentThreadId();
    std::atomic<juce::Thread::ThreadID> lastMessageThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EasyAudioProcessor)
};

} // namespace kelo
