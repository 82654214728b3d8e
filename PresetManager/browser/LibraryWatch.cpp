/*
 * Compares the folders' modification stamps with those of the previous call, keyed by full path,
 * and keeps the new set for the next call.
 */
#include "LibraryWatch.h"

namespace PresetManager
{
bool LibraryWatch::changed (const PresetLibrary& library, const juce::Array<juce::File>& shownPacks)
{
    juce::Array<juce::File> watched { library.getPresetsRoot(), library.getCustomImagesFolder(), library.getThumbnailsFolder() };
    watched.addArray (shownPacks);

    bool anyChanged = false;
    std::map<juce::String, juce::int64> now;
    for (const auto& folder : watched)
    {
        const auto key = folder.getFullPathName();
        const auto stamp = getModificationStamp (folder);
        if (const auto seen = stamps.find (key); seen != stamps.end() && seen->second != stamp)
            anyChanged = true;
        now[key] = stamp;
    }
    // Replacing the whole map forgets folders no longer watched, so a pack shown again later
    // starts afresh.
    stamps = std::move (now);
    return anyChanged;
}
} // namespace PresetManager
