#pragma once

// Loads the VST3 module through JUCE's VST3 hosting, as a DAW would.
#include "HostTestSupport.h"

namespace host_test
{

/** Fixture: the module's one plug-in type, found by JUCE's VST3 hosting. */
class Vst3Module : public ::testing::Test
{
protected:
    void SetUp() override;

    /** Scans the module again into types, as a host's plug-in scan does (message thread). */
    void scan();

    std::unique_ptr<juce::AudioPluginInstance> createInstance();

    /** The plug-in's own blob inside the host's saved state (message thread). */
    static juce::MemoryBlock componentState (juce::AudioPluginInstance& instance);

    /** Restores a component blob the way a host restores a session: the
        instance's own host state with its component part replaced, through
        AudioPluginInstance::setStateInformation (message thread). */
    static void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& component);

    /** Runs the input through in host blocks; returns the main output channels (audio thread's calls, made here). */
    static Channels process (juce::AudioPluginInstance& instance, const Channels& input, const std::vector<int>& blocks);

    /** The host's parameter of this name, or null. */
    static juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name);

    /** An address inside the loaded module: the vtable of its component. */
    static const void* addressInModule (juce::AudioPluginInstance& instance);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};

} // namespace host_test
