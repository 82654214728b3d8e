#pragma once

#include "CustomState.h"
#include "ParameterMap.h"
#include <atomic>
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
    double getTailLengthSeconds() const override                  { return 0.0; }
    bool acceptsMidi() const override                             { return false; }
    bool producesMidi() const override                            { return false; }
    bool isMidiEffect() const override                            { return false; }
    juce::AudioProcessorEditor* createEditor() override           { return nullptr; }
    bool hasEditor() const override                               { return false; }
    int getNumPrograms() override                                 { return 0; }
    int getCurrentProgram() override                              { return 0; }
    void setCurrentProgram (int) override                         {}
    const juce::String getProgramName (int) override              { return {}; }
    void changeProgramName (int, const juce::String&) override    {}
    void getStateInformation (juce::MemoryBlock&) override        {}
    void setStateInformation (const void*, int) override          {}
    bool isBusesLayoutSupported (const BusesLayout&) const override { return false; }
};

/** Reusable processor base: buses, a host-visible and a hidden parameter tree
    filled from ParameterInfo lists, per-id setters and custom-state callbacks,
    and the state blob. */
class EasyAudioProcessor : public juce::AudioProcessor,
                           public juce::AudioProcessorValueTreeState::Listener,
                           public CustomState::Listener
{
public:
    explicit EasyAudioProcessor (const juce::String& stateType);
    ~EasyAudioProcessor() override;

    //==============================================================================
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 1.0; }
    bool acceptsMidi() const override            { return true; }
    bool producesMidi() const override           { return false; }
    bool isMidiEffect() const override           { return false; }
    bool hasEditor() const override              { return true; }
    int getNumPrograms() override                { return 1; }
    int getCurrentProgram() override             { return 0; }
    void setCurrentProgram (int) override        {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** The whole state as a tree: root of the state type with "version" and three sections (host's state thread). */
    virtual juce::ValueTree saveState();
    /** Applies a tree of the form saveState builds: custom state first, then both parameter sections. */
    virtual void loadState (const juce::ValueTree& state);

    /** Applies one parameter section; unknown ids are skipped, a missing or bad value reads as 0. */
    static void loadParameters (const juce::ValueTree& section, const ParameterMap& map);

    //==============================================================================
    /** Registers one parameter in the visible or hidden tree (construction only). */
    void addParameter (const ParameterInfo& info, ParameterSetter&& setter, bool hostVisible);
    /** Registers a list; with createStateTrees set, makes both state trees afterwards (construction only). */
    void addParameters (ParameterList& list, bool hostVisible, bool createStateTrees);
    /** Adds a custom key with its default and optional callback (construction only). */
    void addCustomParameter (const juce::String& id, const juce::var& defaultValue,
                             std::function<void (const juce::var&)> callback);

    /** Calls every setter, then every custom callback, with the current value, in id order (message thread). */
    void resendAllValues();

    CustomState& getCustomState() noexcept             { return customState; }
    const ParameterMap& getParameterMap() const noexcept { return parameterMap; }

    /** The id of the parameter or custom key with a callback that changed last (any thread, lock-free). */
    juce::String getLastChangedId() const;
    /** The last changed id as its index in getRegisteredIds(), -1 before any change (any thread, lock-free). */
    int getLastChangedIndex() const noexcept { return lastChangedIndex.load (std::memory_order_acquire); }
    /** Every id with a setter or callback, in registration order; fixed after construction (any thread). */
    const std::vector<juce::String>& getRegisteredIds() const noexcept { return idTable; }

    juce::AudioProcessorValueTreeState& getVisibleTree() noexcept { return visibleTree; }
    juce::AudioProcessorValueTreeState& getHiddenTree() noexcept  { return hiddenTree; }
    const juce::String& getStateType() const noexcept             { return stateType; }
    const juce::String& getVersion() const noexcept               { return version; }

    //==============================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void customStateChanged (const juce::String& id, const juce::var& value) override;

private:
    int indexForId (const juce::String& id);
    void markChanged (int idIndex) noexcept { lastChangedIndex.store (idIndex, std::memory_order_release); }

    struct SetterEntry   { ParameterSetter setter; int idIndex; };
    struct CallbackEntry { std::function<void (const juce::var&)> callback; int idIndex; };

    // Every registered id once, in registration order; fixed after construction,
    // so any thread can turn lastChangedIndex back into a string without a lock.
    std::vector<juce::String> idTable;
    std::atomic<int> lastChangedIndex { -1 };

    const juce::String stateType;
    const juce::String version;

    juce::AudioProcessorValueTreeState visibleTree;
    DummyProcessor dummyProcessor;
    juce::AudioProcessorValueTreeState hiddenTree;
    ParameterMap parameterMap;
    std::map<juce::String, SetterEntry> setters;
    CustomState customState;
    std::map<juce::String, CallbackEntry> customCallbacks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EasyAudioProcessor)
};

} // namespace kelo
