#include "PackPictures.h"
#include "PackImage.h"
#include "kelo/FileBytes.h"
#include "PresetLibrary.h"

namespace PresetManager
{

/** Reads, checks and makes one picture on a worker thread, then hands it to the message thread. */
class PackPictures::Job : public juce::ThreadPoolJob
{
public:
    Job (PackPictures& o, juce::String k, juce::File f, PackPictureSize s)
        : juce::ThreadPoolJob ("pack picture"), owner (o), key (std::move (k)), file (std::move (f)), size (s)
    {
    }

    JobStatus runJob() override
    {
        PackPicture picture;
        juce::MemoryBlock bytes;
        // makePackPicture checks what the bytes will decode to.
        if (kelo::readFileBytes (file, PackImage::maxBytes, bytes))
            picture = makePackPicture (bytes, size, [this] { return shouldExit(); });
        if (shouldExit())
            return jobHasFinished;

        {
            const std::lock_guard<std::mutex> lock (owner.finishedLock);
            owner.finished.emplace_back (key, std::move (picture));
        }
        owner.triggerAsyncUpdate();
        return jobHasFinished;
    }

private:
    PackPictures& owner;
    const juce::String key;
    const juce::File file;
    const PackPictureSize size;
};

//==============================================================================
PackPictures::PackPictures() = default;

PackPictures::~PackPictures()
{
    if (workers != nullptr)
        workers->removeAllJobs (true, 10000);
    workers.reset();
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
    if (made.count (key) != 0 || ! pending.insert (key).second)
        return;
    ++requests;

    // Two workers: a row decoded from a PNG or JPEG holds only a few rows at a time.
    if (workers == nullptr)
        workers = std::make_unique<juce::ThreadPool> (2, 0, juce::Thread::Priority::low);
    workers->addJob (new Job (*this, key, image, size), true);
}

void PackPictures::handleAsyncUpdate()
{
    std::vector<std::pair<juce::String, PackPicture>> arrived;
    {
        const std::lock_guard<std::mutex> lock (finishedLock);
        arrived.swap (finished);
    }

    for (auto& [key, picture] : arrived)
    {
        pending.erase (key);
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
