#pragma once

#include "LibraryListing.h"

namespace PresetManager
{
/** The listing of one library for every browser of the process. A worker
    thread reads it (LibraryListing: one pass over each folder and tag file),
    then sleeps in the library's watch (LibraryWatch) and reads again only the
    parts a change touched, and hands each listing to the message thread, which
    never waits on the disk for it. A change the message thread makes itself
    (a save, a tag, a new pack) is read at once, bounded to what it named, so
    the lists show it without a wait.

    One for each library while anyone holds it (forLibrary); the last holder
    stops the worker, which ends at its next file call, and waits for it. */
class LibraryCatalogue : public ListedImages,
                         private juce::Thread,
                         private juce::AsyncUpdater
{
public:
    /** The catalogue of this library, made and started by its first holder (message thread). */
    static std::shared_ptr<LibraryCatalogue> forLibrary (const PresetLibrary& library);

    /** Stops the worker and waits for it: it asks before every file call (message thread). */
    ~LibraryCatalogue() override;

    struct Listener
    {
        virtual ~Listener() = default;
        /** A new listing is there (message thread). */
        virtual void libraryListed() = 0;
    };
    /** (message thread) */
    void addListener (Listener* l)    { listeners.push_back (l); }
    /** (message thread) */
    void removeListener (Listener* l) { listeners.erase (std::remove (listeners.begin(), listeners.end(), l), listeners.end()); }

    /** The latest listing; null until the first one is read (message thread). */
    const std::shared_ptr<const LibraryListing>& getListing() const noexcept { return listing; }
    /** The packs of the latest listing, none before the first (message thread). */
    juce::Array<juce::File> getPacks() const;

    /** After the message thread changed these parts on disk itself: they are
        read now, a directory read for each folder and a read for each named tag
        file, and the listeners hear of it soon after (message thread). */
    void refreshNow (const LibraryListing::Changes& changes);

    /** The lookup from the latest listing (message thread). */
    std::optional<juce::File> findListedPackImage (const juce::String& imageName) const override;
    /** (message thread) */
    std::shared_ptr<const ListedImages> forAnyThread() const override;

    const PresetLibrary& getLibrary() const noexcept { return library; }

private:
    explicit LibraryCatalogue (const PresetLibrary& library);
    void run() override;
    void handleAsyncUpdate() override;

    const PresetLibrary library;
    std::shared_ptr<const LibraryListing> listing;
    std::vector<Listener*> listeners;

    struct Shared;
    class AnyThreadImages;
    std::shared_ptr<Shared> shared; // held by the lookups workers ask too

    JUCE_DECLARE_NON_COPYABLE (LibraryCatalogue)
};
} // namespace PresetManager
