#include "LibraryCatalogue.h"
#include "LibraryWatch.h"
#include <mutex>

namespace PresetManager
{
namespace
{
    std::map<juce::String, std::weak_ptr<LibraryCatalogue>>& catalogues()
    {
        static std::map<juce::String, std::weak_ptr<LibraryCatalogue>> all;
        return all;
    }

    juce::String keyOf (const PresetLibrary& library)
    {
        return library.getPresetsRoot().getFullPathName() + "\n" + library.getSettingsRoot().getFullPathName();
    }
}

/** What the worker and the message thread share, under one lock. */
struct LibraryCatalogue::Shared
{
    explicit Shared (const PresetLibrary& lib) : watch (lib) {}

    LibraryWatch watch; // waited in by the worker alone; woken from anywhere
    std::mutex lock;
    std::shared_ptr<const LibraryListing> current;  // the base of the worker's next read
    int localChanges = 0;                           // refreshNow calls so far
    LibraryListing::Changes requested;              // for the worker's next read
    std::shared_ptr<const LibraryListing> handed;   // read by the worker, not yet taken
    LibraryListing::Changes handedChanges;
    int handedBase = 0;                             // localChanges when that read began
    bool notify = false;
};

//==============================================================================
std::shared_ptr<LibraryCatalogue> LibraryCatalogue::forLibrary (const PresetLibrary& library)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    auto& weak = catalogues()[keyOf (library)];
    if (auto existing = weak.lock())
        return existing;
    std::shared_ptr<LibraryCatalogue> made (new LibraryCatalogue (library));
    weak = made;
    return made;
}

LibraryCatalogue::LibraryCatalogue (const PresetLibrary& lib)
    : juce::Thread ("preset listing"), library (lib.getPresetsRoot(), lib.getSettingsRoot()),
      shared (std::make_shared<Shared> (library))
{
    if (library.isUsable())
        startThread (juce::Thread::Priority::low);
}

LibraryCatalogue::~LibraryCatalogue()
{
    // Never a bound that kills the thread: it looks for the exit before every
    // file call, so the wait is one call on the slowest disk.
    signalThreadShouldExit();
    shared->watch.wake();
    waitForThreadToExit (-1);
    cancelPendingUpdate();

    auto& all = catalogues();
    if (const auto found = all.find (keyOf (library)); found != all.end() && found->second.expired())
        all.erase (found);
}

juce::Array<juce::File> LibraryCatalogue::getPacks() const
{
    return listing != nullptr ? listing->getPacks() : juce::Array<juce::File>();
}

std::optional<juce::File> LibraryCatalogue::findListedPackImage (const juce::String& imageName) const
{
    if (listing == nullptr)
        return {};
    return listing->findPackImage (imageName);
}

/** The catalogue's lookup for a worker: the latest listing, taken under the
    lock the message thread replaces it under; it holds the shared state, not
    the catalogue, so no worker ends a catalogue. */
class LibraryCatalogue::AnyThreadImages final : public ListedImages,
                                                public std::enable_shared_from_this<AnyThreadImages>
{
public:
    explicit AnyThreadImages (std::shared_ptr<Shared> s) : state (std::move (s)) {}

    std::optional<juce::File> findListedPackImage (const juce::String& imageName) const override
    {
        std::shared_ptr<const LibraryListing> latest;
        {
            const std::lock_guard<std::mutex> held (state->lock);
            latest = state->current;
        }
        if (latest == nullptr)
            return {};
        return latest->findPackImage (imageName);
    }

    std::shared_ptr<const ListedImages> forAnyThread() const override { return shared_from_this(); }

private:
    const std::shared_ptr<Shared> state;
};

std::shared_ptr<const ListedImages> LibraryCatalogue::forAnyThread() const
{
    return std::make_shared<AnyThreadImages> (shared);
}

//==============================================================================
void LibraryCatalogue::run()
{
    auto& s = *shared;
    const auto stopped = [this] { return threadShouldExit(); };
    s.watch.follow ({});

    auto pending = LibraryListing::Changes::all();
    while (! threadShouldExit())
    {
        std::shared_ptr<const LibraryListing> base;
        int baseChanges = 0;
        {
            const std::lock_guard<std::mutex> held (s.lock);
            pending.add (s.requested);
            s.requested = {};
            // A listing handed over and not yet taken is the newest: read over it.
            base = s.handed != nullptr ? s.handed : s.current;
            baseChanges = s.handed != nullptr ? s.handedBase : s.localChanges;
        }

        if (pending.any())
        {
            // Folder times are whole seconds on some file systems.
            const auto readStart = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (2.0);
            auto read = LibraryListing::read (library, base, pending, stopped);
            if (read == nullptr)
                break;
            // A pack read before its watch began may have changed in between (a
            // pack made and saved into at once): one changed since is read again.
            LibraryListing::Changes unseen;
            for (const auto& pack : s.watch.follow (read->getPacks()))
                if (pack.getLastModificationTime() >= readStart)
                    unseen.packs.insert (pack.getFileName());
            {
                const std::lock_guard<std::mutex> held (s.lock);
                if (s.handed != nullptr)
                    s.handedChanges.add (pending);
                else
                    s.handedChanges = pending;
                s.handed = std::move (read);
                s.handedBase = baseChanges;
            }
            triggerAsyncUpdate();
            pending = unseen;
            if (pending.any())
                continue;
        }

        if (threadShouldExit())
            break;
        pending.add (s.watch.wait (-1));
    }
}

void LibraryCatalogue::handleAsyncUpdate()
{
    auto& s = *shared;
    bool notify = false;
    {
        const std::lock_guard<std::mutex> held (s.lock);
        if (s.handed != nullptr)
        {
            // Read over a listing the message thread has changed since: read
            // those parts again over the newer one instead.
            if (s.handedBase != s.localChanges)
            {
                s.requested.add (s.handedChanges);
                s.watch.wake();
            }
            else
            {
                listing = s.current = s.handed;
                notify = true;
            }
            s.handed.reset();
        }
        notify = std::exchange (s.notify, false) || notify;
    }
    if (! notify)
        return;
    // A listener may go (its browser closed) while another is told.
    const auto told = listeners;
    for (auto* l : told)
        if (std::find (listeners.begin(), listeners.end(), l) != listeners.end())
            l->libraryListed();
}

void LibraryCatalogue::refreshNow (const LibraryListing::Changes& changes)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    auto& s = *shared;

    // Before the first listing, or for everything, it is the worker's to read.
    if (listing == nullptr || changes.everything)
    {
        const std::lock_guard<std::mutex> held (s.lock);
        s.requested.add (changes);
        s.watch.wake();
        return;
    }

    // The tags of many new files (a renamed or imported pack) are the worker's.
    LibraryListing::Changes left;
    auto read = LibraryListing::read (library, listing, changes, [] { return false; }, &left.tags);
    const std::lock_guard<std::mutex> held (s.lock);
    if (left.any())
    {
        s.requested.add (left);
        s.watch.wake();
    }
    listing = s.current = std::move (read);
    ++s.localChanges;
    s.notify = true;
    triggerAsyncUpdate();
}
} // namespace PresetManager
