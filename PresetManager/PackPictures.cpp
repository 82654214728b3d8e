#include "PackPictures.h"
#include "PackImage.h"
#include "PackPictureWorkers.h"
#include "kelo/FileBytes.h"
#include "PresetLibrary.h"
#include <mutex>

namespace PresetManager
{

/** Where the workers hand over what they made: shared with every task, so a task
    that ends after its PackPictures went hands over nothing. */
struct PackPictures::Inbox
{
    std::mutex lock;
    PackPictures* owner = nullptr;                                // guarded by lock; null once it went
    std::vector<std::pair<juce::String, PackPicture>> finished;   // guarded by lock
    std::atomic<bool> closed { false };
};

/** One picture asked for: how many tiles want it, and whether the last gave it up. */
struct PackPictures::Pending
{
    int wants = 0;                     // message thread
    std::atomic<bool> withdrawn { false };
};

//==============================================================================
PackPictures::PackPictures() : inbox (std::make_shared<Inbox>())
{
    inbox->owner = this;
}

PackPictures::PackPictures (PackPictureWorkers& w) : PackPictures()
{
    ownWorkers = &w;
}

PackPictures::~PackPictures()
{
    {
        const std::lock_guard<std::mutex> guard (inbox->lock);
        inbox->owner = nullptr;
        inbox->closed = true;
    }
    cancelPendingUpdate();
}

juce::String PackPictures::keyFor (const juce::File& image, PackPictureSize size)
{
    return image.getFullPathName() + "|" + juce::String (image.getSize()) + "|" + juce::String (getModificationStamp (image))
         + "|" + juce::String (size.tileSide) + "x" + juce::String (size.stripWidth) + "x" + juce::String (size.stripHeight);
}

PackPictures::Found PackPictures::find (const juce::String& key)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto entry = made.find (key);
    if (entry == made.end())
        return {};
    entry->second.lastUse = ++uses;
    return { true, entry->second.picture };
}

void PackPictures::request (const juce::String& key, const juce::File& image, PackPictureSize size)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    if (made.count (key) != 0)
        return;
    auto& wanted = pending[key];
    if (wanted != nullptr)
    {
        ++wanted->wants;
        return;
    }
    wanted = std::make_shared<Pending>();
    wanted->wants = 1;
    ++requests;

    // Looked up each time, so that no browser keeps workers that JUCE's shutdown took away.
    auto& workers = ownWorkers != nullptr ? *ownWorkers : *PackPictureWorkers::getInstance();
    workers.add ([box = inbox, job = wanted, key, image, size] (const std::function<bool()>& ending)
    {
        const auto stopped = [&] { return ending() || box->closed.load() || job->withdrawn.load(); };
        if (stopped())
            return;

        PackPicture picture;
        {
            juce::MemoryBlock bytes;
            // makePackPicture checks what the bytes will decode to.
            if (kelo::readFileBytes (image, PackImage::maxBytes, bytes) && ! stopped())
                picture = makePackPicture (bytes, size, stopped);
        }
        if (stopped())
            return;

        const std::lock_guard<std::mutex> guard (box->lock);
        if (box->owner == nullptr)
            return;
        box->finished.emplace_back (key, std::move (picture));
        box->owner->triggerAsyncUpdate();
    });
}

void PackPictures::withdraw (const juce::String& key)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto entry = pending.find (key);
    if (entry == pending.end() || --entry->second->wants > 0)
        return;
    entry->second->withdrawn = true;
    pending.erase (entry);
}

void PackPictures::handleAsyncUpdate()
{
    std::vector<std::pair<juce::String, PackPicture>> arrived;
    {
        const std::lock_guard<std::mutex> guard (inbox->lock);
        arrived.swap (inbox->finished);
    }

    for (auto& [key, picture] : arrived)
    {
        pending.erase (key);
        if (made.count (key) != 0)
            continue;
        keptBytes += picture.getBytes();
        made[key] = { std::move (picture), ++uses };
    }
    keepWithinBudget();

    for (const auto& entry : arrived)
        listeners.call ([&key = entry.first] (Listener& l) { l.packPictureMade (key); });
}

void PackPictures::keepWithinBudget()
{
    // The least recently used go first; a tile that shows one keeps its own reference.
    while (keptBytes > budgetBytes && made.size() > 1)
    {
        auto oldest = std::min_element (made.begin(), made.end(), [] (const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        keptBytes -= oldest->second.picture.getBytes();
        made.erase (oldest);
    }
}

} // namespace PresetManager
