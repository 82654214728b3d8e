#include "PackArchive.h"
#include "PackImage.h"
#include "PackOperations.h"
#include "PresetNames.h"
#include "kelo/ProductFiles.h"
#include "kelo/FileBytes.h"
#include "kelo/FileWrites.h"
#include "kelo/TextBytes.h"

namespace PresetManager::PackArchive
{
namespace
{
    const juce::String productWord { "Vandrel" };

    juce::String extensionOf (const juce::String& name)
    {
        return name.containsChar ('.') ? name.fromLastOccurrenceOf (".", true, false) : juce::String();
    }

    bool isImageExtension (const juce::String& extension)
    {
        return extension.contains ("png") || extension.contains ("jpg") || extension.contains ("jpeg");
    }

    // Reads at most limit + 1 bytes, so an entry that lies about its size is caught.
    bool readBounded (juce::InputStream& in, juce::MemoryBlock& out, juce::int64 limit)
    {
        out.reset();
        juce::MemoryOutputStream sink (out, false);
        char buffer[16384];
        while (! in.isExhausted())
        {
            const auto got = in.read (buffer, (int) sizeof (buffer));
            if (got <= 0)
                break;
            sink.write (buffer, (size_t) got);
            if ((juce::int64) sink.getDataSize() > limit)
                return false;
        }
        sink.flush();
        out.setSize (sink.getDataSize());
        return true;
    }

    struct Accepted
    {
        int index;
        juce::String name;
        bool isPreset;
    };
}

juce::Result exportPack (const PresetLibrary& library, const juce::File& pack, const juce::File& destinationFolder)
{
    if (! library.isUsable() || ! library.isListedPack (pack))
        return juce::Result::fail ("this pack cannot be exported");
    if (! destinationFolder.isDirectory())
        return juce::Result::fail ("the export folder does not exist");

    const auto archive = destinationFolder.getChildFile (pack.getFileName() + Vandrel2::packArchiveExtension);

    juce::ZipFile::Builder builder;
    for (const auto& f : listEntries (pack, false, false))
        if (f.getFileExtension() == Vandrel2::presetExtension && ! f.isSymbolicLink())
            builder.addFile (f, 0, f.getFileName());

    // The last of the pack's custom images by name, as the lookup would find one of them.
    juce::File image;
    auto customs = listEntries (library.getCustomImagesFolder(), false, false);
    sortByPath (customs);
    for (const auto& f : customs)
        if (getBaseName (f) == pack.getFileName() && ! f.isSymbolicLink())
            image = f;
    if (image != juce::File())
        builder.addFile (image, 0, image.getFileName());

    if (archive.isDirectory())
    {
        if (archive.getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 0 || ! archive.deleteFile())
            return juce::Result::fail ("a folder of the archive's name is in the way");
    }

    // A failed write leaves an older archive as it was.
    const auto written = kelo::writeFile (archive, [&builder] (juce::OutputStream& out) { return builder.writeToStream (out, nullptr); });
    if (! written)
        return juce::Result::fail ("the archive could not be written: " + written.describe());
    return juce::Result::ok();
}

//==============================================================================
ImportResult importArchive (const PresetLibrary& library, const juce::File& archive, const Limits& limits)
{
    // Every message names the archive first: the browser lists them one per line.
    ImportResult r;
    auto fail = [&r, &archive] (const juce::String& why)
    {
        r.result = juce::Result::fail ("\"" + archive.getFileName() + "\" " + why);
        return r;
    };

    if (! library.isUsable())
        return fail ("was not imported: there is no preset folder");
    if (! archive.existsAsFile())
        return fail ("cannot be found");

    const auto packName = archive.getFileNameWithoutExtension();
    const auto check = checkName (packName);
    if (! check.isValid() || check.name != packName)
        return fail ("cannot become a pack: "
                     + (check.isValid() ? juce::String ("the name starts with a space") : check.reason));

    const auto scratch = library.getScratchFolder();
    const auto unpack = scratch.getChildFile (packName);
    if (unpack.getParentDirectory() != scratch)
        return fail ("cannot become a pack: something of that name is in the way");

    // Read through a stream of the archive's own: a FIFO or device named like an
    // archive is never opened, and nothing is read past the archive's size limit.
    auto archiveStream = kelo::openFileForReading (archive, limits.maxArchiveBytes);
    if (archiveStream == nullptr)
        return fail (kelo::isRegularFile (archive) ? "is too big" : "is no pack archive");

    juce::ZipFile zip (archiveStream.release(), true);
    const auto numEntries = zip.getNumEntries();
    if (numEntries <= 0)
        return fail ("is no pack archive");
    if (numEntries > limits.maxEntries)
        return fail ("holds too many files");

    // First the directory alone: which entries are taken, and whether they fit.
    std::vector<Accepted> accepted;
    juce::int64 total = 0;
    for (int i = 0; i < numEntries; ++i)
    {
        const auto* entry = zip.getEntry (i);
        if (entry == nullptr || entry->isSymbolicLink)
            continue;
        const auto name = entry->filename;
        const auto nameCheck = checkName (name);
        if (! nameCheck.isValid() || nameCheck.name != name)
            continue; // folders, "..", absolute paths, names no system can hold

        const auto extension = extensionOf (name);
        const bool isPreset = extension == Vandrel2::presetExtension;
        const bool isImage = isImageExtension (extension) && name.upToLastOccurrenceOf (".", false, false) == packName;
        if (! isPreset && ! isImage)
            continue;

        // Only the first of names that differ in case: where the system ignores case
        // the second would replace it.
        if (std::any_of (accepted.begin(), accepted.end(), [&name] (const Accepted& a) { return a.name.equalsIgnoreCase (name); }))
            continue;

        if (entry->uncompressedSize > limits.maxEntryBytes)
            return fail ("holds \"" + name + "\", which is too big");
        total += entry->uncompressedSize;
        if (total > limits.maxTotalBytes)
            return fail ("is too big");
        accepted.push_back ({ i, name, isPreset });
    }

    if (accepted.empty())
        return fail ("holds no preset");

    unpack.deleteRecursively();
    if (! kelo::makeFolder (unpack))
        return fail ("was not imported: the import folder cannot be created");

    // Then the bytes, each bounded again since the directory may lie.
    std::vector<std::pair<juce::File, bool>> staged;
    for (const auto& a : accepted)
    {
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (a.index));
        juce::MemoryBlock data;
        if (in == nullptr || ! readBounded (*in, data, limits.maxEntryBytes))
        {
            unpack.deleteRecursively();
            return fail ("holds \"" + a.name + "\", which cannot be read");
        }

        if (a.isPreset && ! kelo::textFromBytes (data.getData(), data.getSize()).contains (productWord))
            continue;

        const auto file = unpack.getChildFile (a.name);
        if (const auto written = kelo::replaceFileWithData (file, data.getData(), data.getSize()); ! written)
        {
            unpack.deleteRecursively();
            return fail ("was not imported: the import folder cannot be written (" + written.describe() + ")");
        }
        staged.emplace_back (file, a.isPreset);
    }

    auto cleanUp = [&unpack] { unpack.deleteRecursively(); };
    if (std::none_of (staged.begin(), staged.end(), [] (const auto& entry) { return entry.second; }))
    {
        cleanUp();
        return fail ("holds no preset of " + Vandrel2::productName);
    }

    // Never into a folder that exists: a pack of the archive's name, a factory pack or
    // an orphaned pack image keep what they hold, and the archive gets a pack of its own.
    const auto pack = PackOperations::createUniquePack (library, packName);
    if (pack == juce::File())
    {
        cleanUp();
        return fail ("was not imported: the pack folder cannot be created");
    }

    // All presets go in, or none: a failure takes back what was moved and the
    // folder made for them. A move only ever lands where nothing is.
    juce::Array<juce::File> installed;
    for (const auto& [file, isPreset] : staged)
    {
        if (! isPreset)
            continue;
        const auto target = pack.getChildFile (file.getFileName());
        const auto moved = kelo::moveFile (file, target, limits.maxEntryBytes, kelo::Placement::onlyWhereNothingIs);
        if (! moved)
        {
            for (const auto& f : installed)
                f.deleteFile();
            pack.deleteFile();
            cleanUp();
            return fail ("was not imported: the pack folder cannot be written (" + moved.describe() + ")");
        }
        installed.add (target);
    }

    for (const auto& target : installed)
        library.tagIfUntagged (target);
    r.presetsInstalled = installed.size();

    // The image under the new pack's name, which no image in "custom" bears.
    for (const auto& [file, isPreset] : staged)
    {
        if (isPreset || PackImage::checkFile (file).isNotEmpty())
            continue;
        const auto custom = library.getCustomImagesFolder();
        const auto target = custom.getChildFile (pack.getFileName() + extensionOf (file.getFileName()));
        if (kelo::makeFolder (custom) && kelo::moveFile (file, target, limits.maxEntryBytes, kelo::Placement::onlyWhereNothingIs))
            r.imageInstalled = true;
    }

    cleanUp();
    r.pack = pack;
    if (pack.getFileName() != packName)
        r.note = "\"" + archive.getFileName() + "\" was imported as the new pack \"" + pack.getFileName() + "\"";
    return r;
}

juce::Array<juce::File> importArchives (const PresetLibrary& library, const juce::Array<juce::File>& archives,
                                        juce::StringArray& errors, juce::StringArray& notes, const Limits& limits)
{
    juce::Array<juce::File> packs;
    if (! library.isUsable())
        return packs;

    // What a crashed import left behind.
    for (const auto& f : library.getScratchFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        f.deleteRecursively (false);

    for (const auto& archive : archives)
    {
        // A file that went between the choice and now is reported like any other failure.
        if (archive == juce::File())
            continue;
        const auto r = importArchive (library, archive, limits);
        if (r.result.failed())
            errors.add (r.result.getErrorMessage());
        else
        {
            packs.add (r.pack);
            if (r.note.isNotEmpty())
                notes.add (r.note);
        }
    }
    return packs;
}

} // namespace PresetManager::PackArchive
