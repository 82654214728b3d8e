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
    return { { "Input", juce::AudioChannelSet::stereo(), true },
             { "Output", juce::AudioChannelSet::stereo(), false },
             { "Sidechain", juce::AudioChannelSet::stereo(), true } };
}

juce::File getPresetsFolder()
{
    return kelo::platform::getCommonApplicationDataFolder().getChildFile ("KELO Audio/presets/" + productName);
}

juce::File getSettingsFolder()
{
    return kelo::platform::getCommonApplicationDataFolder().getChildFile ("KELO Audio/settings/" + productName);
}

juce::File getInitPresetFile()
{
    return getPresetsFolder().getChildFile (initPresetName);
}

juce::Array<juce::File> getFactoryPackFolders()
{
    const auto presets = getPresetsFolder();
    return { presets.getChildFile ("1 - Essentials"),
             presets.getChildFile ("2 - Motion"),
             presets.getChildFile ("3 - Multi-FX"),
             presets.getChildFile ("4 - Glitch"),
             presets.getChildFile ("Anniversary"),
             presets.getChildFile ("V1 Presets") };
}

} // namespace Vandrel2
