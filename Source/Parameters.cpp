/*
 * Names the running module's version, the saved state's tree and property names, and the buses,
 * all as Vandrel's constructor hands them to the framework.
 */
#include "Parameters.h"
#include "kelo/Platform.h"

namespace Vandrel2
{

juce::String getVersionString()
{
    return kelo::platform::versionStringFor (juce::PluginHostType::getPluginLoadedAs(), (int) sizeof (void*));
}

kelo::StateFormat getStateFormat()
{
    kelo::StateFormat format;
    format.type = stateType;
    format.version = getVersionString();
    format.params = StateIds::params;
    format.hiddenParams = StateIds::hiddenParams;
    format.customParams = StateIds::customParams;
    format.versionProperty = StateIds::version;
    format.id = StateIds::id;
    format.value = StateIds::value;
    return format;
}

kelo::BusList getBuses()
{
    // The flag marks an input. Order counts: prepareToPlay finds the side chain as input bus 1,
    // behind "Input" as bus 0.
    return { { "Input", juce::AudioChannelSet::stereo(), true },
             { "Output", juce::AudioChannelSet::stereo(), false },
             { "Sidechain", juce::AudioChannelSet::stereo(), true } };
}

} // namespace Vandrel2
