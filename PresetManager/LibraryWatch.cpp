/*
 * Turns file system changes around a preset library into a LibraryListing::Changes that tells
 * which parts of the listing to read again. follow() sets which folders are covered; wait()
 * sleeps, then sends what happened in them through noteChange(), which maps a folder's role to
 * flags and names. On Linux the folders get inotify watches, and those the kernel has no room for
 * fall to StampPoller, which does the whole job elsewhere. The tables have no lock, so follow()
 * and wait() share one thread, while wake() touches just an event object.
 */
#include "LibraryWatch.h"

#include <algorithm>

#if JUCE_LINUX
 #include <cerrno>
 #include <poll.h>
 #include <sys/eventfd.h>
 #include <sys/inotify.h>
 #include <unistd.h>
#endif

namespace PresetManager
{
namespace
{
    /** What a watched folder is to the listing. */
    enum class Role { root, rootParent, settings, pack, tags, markers, images };

    struct Watched
    {
        Role role;
        juce::File folder;
    };

    /** The folders watched whatever the listing holds. */
    std::vector<Watched> fixedFolders (const PresetLibrary& library)
    {
        // An unusable library has no fixed folders, which leaves follow() with the packs it was
        // given.
        if (! library.isUsable())
            return {};
        return { { Role::rootParent, library.getPresetsRoot().getParentDirectory() },
                 { Role::root, library.getPresetsRoot() },
                 { Role::settings, library.getSettingsRoot() },
                 { Role::tags, library.getTagsFolder() },
                 { Role::markers, library.getMarkersFolder() },
                 { Role::images, library.getCustomImagesFolder() },
                 { Role::images, library.getThumbnailsFolder() } };
    }

    /** What a change of an entry named name in a watched folder asks to read again;
        a folder the watch loses (removed, moved) asks for what it held. */
    void noteChange (const Watched& w, const juce::String& name, bool isFolder, bool folderGone,
                     const PresetLibrary& library, LibraryListing::Changes& changes)
    {
        switch (w.role)
        {
            // The parent is watched to see the presets root itself come or go; its other entries
            // are ignored.
            case Role::rootParent:
                if (name == library.getPresetsRoot().getFileName())
                    changes.everything = true;
                break;
            case Role::root:
                changes.root = true;
                // A pack made again under its old name holds other files.
                if (isFolder && name.isNotEmpty())
                    changes.packs.insert (name);
                // Flags are or-ed in: one Changes gathers many events, and a later one must not
                // clear what an earlier one set.
                changes.everything = changes.everything || folderGone;
                break;
            case Role::pack:
                // The pack is named, not the file that changed in it.
                changes.packs.insert (w.folder.getFileName());
                changes.root = changes.root || folderGone;
                break;
            case Role::tags:
                // Without an entry name, as after a stamp comparison, or with the folder itself
                // lost, no single tag file can be told.
                if (name.isEmpty() || folderGone)
                    changes.allTags = true;
                else
                    changes.tags.insert (name);
                break;
            case Role::markers:
                changes.markers = true;
                break;
            case Role::images:
                changes.images = true;
                break;
            case Role::settings:
                // The settings root is watched for its subfolders: one that comes or goes marks
                // the part of the listing it feeds.
                if (name == library.getTagsFolder().getFileName())
                    changes.allTags = true;
                else if (name == library.getMarkersFolder().getFileName())
                    changes.markers = true;
                else if (name == library.getCustomImagesFolder().getFileName() || name == library.getThumbnailsFolder().getFileName())
                    changes.images = true;
                changes.everything = changes.everything || folderGone;
                break;
        }
    }
}

namespace
{
/** Folders no kernel watch covers: their stamps compared at each look. */
class StampPoller
{
public:
    explicit StampPoller (const PresetLibrary& lib) : library (lib) {}

    bool isEmpty() const noexcept { return watched.empty(); }

    bool watches (const juce::File& folder) const
    {
        return std::any_of (watched.begin(), watched.end(), [&] (const Watched& w) { return w.folder == folder; });
    }

    // Stamps already known are kept, since emplace() does not overwrite: a change not yet looked
    // at still shows. With 5 stored and 7 on disk, 5 stays and the next look() reports the folder.
    void set (std::vector<Watched> folders)
    {
        watched = std::move (folders);
        auto now = readStamps();
        // Folders new to the poll start from what they are now.
        for (const auto& [key, stamp] : now)
            stamps.emplace (key, stamp);
    }

    // Replaces the whole map after comparing, which reports a change once and drops folders no
    // longer polled.
    void look (LibraryListing::Changes& changes)
    {
        // A folder's stamp moves when an entry in it is added, renamed or removed.
        auto now = readStamps();
        for (const auto& w : watched)
        {
            const auto key = w.folder.getFullPathName();
            const auto before = stamps.find (key);
            // A stamp tells neither the entry nor its kind, hence the empty name and the false; a
            // stamp of 0 is taken as the folder being gone.
            if (before != stamps.end() && before->second != now[key])
                noteChange (w, {}, false, now[key] == 0, library, changes);
        }
        stamps = std::move (now);
    }

private:
    std::map<juce::String, juce::int64> readStamps() const
    {
        std::map<juce::String, juce::int64> now;
        for (const auto& w : watched)
            now[w.folder.getFullPathName()] = getModificationStamp (w.folder);
        return now;
    }

    const PresetLibrary library;
    std::vector<Watched> watched;
    std::map<juce::String, juce::int64> stamps;
};
} // namespace

#if JUCE_LINUX
//==============================================================================
struct LibraryWatch::Native
{
    // A descriptor that cannot be had stays negative: without inotify add() leaves the folders to
    // the poller, and poll() skips negative descriptors.
    explicit Native (const PresetLibrary& lib) : library (lib), poller (lib)
    {
        // Non-blocking, so that drain() can read until the queue is empty without getting stuck.
        fd = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
        wakeFd = eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
    }

    ~Native()
    {
        for (auto f : { fd, wakeFd })
            if (f >= 0)
                close (f);
    }

    /** Names only count in the presets root and the packs; the content of the
        tag files and pictures counts too. */
    static uint32_t maskFor (Role role)
    {
        constexpr uint32_t names = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        switch (role)
        {
            case Role::rootParent: return IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR;
            // IN_CLOSE_WRITE comes when a writer closes the file, not at each write.
            case Role::tags:
            case Role::images:     return names | IN_CLOSE_WRITE;
            case Role::root:
            case Role::settings:
            case Role::pack:
            case Role::markers:    break;
        }
        return names;
    }

    /** False when the kernel watches no more folders for this user: the folder is polled instead. */
    bool add (const Watched& w)
    {
        const auto path = w.folder.getFullPathName();
        // A path already watched keeps the entry and role it was first added with.
        if (watchedPaths.count (path) != 0)
            return true;
        const auto wd = fd >= 0 ? inotify_add_watch (fd, path.toRawUTF8(), maskFor (w.role)) : -1;
        // True means "do not poll". errno still belongs to inotify_add_watch() here, so no other
        // call may come between the two.
        if (wd < 0)
            return fd >= 0 && errno != ENOSPC && errno != ENOMEM; // a missing folder is tried again later
        watches[wd] = w;
        watchedPaths[path] = wd;
        return true;
    }

    // Clears both maps, so that follow() can watch a folder made again at the same path. The
    // IN_IGNORED event the kernel sends afterwards finds no entry in drain() and is skipped.
    void remove (int wd)
    {
        const auto found = watches.find (wd);
        if (found == watches.end())
            return;
        watchedPaths.erase (found->second.folder.getFullPathName());
        watches.erase (found);
        inotify_rm_watch (fd, wd);
    }

    // The order matters: fresh is worked out from the old watches, then packs no longer listed
    // give up theirs, which makes room for the new ones, and what add() refuses goes to the
    // poller. Going from packs A and B to B and C, C is fresh, A is removed and B keeps its watch
    // with the events queued on it.
    juce::Array<juce::File> follow (const juce::Array<juce::File>& packs)
    {
        juce::Array<juce::File> fresh;
        for (const auto& p : packs)
            if (watchedPaths.count (p.getFullPathName()) == 0 && ! poller.watches (p))
                fresh.add (p);
        std::set<juce::String> wanted;
        for (const auto& p : packs)
            wanted.insert (p.getFullPathName());
        // Collected first, because remove() erases from the map this loop walks.
        std::vector<int> gone;
        for (const auto& [wd, w] : watches)
            if (w.role == Role::pack && wanted.count (w.folder.getFullPathName()) == 0)
                gone.push_back (wd);
        for (auto wd : gone)
            remove (wd);

        std::vector<Watched> polled;
        auto folders = fixedFolders (library);
        for (const auto& p : packs)
            folders.push_back ({ Role::pack, p });
        for (const auto& w : folders)
            if (! add (w))
                polled.push_back (w);
        // Called with an empty list too, so the poller lets go of folders the kernel watches by
        // now.
        poller.set (std::move (polled));
        return fresh;
    }

    /** Reads every event there is; false when there was none. */
    bool drain (LibraryListing::Changes& changes)
    {
        // The events are read in place, so the buffer needs the alignment of their header.
        alignas (inotify_event) char buffer[16384];
        bool any = false;
        for (;;)
        {
            // read() hands over whole events and fails once the queue is empty, which ends the
            // loop.
            const auto n = read (fd, buffer, sizeof buffer);
            if (n <= 0)
                return any;
            any = true;
            for (auto* p = buffer; p < buffer + n;)
            {
                const auto* e = reinterpret_cast<const inotify_event*> (p);
                // Stepped on before the checks, so that continue reaches the next event. Lengths
                // vary with the name: a 16-byte header with len 16 puts the next event 32 bytes
                // on.
                p += sizeof (inotify_event) + e->len;
                // The queue overflowed and events were dropped; which ones is unknown, so the
                // whole listing is asked for.
                if ((e->mask & IN_Q_OVERFLOW) != 0)
                {
                    changes.everything = true;
                    continue;
                }
                // Events still queued for a watch removed meanwhile find no entry here.
                const auto found = watches.find (e->wd);
                if (found == watches.end())
                    continue;
                // The kernel goes on watching a folder after it moved, though the entry holds its
                // old path, so a move counts as a loss and the watch is removed below.
                const auto gone = (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
                const juce::String name = e->len > 0 ? juce::String (juce::CharPointer_UTF8 (e->name)) : juce::String();
                const auto watched = found->second;
                noteChange (watched, name, (e->mask & IN_ISDIR) != 0, gone, library, changes);
                if (gone)
                    remove (e->wd);
            }
        }
    }

    LibraryListing::Changes wait (int timeoutMs)
    {
        LibraryListing::Changes changes;
        // With folders to poll, the sleep is cut to pollMs: -1 and 5000 both become 1000, while
        // 250 stays. A wait may then end with no changes at all.
        const auto bound = poller.isEmpty() ? timeoutMs : (timeoutMs < 0 ? pollMs : juce::jmin (timeoutMs, pollMs));
        pollfd fds[2] = { { fd, POLLIN, 0 }, { wakeFd, POLLIN, 0 } };
        const auto ready = poll (fds, 2, bound);
        // Done before the early returns, so that a timeout or a wake reports moved stamps too.
        if (! poller.isEmpty())
            poller.look (changes);
        if (ready <= 0)
            return changes;

        eventfd_t ignored;
        // Sets the count back to 0; left as it is, it would end the next wait at once.
        if ((fds[1].revents & POLLIN) != 0)
            eventfd_read (wakeFd, &ignored);
        if ((fds[0].revents & POLLIN) == 0)
            return changes;

        // A burst (an import, a rename with its tags) is read whole before the
        // listing is read again, within a bound; a wake ends it at once.
        drain (changes);
        // Ends after 40 ms of quiet: events at 0, 30 and 60 ms are returned together at about 100
        // ms. A steady stream is cut off soon after 400 ms, and the rest stays queued for the next
        // wait.
        const auto end = juce::Time::getMillisecondCounter() + 400;
        while (juce::Time::getMillisecondCounter() < end)
        {
            pollfd more[2] = { { fd, POLLIN, 0 }, { wakeFd, POLLIN, 0 } };
            // The wake is seen but not read here, so it ends the next wait as well.
            if (poll (more, 2, 40) <= 0 || (more[1].revents & POLLIN) != 0 || ! drain (changes))
                break;
        }
        return changes;
    }

    // Adds to a counter, so a wake sent before the wait begins is not lost, and several sent
    // before it is read end one wait.
    void wake()
    {
        if (wakeFd >= 0)
            eventfd_write (wakeFd, 1);
    }

    const PresetLibrary library;
    int fd = -1, wakeFd = -1;
    // The two maps mirror each other, by watch descriptor and by path; add() and remove() must
    // change them together.
    std::map<int, Watched> watches;
    std::map<juce::String, int> watchedPaths;
    StampPoller poller;
};

#else
//==============================================================================
struct LibraryWatch::Native
{
    explicit Native (const PresetLibrary& lib) : library (lib), poller (lib) {}

    // fresh has to be worked out before set() replaces the polled folders, or no pack would look
    // new.
    juce::Array<juce::File> follow (const juce::Array<juce::File>& packs)
    {
        juce::Array<juce::File> fresh;
        for (const auto& p : packs)
            if (! poller.watches (p))
                fresh.add (p);
        auto folders = fixedFolders (library);
        for (const auto& p : packs)
            folders.push_back ({ Role::pack, p });
        poller.set (std::move (folders));
        return fresh;
    }

    LibraryListing::Changes wait (int timeoutMs)
    {
        LibraryListing::Changes changes;
        // A wake skips the comparison; the old stamps stay, so a change made meanwhile shows at a
        // later look.
        if (! woken.wait (timeoutMs < 0 ? pollMs : juce::jmin (timeoutMs, pollMs)))
            poller.look (changes);
        return changes;
    }

    void wake() { woken.signal(); }

    const PresetLibrary library;
    StampPoller poller;
    // Resets itself when a wait takes the signal; a signal given before the wait still counts.
    juce::WaitableEvent woken;
};
#endif

//==============================================================================
LibraryWatch::LibraryWatch (const PresetLibrary& library) : native (std::make_unique<Native> (library)) {}
// Defined here, where Native is complete, as the unique_ptr needs to delete it.
LibraryWatch::~LibraryWatch() = default;

juce::Array<juce::File> LibraryWatch::follow (const juce::Array<juce::File>& packs) { return native->follow (packs); }
LibraryListing::Changes LibraryWatch::wait (int timeoutMs)      { return native->wait (timeoutMs); }
void LibraryWatch::wake()                                       { native->wake(); }
} // namespace PresetManager
