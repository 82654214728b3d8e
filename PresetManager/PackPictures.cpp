#include "PackPictures.h"
#include "PackImage.h"
#include "PackPictureWorkers.h"
#include "kelo/FileBytes.h"
#include <mutex>

namespace PresetManager
{

/** What the message thread and the workers share, so that a task that ends
    after its PackPictures went hands over nothing. Its lock is only ever held
    for a look into or a change of the maps, never for reading or decoding. */
struct PackPictures::Shared
{
    struct Made
    {
        PackPicture picture;
        juce::File file;
        juce::uint64 lastUse = 0;
    };
    struct Arrived
    {
        juce::String packKey, fileKey;
        juce::File file;
        PackPicture picture;
    };

    std::mutex lock;
    PackPictures* owner = nullptr;          // null once it went
    std::map<juce::String, Made> made;      // by file key
    size_t keptBytes = 0;
    juce::uint64 uses = 0;
    std::vector<Arrived> arrived;
    std::atomic<bool> closed { false };

    /** The picture of a file key when it was made (under the lock). */
    const Made* findMade (const juce::String& fileKey)
    {
        const auto entry = made.find (fileKey);
        if (entry == made.end())
            return nullptr;
        entry->second.lastUse = ++uses;
        return &entry->second;
    }

    void keep (const juce::String& fileKey, const PackPicture& picture, const juce::File& file)
    {
        if (made.count (fileKey) != 0)
            return;
        keptBytes += picture.getBytes();
        made[fileKey] = { picture, file, ++uses };
        // The least recently used go first; a tile that shows one keeps its own reference.
        while (keptBytes > budgetBytes && made.size() > 1)
        {
            auto oldest = std::min_element (made.begin(), made.end(), [] (const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
            keptBytes -= oldest->second.picture.getBytes();
            made.erase (oldest);
        }
    }
};

/** One pack key asked for: how many tiles want it, and whether the last gave it up. */
struct PackPictures::Pending
{
    int wants = 0;                     // message thread
    std::atomic<bool> withdrawn { false };
};

//==============================================================================
PackPictures::PackPictures() : shared (std::make_shared<Shared>())
{
    shared->owner = this;
}

PackPictures::PackPictures (PackPictureWorkers& w) : PackPictures()
{
    ownWorkers = &w;
}

PackPictures::~PackPictures()
{
    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->owner = nullptr;
        shared->closed = true;
    }
    cancelPendingUpdate();
}

juce::String PackPictures::packKeyFor (const juce::File& packFolder, PackPictureSize size)
{
    return packFolder.getFullPathName() + "|" + juce::String (size.tileSide) + "x" + juce::String (size.stripWidth) + "x" + juce::String (size.stripHeight);
}

juce::String PackPictures::fileKeyFor (const juce::File& image, PackPictureSize size)
{
    return image.getFullPathName() + "|" + juce::String (image.getSize()) + "|" + juce::String (getModificationStamp (image))
         + "|" + juce::String (size.tileSide) + "x" + juce::String (size.stripWidth) + "x" + juce::String (size.stripHeight);
}

PackPictures::Found PackPictures::find (const juce::String& packKey)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto pack = packs.find (packKey);
    if (pack == packs.end())
        return {};
    const std::lock_guard<std::mutex> guard (shared->lock);
    if (const auto* made = shared->findMade (pack->second))
        return { true, made->file, made->picture };
    return {};
}

void PackPictures::request (const juce::String& packKey, const PresetLibrary& library, const juce::String& imageName, PackPictureSize size)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    auto& wanted = pending[packKey];
    if (wanted != nullptr)
    {
        ++wanted->wants;
        return;
    }
    wanted = std::make_shared<Pending>();
    wanted->wants = 1;
    if (packs.count (packKey) == 0)
        ++requests;

    // Looked up each time, so that no browser keeps workers that JUCE's shutdown took away.
    auto& workers = ownWorkers != nullptr ? *ownWorkers : *PackPictureWorkers::getInstance();
    // The worker asks the browser's latest listing in a way any thread may,
    // and keeps no browser's catalogue alive.
    workers.add ([box = shared, job = wanted, packKey, library = library.forWorker(), imageName, size] (const std::function<bool()>& ending)
    {
        const auto stopped = [&] { return ending() || box->closed.load() || job->withdrawn.load(); };
        Shared::Arrived result { packKey, {}, {}, {} };

        // The file's picture, kept already or read, checked and made. False once stopped.
        const auto have = [&] (const juce::File& file)
        {
            if (stopped())
                return false;
            result.file = file;
            result.fileKey = fileKeyFor (file, size);
            {
                const std::lock_guard<std::mutex> guard (box->lock);
                if (const auto* made = box->findMade (result.fileKey))
                {
                    result.picture = made->picture;
                    return true;
                }
            }
            result.picture = {};
            {
                juce::MemoryBlock bytes;
                // makePackPicture checks what the bytes will decode to.
                if (kelo::readFileBytes (file, PackImage::maxBytes, bytes) && ! stopped())
                    result.picture = makePackPicture (bytes, size, stopped);
            }
            if (stopped())
                return false;
            const std::lock_guard<std::mutex> guard (box->lock);
            box->keep (result.fileKey, result.picture, file);
            return true;
        };

        const auto image = library.findPackImage (imageName), fallback = library.getDefaultThumbnail();
        if (! have (image))
            return;
        // A file that is no picture: the default one.
        if (! result.picture.isValid() && image != fallback && fallback != juce::File() && ! have (fallback))
            return;

        const std::lock_guard<std::mutex> guard (box->lock);
        if (box->owner == nullptr)
            return;
        box->arrived.push_back (std::move (result));
        box->owner->triggerAsyncUpdate();
    });
}

void PackPictures::withdraw (const juce::String& packKey)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto entry = pending.find (packKey);
    if (entry == pending.end() || --entry->second->wants > 0)
        return;
    entry->second->withdrawn = true;
    pending.erase (entry);
}

void PackPictures::handleAsyncUpdate()
{
    std::vector<Shared::Arrived> arrived;
    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        arrived.swap (shared->arrived);
    }

    for (const auto& a : arrived)
    {
        pending.erase (a.packKey);
        packs[a.packKey] = a.fileKey;
    }
    for (const auto& a : arrived)
    {
        const Found found { true, a.file, a.picture };
        listeners.call ([&] (Listener& l) { l.packPictureMade (a.packKey, found); });
    }
}

} // namespace PresetManager
