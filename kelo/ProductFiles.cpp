/*
 * Builds the paths of presets and settings under the common application-data folder. Nothing here
 * creates or checks them on disk, so a returned path may not exist.
 */
#include "ProductFiles.h"
#include "Platform.h"

namespace Vandrel2
{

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
    // Asked for once, so all six paths share one root even if the override changes meanwhile.
    const auto presets = getPresetsFolder();
    return { presets.getChildFile ("1 - Essentials"),
             presets.getChildFile ("2 - Motion"),
             presets.getChildFile ("3 - Multi-FX"),
             presets.getChildFile ("4 - Glitch"),
             presets.getChildFile ("Anniversary"),
             presets.getChildFile ("V1 Presets") };
}

} // namespace Vandrel2
