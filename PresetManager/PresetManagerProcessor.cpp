#include "PresetManagerProcessor.h"
#include "PresetLibrary.h"
#include "kelo/ProductFiles.h"

namespace PresetManager
{

PresetManagerProcessor::PresetManagerProcessor()
    : initFile (Vandrel2::getInitPresetFile())
{
}

juce::File PresetManagerProcessor::getDefaultFile() const
{
    // Listed when asked, not as the processor is made: the host's thread makes
    // it, and on a slow disk a listing holds that thread.
    // Listed with "*" and filtered here: preset names compare without regard to case.
    // Regular files only, hidden ones too.
    juce::File first;
    for (const auto& f : listEntries (Vandrel2::getPresetsFolder().getChildFile ("Factory"), false, true))
        if (f.getFileExtension().equalsIgnoreCase (Vandrel2::presetExtension)
            && (first == juce::File() || f.getFileName().compareIgnoreCase (first.getFileName()) < 0))
            first = f;
    return first;
}

juce::String PresetManagerProcessor::encodePacks (const juce::Array<juce::File>& packs)
{
    juce::StringArray paths;
    for (const auto& pack : packs)
        paths.add (pack.getFullPathName().substring (0, maxStoredPathLength));

    return paths.joinIntoString (packSeparator);
}

juce::Array<juce::File> PresetManagerProcessor::decodePacks (const juce::String& text)
{
    auto packs = decodePackPaths (text);
    packs.removeIf ([] (const juce::File& f) { return ! f.exists(); });
    return packs;
}

juce::Array<juce::File> PresetManagerProcessor::decodePackPaths (const juce::String& text)
{
    juce::Array<juce::File> packs;

    // A selection written on another system names folders that cannot exist here.
    if (text.isEmpty() || text.contains ("/Library/Application"))
        return packs;

    auto rest = text;
    for (;;)
    {
        const auto at = rest.indexOf (packSeparator);
        const auto piece = at < 0 ? rest : rest.substring (0, at);

        // Only absolute paths: a relative one would resolve against the host's working folder.
        if (juce::File::isAbsolutePath (piece))
            packs.add (juce::File (piece));

        if (at < 0)
            break;
        rest = rest.substring (at + packSeparator.length());
    }

    return packs;
}

} // namespace PresetManager
