#include "EffectPresetFiles.h"
#include "Source/Parameters.h"
#include "Source/ProcessorId.h"
#include "kelo/FileBytes.h"
#include "kelo/TextBytes.h"
#include "kelo/XmlText.h"

namespace EffectPresetFiles
{
juce::File getFolder (int id)
{
    if (! juce::isPositiveAndBelow (id, (int) NumProcessorIds))
        return {};
    return Vandrel2::getPresetsFolder().getChildFile ("subeffect").getChildFile (getDisplayName (id));
}

juce::Array<juce::File> list (const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (! folder.isDirectory())
        return files;

    // Listed with "*" and filtered here: the extension matches whatever its case.
    // Only regular files: a FIFO or a link to a device named like a preset is none.
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (f.getFileExtension().equalsIgnoreCase (Vandrel2::presetExtension) && kelo::isRegularFile (f))
            files.add (f);

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().toUpperCase() < b.getFullPathName().toUpperCase();
    });
    return files;
}

int listHeight (int numFiles, int viewportHeight) noexcept
{
    const auto rows = numFiles + 1;
    if (rows * 36 + 10 < viewportHeight)
        return viewportHeight;
    // Never shorter than the bottom of the last row.
    return juce::jmax ((int) std::floor ((numFiles + 1.76) * 40.0), 41 * rows);
}

juce::File withExtension (const juce::File& chosen)
{
    if (chosen == juce::File() || chosen.getFileName().endsWithIgnoreCase (Vandrel2::presetExtension))
        return chosen;
    return chosen.getSiblingFile (chosen.getFileName() + Vandrel2::presetExtension);
}

bool isReserved (const juce::File& file)
{
    return file.getFileName() == reservedName;
}

juce::ValueTree read (const juce::File& file)
{
    auto xml = kelo::parseXmlText (kelo::readTextFile (file, Vandrel2::maxPresetFileBytes));
    if (xml == nullptr)
        return {};

    // Files of the first format name their sections "PARAMS" and "CPARAMS".
    const auto text = xml->toString();
    if (! text.contains ("PARAMSv2"))
    {
        xml = kelo::parseXmlText (text.replace ("PARAMS", "PARAMSv2"));
        if (xml == nullptr)
            return {};
    }

    return juce::ValueTree::fromXml (*xml);
}

kelo::WriteResult write (const juce::File& file, const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return kelo::WriteResult::failed (kelo::WriteResult::Step::source, 0);
    // The card has the effect's folder made on a thread of its own, which may not
    // have run yet; a folder removed since comes back. A failure shows in the write's result.
    kelo::makeFolder (file.getParentDirectory());
    return kelo::replaceFileWithXml (file, *xml);
}
} // namespace EffectPresetFiles
