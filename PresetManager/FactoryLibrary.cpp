/*
 * Reads and writes the factory library as a zip archive and hashes bytes so an install can tell
 * one content from another. Start-up code leaves a pointer and a size in two atomics; the readers
 * open those bytes in place. Reading paths alone decompresses nothing.
 */
#include "FactoryLibrary.h"
#include "kelo/FileWrites.h"
#include <atomic>

namespace PresetManager::FactoryLibrary
{
namespace
{
    std::atomic<const void*> carriedData { nullptr };
    std::atomic<size_t> carriedSize { 0 };

    /** The archive's entries are written with one fixed time, so equal content
        makes equal archives. */
    const juce::Time entryTime (2024, 0, 1, 0, 0);

    /** No archive entry of ours is anywhere near this; a larger one is not ours. */
    constexpr juce::int64 maxEntryBytes = 16 * 1024 * 1024;
}

void setCarriedArchive (const void* data, size_t size) noexcept
{
    // The size goes in before the pointer, so a thread that finds the pointer set also finds its
    // size.
    carriedSize.store (size);
    carriedData.store (data);
}

Bytes getCarriedArchive() noexcept
{
    const auto* data = carriedData.load();
    return { data, data != nullptr ? carriedSize.load() : 0 };
}

std::vector<Entry> readCarried()
{
    const auto archive = getCarriedArchive();
    return readArchive (archive.data, archive.size);
}

std::vector<Entry> readArchive (const void* data, size_t size)
{
    std::vector<Entry> entries;
    if (data == nullptr || size == 0)
        return entries;

    // false reads the caller's bytes in place without a copy; true hands the stream to the zip,
    // which deletes it.
    juce::ZipFile zip (new juce::MemoryInputStream (data, size, false), true);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* info = zip.getEntry (i);
        if (info == nullptr || info->isSymbolicLink || info->filename.endsWithChar ('/') || info->uncompressedSize > maxEntryBytes)
            continue;

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        if (in == nullptr)
            continue;
        Entry entry { info->filename, {} };
        {
            // The block can be larger than its content while the stream writes; the stream's
            // destructor trims it, so this scope must close before the entry is moved.
            juce::MemoryOutputStream out (entry.data, false);
            // The limit holds here too, as the size in the index is only what the archive claims.
            out.writeFromInputStream (*in, maxEntryBytes);
        }
        entries.push_back (std::move (entry));
    }
    return entries;
}

juce::StringArray readEntryPaths (const void* data, size_t size)
{
    juce::StringArray paths;
    if (data == nullptr || size == 0)
        return paths;

    juce::ZipFile zip (new juce::MemoryInputStream (data, size, false), true);
    // No size limit applies here, so this can name an entry that readArchive skips as too large.
    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (const auto* info = zip.getEntry (i); info != nullptr && ! info->isSymbolicLink && ! info->filename.endsWithChar ('/'))
            paths.add (info->filename);
    return paths;
}

bool writeArchive (const std::vector<Entry>& entries, const juce::File& target)
{
    juce::ZipFile::Builder builder;
    for (const auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (entry.data, true), 9, entry.path, entryTime);

    return kelo::writeFile (target, [&builder] (juce::OutputStream& out) { return builder.writeToStream (out, nullptr); }).wasOk();
}

juce::String hashOf (const void* data, size_t size)
{
    // Each byte is mixed in before the multiplication, which wraps at 64 bits. Zero bytes give the
    // start value itself, cbf29ce484222325.
    auto hash = (juce::uint64) 0xcbf29ce484222325ull;
    const auto* bytes = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    // toHexString drops leading zeros; the padding keeps the text at 16 digits.
    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}

} // namespace PresetManager::FactoryLibrary
