#include "PackOperations.h"
#include "PackImage.h"
#include <filesystem>
#include "kelo/FileBytes.h"
#include "kelo/FileWrites.h"

namespace PresetManager::PackOperations
{
namespace
{
    /** No file of a pack is anywhere near this; a larger one is not the pack's. */
    constexpr juce::int64 maxCopiedFileBytes = 1024 * 1024 * 1024;

    // A folder copy that never follows a link, so a link inside a pack can neither
    // pull outside files in nor loop; a FIFO or device is left behind, since
    // reading one would wait or never end. Each file is written whole and checked.
    bool copyFolder (const juce::File& from, const juce::File& to)
    {
        if (! kelo::makeFolder (to))
            return false;
        for (const auto& f : from.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        {
            const auto kind = kelo::getFileKind (f);
            if (f.isSymbolicLink() || (kind != kelo::FileKind::folder && kind != kelo::FileKind::regularFile))
                continue;
            const auto target = to.getChildFile (f.getFileName());
            if (kind == kelo::FileKind::folder ? ! copyFolder (f, target) : ! kelo::replaceFileWithCopy (target, f, maxCopiedFileBytes))
                return false;
        }
        return true;
    }

    juce::Array<juce::File> filesWithBaseName (const juce::File& folder, const juce::String& baseName)
    {
        juce::Array<juce::File> result;
        for (const auto& f : listEntries (folder, false, true))
            if (getBaseName (f) == baseName)
                result.add (f);
        return result;
    }

    /** What holds a pack name: the factory packs and every entry of the presets
        folder, files, links and hidden entries too (each would stand in a pack's way). */
    juce::Array<juce::File> packNameHolders (const PresetLibrary& library)
    {
        auto holders = library.getFactoryPacks();
        holders.addArray (library.getPresetsRoot().findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                                   juce::File::FollowSymlinks::no));
        return holders;
    }

    juce::StringArray takenPackNames (const PresetLibrary& library)
    {
        juce::StringArray taken;
        for (const auto& f : packNameHolders (library))
            taken.add (f.getFileName());
        for (const auto& folder : { library.getCustomImagesFolder(), library.getThumbnailsFolder() })
            for (const auto& f : listEntries (folder, false, true))
                taken.add (getBaseName (f));
        return taken;
    }

    juce::String describedReason (const kelo::WriteResult& r)
    {
        return r.getStep() == kelo::WriteResult::Step::place ? ": " + r.describe() : juce::String();
    }

    // Fails when anything is at the path already, so a folder of someone else's is never taken over.
    bool createNewDirectory (const juce::File& folder)
    {
        std::error_code error;
        return std::filesystem::create_directory (std::filesystem::u8path (folder.getFullPathName().toStdString()), error);
    }
}

juce::Array<bool> realignShownFlags (const juce::Array<juce::File>& oldPacks, const juce::Array<bool>& oldFlags,
                                     const juce::Array<juce::File>& newPacks)
{
    juce::Array<bool> flags;
    flags.insertMultiple (0, false, newPacks.size());
    for (int i = 0; i < oldPacks.size(); ++i)
    {
        const auto at = newPacks.indexOf (oldPacks.getReference (i));
        if (at >= 0)
            flags.set (at, oldFlags[i]);
    }
    return flags;
}

juce::String whyNameIsTaken (const PresetLibrary& library, const juce::String& name, const juce::File& own)
{
    for (const auto& f : packNameHolders (library))
        if (f.getFileName().equalsIgnoreCase (name) && f != own)
            return "a pack of this name exists already";
    return {};
}

Outcome createPack (const PresetLibrary& library, const juce::String& typedName)
{
    if (! library.isUsable())
        return { juce::Result::fail ("there is no preset folder"), {} };

    const auto check = checkName (typedName);
    if (! check.isValid())
        return { juce::Result::fail (check.reason), {} };

    const auto root = library.getPresetsRoot();
    const auto pack = root.getChildFile (check.name);
    if (pack.getParentDirectory() != root)
        return { juce::Result::fail ("this name is not allowed"), {} };
    if (const auto taken = whyNameIsTaken (library, check.name); taken.isNotEmpty())
        return { juce::Result::fail (taken), {} };

    // Made only where nothing is: a folder that appeared since the check is not taken over.
    if (! kelo::makeFolder (root) || ! createNewDirectory (pack))
        return { juce::Result::fail (pack.exists() ? "a pack of this name exists already" : "the pack could not be created"), {} };

    library.assignStockImage (check.name);
    return { juce::Result::ok(), pack };
}

juce::File createUniquePack (const PresetLibrary& library, const juce::String& wanted)
{
    if (! library.isUsable())
        return {};

    const auto taken = takenPackNames (library);
    const auto root = library.getPresetsRoot();
    if (! kelo::makeFolder (root))
        return {};
    for (int n = 1; n <= 1000; ++n)
    {
        const auto suffix = n == 1 ? juce::String() : " " + juce::String (n);
        const auto name = wanted.substring (0, maxNameLength - suffix.length()).trimEnd() + suffix;
        const auto check = checkName (name);
        if (! check.isValid() || check.name != name || taken.contains (name, true))
            continue;

        const auto pack = root.getChildFile (name);
        if (pack.getParentDirectory() != root)
            continue;
        if (createNewDirectory (pack))
            return pack;
        if (! pack.exists())
            return {}; // the folder cannot be made at all
        // Made by someone else since the listing: the next name.
    }
    return {};
}

juce::Result deletePack (const PresetLibrary& library, const juce::File& pack)
{
    if (! library.isListedPack (pack))
        return juce::Result::fail ("this pack cannot be deleted");

    if (! pack.deleteRecursively (false))
        return juce::Result::fail ("the pack could not be deleted");

    for (const auto& f : filesWithBaseName (library.getThumbnailsFolder(), pack.getFileName()))
        f.deleteFile();
    return juce::Result::ok();
}

Outcome renamePack (const PresetLibrary& library, const juce::File& pack, const juce::String& typedName)
{
    if (! library.isListedPack (pack))
        return { juce::Result::fail ("this pack cannot be renamed"), {} };

    const auto check = checkPackRename (typedName);
    if (! check.isValid())
        return { juce::Result::fail (check.reason), {} };

    const auto target = pack.getParentDirectory().getChildFile (check.name);
    if (target == pack)
        return { juce::Result::ok(), pack };
    if (const auto taken = whyNameIsTaken (library, check.name, pack); taken.isNotEmpty())
        return { juce::Result::fail (taken), {} };

    const auto oldName = pack.getFileName();
    if (const auto renamed = kelo::renameEntry (pack, target, kelo::Placement::onlyWhereNothingIs); ! renamed)
    {
        // Only a pack on a volume of its own (a mount point) is copied over, and a
        // partial copy taken back. Never for a change of case alone, where the
        // copy would land on the pack itself.
        if (! renamed.crossedVolumes() || samePath (target, pack) || ! createNewDirectory (target))
            return { juce::Result::fail ("the pack could not be renamed" + describedReason (renamed)), {} };
        if (! copyFolder (pack, target))
        {
            target.deleteRecursively (false);
            return { juce::Result::fail ("the pack could not be renamed"), {} };
        }
        pack.deleteRecursively (false);
    }

    // A side file that cannot be moved stays under the old name, where it was.
    for (const auto& folder : { library.getThumbnailsFolder(), library.getCustomImagesFolder() })
        for (const auto& f : filesWithBaseName (folder, oldName))
            kelo::renameEntry (f, folder.getChildFile (check.name + f.getFileExtension()), kelo::Placement::replace);

    // Tags and markers are named by pack and file name: each follows its preset.
    // One that cannot be moved stays under the old name, where it was.
    for (const auto& preset : listEntries (target, false, true))
        for (const auto& folder : { library.getTagsFolder(), library.getMarkersFolder() })
        {
            const auto from = folder.getChildFile (oldName + " " + preset.getFileName());
            if (kelo::isRegularFile (from) && ! from.isSymbolicLink())
                kelo::renameEntry (from, folder.getChildFile (check.name + " " + preset.getFileName()), kelo::Placement::replace);
        }

    return { juce::Result::ok(), target };
}

ImageChoice choosePackImage (const juce::File& chosen)
{
    if (chosen == juce::File() || ! chosen.existsAsFile())
        return {};
    const auto reason = PackImage::checkFile (chosen);
    if (reason.isNotEmpty())
        return { {}, chosen.getFileName() + reason };
    return { chosen, chosen.getFileName() };
}

juce::Result setCustomPackImage (const PresetLibrary& library, const juce::File& pack, const juce::File& chosenImage)
{
    // The bytes checked are the bytes copied, within the image limit, whatever the path is by now.
    juce::MemoryBlock bytes;
    if (! library.isListedPack (pack) || chosenImage == juce::File() || ! PackImage::readCheckedBytes (chosenImage, bytes))
        return juce::Result::fail (somethingWentWrong);

    // Lower case: the lookup asks for ".png", ".jpg" and ".jpeg" as written.
    const auto folder = library.getCustomImagesFolder();
    const auto destination = folder.getChildFile (pack.getFileName() + chosenImage.getFileExtension().toLowerCase());
    if (chosenImage == destination)
        return juce::Result::ok();

    if (! kelo::makeFolder (folder))
        return juce::Result::fail (somethingWentWrong);

    // The new image takes its place whole before the pack's other images go: a
    // failed write leaves the pack with the image it had.
    if (! kelo::replaceFileWithData (destination, bytes.getData(), bytes.getSize()))
        return juce::Result::fail (somethingWentWrong);

    for (const auto& f : filesWithBaseName (folder, pack.getFileName()))
        if (f != destination)
            f.deleteFile();
    return juce::Result::ok();
}

} // namespace PresetManager::PackOperations
