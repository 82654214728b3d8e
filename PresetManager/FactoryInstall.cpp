#include "FactoryInstall.h"
#include "FactoryLibrary.h"
#include "FirstRunContent.h"
#include "InstallLeftovers.h"
#include "WriteLeftovers.h"
#include "kelo/ProductFiles.h"
#include "kelo/FileBytes.h"
#include "kelo/FileWrites.h"
#include "kelo/TextBytes.h"
#include "kelo/XmlText.h"
#include <map>
#include <mutex>

namespace PresetManager::FactoryInstall
{
namespace
{
    struct Installed
    {
        juce::String version, hash;
    };

    struct Record
    {
        juce::String archive;
        std::map<juce::String, Installed> files;
    };

    Record readRecord (const juce::File& file)
    {
        Record record;
        const auto json = kelo::parseJsonText (kelo::readTextFile (file, maxRecordBytes));
        if (! json.isObject())
            return record;

        record.archive = json["archive"].toString();
        if (const auto* files = json["files"].getArray())
            for (const auto& f : *files)
            {
                const auto path = f["path"].toString(), hash = f["hash"].toString();
                if (f.isObject() && path.isNotEmpty() && hash.isNotEmpty())
                    record.files[path] = { f["version"].toString(), hash };
            }
        return record;
    }

    bool writeRecord (const juce::File& file, const Record& record)
    {
        juce::Array<juce::var> files;
        for (const auto& [path, installed] : record.files)
        {
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("path", path);
            entry->setProperty ("version", installed.version);
            entry->setProperty ("hash", installed.hash);
            files.add (juce::var (entry));
        }
        auto* root = new juce::DynamicObject();
        root->setProperty ("archive", record.archive);
        root->setProperty ("files", files);
        const auto text = juce::JSON::toString (juce::var (root));
        return kelo::makeFolder (file.getParentDirectory())
               && kelo::replaceFileWithData (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    /** Where an archive entry goes, or nothing for a path that would leave its folder. */
    juce::File targetOf (const PresetLibrary& library, const juce::String& path)
    {
        juce::File folder;
        juce::String rest;
        if (path.startsWith (FactoryLibrary::presetsPrefix))
        {
            folder = library.getPresetsRoot();
            rest = path.substring (FactoryLibrary::presetsPrefix.length());
        }
        else if (path.startsWith (FactoryLibrary::settingsPrefix))
        {
            folder = library.getSettingsRoot();
            rest = path.substring (FactoryLibrary::settingsPrefix.length());
        }
        else
            return {};

        const auto parts = juce::StringArray::fromTokens (rest, "/", {});
        if (parts.isEmpty())
            return {};
        for (const auto& part : parts)
        {
            if (part.isEmpty() || part == "." || part == ".." || part.containsAnyOf ("\\:"))
                return {};
            folder = folder.getChildFile (part);
        }
        return folder;
    }

    /** Anything at all at the path, a link leading nowhere included. */
    bool somethingAt (const juce::File& file)
    {
        return file.exists() || file.isSymbolicLink();
    }

    constexpr juce::int64 maxInstalledBytes = 64 * 1024 * 1024;

    juce::String hashOfFile (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        // A FIFO, a device or a folder has no hash, so it never counts as unchanged.
        if (! kelo::readFileBytes (file, maxInstalledBytes, bytes))
            return {};
        return FactoryLibrary::hashOf (bytes.getData(), bytes.getSize());
    }

    /** A file cut short on its way in, by a full disk or a crash under an earlier
        version that wrote in place: empty, or the start of the content alone.
        Nobody makes one of those by hand, so it is installed again. */
    bool isCutShortCopyOf (const juce::File& file, const juce::MemoryBlock& data)
    {
        if (! kelo::isRegularFile (file) || file.isSymbolicLink() || file.getSize() >= (juce::int64) data.getSize())
            return false;
        juce::MemoryBlock bytes;
        return kelo::readFileBytes (file, (juce::int64) data.getSize(), bytes) && bytes.getSize() < data.getSize()
               && (bytes.isEmpty() || memcmp (bytes.getData(), data.getData(), bytes.getSize()) == 0);
    }

    bool writeEntry (const juce::File& target, const juce::MemoryBlock& data)
    {
        return kelo::makeFolder (target.getParentDirectory())
               && kelo::replaceFileWithData (target, data.getData(), data.getSize());
    }
}

juce::File getRecordFile (const PresetLibrary& library)
{
    return library.isUsable() ? library.getSettingsRoot().getChildFile (Vandrel2::factoryRecordFile) : juce::File();
}

namespace
{
int installArchive (const PresetLibrary& library, const void* archive, size_t archiveSize, const juce::String& archiveId,
                    const juce::String& version)
{
    if (! library.isUsable() || archive == nullptr || archiveSize == 0)
        return 0;

    // Every construction comes here: an archive installed before costs one small read.
    const auto recordFile = getRecordFile (library);
    auto record = readRecord (recordFile);
    if (record.archive == archiveId)
        return 0;

    int written = 0;
    bool complete = true;
    for (const auto& entry : FactoryLibrary::readArchive (archive, archiveSize))
    {
        const auto target = targetOf (library, entry.path);
        if (target == juce::File())
            continue;

        const auto hash = FactoryLibrary::hashOf (entry.data.getData(), entry.data.getSize());
        if (const auto known = record.files.find (entry.path); known != record.files.end())
        {
            // Installed before: only a file still exactly as installed takes a newer content.
            const bool unchanged = known->second.hash != hash && target.existsAsFile() && hashOfFile (target) == known->second.hash;
            if (unchanged || isCutShortCopyOf (target, entry.data))
            {
                if (writeEntry (target, entry.data))
                {
                    known->second = { version, hash };
                    ++written;
                }
                else
                    complete = false;
            }
            continue;
        }

        if (! somethingAt (target) || isCutShortCopyOf (target, entry.data))
        {
            if (! writeEntry (target, entry.data))
            {
                complete = false;
                continue;
            }
            ++written;
        }
        record.files[entry.path] = { version, hash };
    }

    // A write that failed is tried again next time; so is everything when the record cannot be written.
    if (complete)
        record.archive = archiveId;
    writeRecord (recordFile, record);
    return written;
}

juce::String idOf (const void* archive, size_t archiveSize, const juce::String& version)
{
    return FactoryLibrary::hashOf (archive, archiveSize) + " " + version;
}

/** Held while the archive is read: an install, and the leftovers thread's look
    at the archive's names. JUCE's zip reading sets times through the C
    library's time zone state, which the sanitizers cannot see locked. */
std::mutex& archiveReads()
{
    static std::mutex m;
    return m;
}

/** The files whose temporaries an install killed half way may have left. */
juce::Array<juce::File> leftoverTargets (const PresetLibrary& library, const void* archive, size_t archiveSize)
{
    if (! library.isUsable())
        return {};
    auto targets = FirstRunContent::getFilesWritten (library);
    targets.addArray (WriteLeftovers::getFixedFiles (library));
    for (const auto& path : FactoryLibrary::readEntryPaths (archive, archiveSize))
        targets.add (targetOf (library, path));
    return targets;
}
} // namespace

int install (const PresetLibrary& library, const void* archive, size_t archiveSize, const juce::String& version)
{
    return installArchive (library, archive, archiveSize, idOf (archive, archiveSize, version), version);
}

int removeLeftovers (const PresetLibrary& library, const void* archive, size_t archiveSize)
{
    return InstallLeftovers::remove (leftoverTargets (library, archive, archiveSize));
}

int installCarried (const PresetLibrary& library)
{
    // The module's archive never changes while it is loaded: hashed once.
    static const auto archive = FactoryLibrary::getCarriedArchive();
    static const auto id = idOf (archive.data, archive.size, JucePlugin_VersionString);

    // Leftovers come from a process that died: the first install of a process
    // has them removed, on a thread of their own, as the host's thread makes
    // this processor (the packs and the tags folder hold files of any number).
    // This install's own temporaries are younger than a minute: they stay.
    WriteLeftovers::removeInFoldersInBackground (library, [library, data = archive.data, size = archive.size]
                                                          {
                                                              const std::lock_guard<std::mutex> held (archiveReads());
                                                              return leftoverTargets (library, data, size);
                                                          });

    // An editor's first-run files, written on a thread of their own, install too: one at a time.
    const std::lock_guard<std::mutex> held (archiveReads());
    return installArchive (library, archive.data, archive.size, id, JucePlugin_VersionString);
}

} // namespace PresetManager::FactoryInstall
