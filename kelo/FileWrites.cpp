/*
 * Every write goes through writeFile: it checks the target, opens a Temporary beside it, lets the
 * caller's fill run against a TemporaryStream, then syncs, measures, closes and renames. The data,
 * text, XML and copy functions only supply a fill for it. Each step hands back a WriteResult, and
 * the first failed one ends the write, at which point the destructor of Temporary clears up. The
 * platform block gives both systems the same small set of functions, which return 0 or the
 * system's error code, so the code below it needs few platform checks. moveFile tries renameEntry
 * first and falls back on a copy only for a rename across volumes.
 */
#include "FileWrites.h"
#include "FileBytes.h"
#include <mutex>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <cstdio>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace kelo
{
namespace
{
    using Step = WriteResult::Step;

    /** The random part of a temporary name: JUCE's are one random int in hex. */
    juce::uint32 nextRandom()
    {
        static std::mutex mutex;
        static juce::Random random;
        // The generator is shared by all threads and juce::Random has no locking of its own, so
        // two concurrent writes take turns here.
        const std::lock_guard<std::mutex> lock (mutex);
        return (juce::uint32) random.nextInt();
    }

    /** The name a temporary file of the target takes at its attempt: the random
        stem, then the number File::getNonexistentChildFile adds after a taken name. */
    juce::File temporaryName (const juce::File& target, juce::uint32 random, int attempt)
    {
        // For a target "a.xml" and the random value 0x1f the first name is ".a_temp1f.xml";
        // attempt 1 gives ".a_temp1f2.xml".
        auto stem = "." + target.getFileNameWithoutExtension() + "_temp" + juce::String::toHexString ((int) random);
        if (attempt > 0)
        {
            // Keeps the counter apart from a stem that ends in a digit: with the random value
            // 0x12, attempt 1 gives ".a_temp12_2.xml", not ".a_temp122.xml", which another random
            // value could produce.
            if (juce::CharacterFunctions::isDigit (stem.getLastCharacter()))
                stem << '_';
            stem << (attempt + 1);
        }
        // A sibling lies in the target's own folder, so the final rename normally stays within one
        // volume and needs no copying.
        return target.getSiblingFile (stem + target.getFileExtension());
    }

    constexpr int maxNameAttempts = 100;
    constexpr size_t streamBufferBytes = 16384;

   #if JUCE_WINDOWS
    using Native = HANDLE;
    const Native closedHandle = INVALID_HANDLE_VALUE;

    std::wstring widePath (const juce::File& f) { return f.getFullPathName().toWideCharPointer(); }

    // Access denied is in the list because Windows can answer with it when the file to be replaced
    // is open elsewhere. A folder without write permission may give the same code, and is then
    // reported only after all the waits in renameNative have passed.
    bool isHeldOpenError (DWORD e) { return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION || e == ERROR_ACCESS_DENIED; }

    /** 0, or the error of the first write that failed. */
    int writeAll (Native h, const char* data, size_t size)
    {
        while (size > 0)
        {
            // WriteFile takes a 32-bit count, so a larger size must be split: 5 GiB goes out as
            // five pieces of 1 GiB.
            const auto chunk = (DWORD) juce::jmin (size, (size_t) (1 << 30));
            DWORD written = 0;
            if (! WriteFile (h, data, chunk, &written, nullptr))
                return (int) GetLastError();
            // A write that succeeds without taking a byte would repeat this loop for ever, so it
            // counts as a full disk.
            if (written == 0)
                return ERROR_DISK_FULL;
            data += written;
            size -= written;
        }
        return 0;
    }

    int createExclusive (const juce::File& f, Native& h)
    {
        // Hidden by its attribute as well: that is what a Windows listing skips.
        h = CreateFileW (widePath (f).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_HIDDEN, nullptr);
        return h != INVALID_HANDLE_VALUE ? 0 : (int) GetLastError();
    }

    // Tells a taken name, for which Temporary::open tries the next one, from errors that another
    // name would not cure.
    bool isNameTaken (int e) { return e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS; }

    int syncHandle (Native h) { return FlushFileBuffers (h) ? 0 : (int) GetLastError(); }

    int sizeOf (Native h, juce::int64& size)
    {
        LARGE_INTEGER length {};
        if (! GetFileSizeEx (h, &length))
            return (int) GetLastError();
        size = (juce::int64) length.QuadPart;
        return 0;
    }

    int closeHandle (Native h) { return CloseHandle (h) ? 0 : (int) GetLastError(); }

    void removeFile (const juce::File& f) { DeleteFileW (widePath (f).c_str()); }

    bool isFolder (const juce::File& f)
    {
        const auto attributes = GetFileAttributesW (widePath (f).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    /** 0, or the error. A virus scanner, indexer or sync client holding the target
        open makes the rename fail for a moment: tried again over about half a second. */
    int renameNative (const juce::File& from, const juce::File& to, Placement placement)
    {
        const auto folder = isFolder (from);
        // Windows cannot replace an existing folder by a rename, so a folder goes without the
        // replace flag whatever the placement says. For a file, write-through makes the call wait
        // until the move has reached the disk. Copying is not allowed by these flags, so a
        // different volume comes back as ERROR_NOT_SAME_DEVICE, which crossedVolumes looks for.
        const DWORD flags = (folder ? 0 : MOVEFILE_WRITE_THROUGH)
                            | (placement == Placement::replace && ! folder ? MOVEFILE_REPLACE_EXISTING : 0);
        const auto source = widePath (from), target = widePath (to);
        // Milliseconds between tries: five waits, 500 in total, hence at most six renames.
        static constexpr DWORD waits[] = { 20, 40, 80, 120, 240 };
        for (size_t attempt = 0;; ++attempt)
        {
            if (MoveFileExW (source.c_str(), target.c_str(), flags))
                return 0;
            const auto e = GetLastError();
            // The count is checked before waits is indexed: after the fifth wait attempt is 5, and
            // a sixth failure returns its error instead of reading past the array. An error that
            // is not about a held file returns at once.
            if (attempt == std::size (waits) || ! isHeldOpenError (e))
                return (int) e;
            Sleep (waits[attempt]);
        }
    }

    /** The placed file keeps the temporary's hidden attribute: cleared, so that it lists. */
    void showPlaced (const juce::File& f)
    {
        const auto path = widePath (f);
        const auto attributes = GetFileAttributesW (path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0)
        {
            const auto shown = attributes & ~(DWORD) FILE_ATTRIBUTE_HIDDEN;
            // A file whose only attribute was hidden leaves 0 here; FILE_ATTRIBUTE_NORMAL is the
            // value Windows has for a file with no other attributes.
            SetFileAttributesW (path.c_str(), shown != 0 ? shown : FILE_ATTRIBUTE_NORMAL);
        }
    }

    // Nothing to do here: renameNative already asks for write-through when it moves a file.
    void syncFolderOf (const juce::File&) {}

    bool isExistsError (int e) { return e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS; }
    bool isCrossVolumeError (int e) { return e == ERROR_NOT_SAME_DEVICE; }
   #else
    using Native = int;
    const Native closedHandle = -1;

    int writeAll (Native fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);
            if (written < 0)
            {
                // A signal that arrives before any byte was taken is no failure, and the same
                // piece is offered again.
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (written == 0)
                return ENOSPC;
            // write may take less than it was given, so the loop moves on by what was really taken
            // and offers the rest.
            data += written;
            size -= (size_t) written;
        }
        return 0;
    }

    int createExclusive (const juce::File& f, Native& fd)
    {
        // O_EXCL makes the check for a free name and the creation one step: two processes that
        // pick the same name cannot both get it, and a link standing there counts as taken, even
        // if it leads nowhere. O_CLOEXEC keeps the descriptor out of programs the host starts. The
        // mode is reduced by the process's umask and stays with the file after the rename.
        fd = ::open (f.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
        return fd >= 0 ? 0 : errno;
    }

    bool isNameTaken (int e) { return e == EEXIST; }

    int syncHandle (Native fd)
    {
        while (::fsync (fd) != 0)
            if (errno != EINTR)
                return errno;
        return 0;
    }

    int sizeOf (Native fd, juce::int64& size)
    {
        struct stat info {};
        if (::fstat (fd, &info) != 0)
            return errno;
        size = (juce::int64) info.st_size;
        return 0;
    }

    // Never closed twice: after an EINTR the descriptor is gone all the same on Linux.
    int closeHandle (Native fd) { return ::close (fd) == 0 || errno == EINTR ? 0 : errno; }

    void removeFile (const juce::File& f) { ::unlink (f.getFullPathName().toRawUTF8()); }

    // POSIX lets a rename onto a folder with content answer with either code.
    bool isExistsError (int e) { return e == EEXIST || e == ENOTEMPTY; }
    bool isCrossVolumeError (int e) { return e == EXDEV; }

    // Compares device and inode, which together identify an entry. lstat looks at a link itself,
    // so a link and the file it leads to count as different; if either path cannot be examined the
    // answer is false.
    bool sameEntry (const char* a, const char* b)
    {
        struct stat x {}, y {};
        return ::lstat (a, &x) == 0 && ::lstat (b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
    }

    /** A rename that fails where anything stands at the target. */
    int renameToFreePlace (const char* from, const char* to)
    {
       #if JUCE_LINUX
        if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return 0;
        // These codes mean that the kernel or the file system does not offer this kind of rename,
        // so the next way is tried. Others are final, among them EEXIST for a taken place and
        // EXDEV, which moveFile needs to see in order to copy.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
            return errno;
       #endif
        // A file system without that rename: a link is made only where nothing is.
        struct stat info {};
        // Folders cannot be hard-linked, so they go straight to the check before the plain rename.
        if (::lstat (from, &info) == 0 && ! S_ISDIR (info.st_mode))
        {
            // link fails with EEXIST where a name stands, so it claims the place without replacing
            // anything. For a moment the file has both names; then the old one goes.
            if (::link (from, to) == 0)
            {
                ::unlink (from);
                return 0;
            }
            // Codes for a file system without hard links, or a file that can take no more of them,
            // lead on to the last way; any other error is the result.
            if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK)
                return errno;
        }
        // Nor links (FAT): moved over, unless something came meanwhile.
        if (::lstat (to, &info) == 0)
            return EEXIST;
        return ::rename (from, to) == 0 ? 0 : errno;
    }

    int renameNative (const juce::File& from, const juce::File& to, Placement placement)
    {
        // getFullPathName returns a reference to the File's own string, so both pointers stay
        // valid as long as from and to do.
        const auto* source = from.getFullPathName().toRawUTF8();
        const auto* target = to.getFullPathName().toRawUTF8();
        if (placement == Placement::replace)
            return ::rename (source, target) == 0 ? 0 : errno;

        // Renaming "Lead.xml" to "lead.xml" on a file system that ignores case reports the target
        // as existing, although it is the source itself. The plain rename below is used only if
        // the names differ in nothing but case and sameEntry confirms it, so a separate file of
        // that name is not replaced.
        const auto e = renameToFreePlace (source, target);
        // Where names ignore case, a new case of the same name finds the entry itself there.
        if (isExistsError (e) && from.getFullPathName().equalsIgnoreCase (to.getFullPathName()) && sameEntry (source, target))
            return ::rename (source, target) == 0 ? 0 : errno;
        return e;
    }

    void showPlaced (const juce::File&) {}

    /** The rename itself lives in the folder: flushed too, so it outlasts a power cut. */
    void syncFolderOf (const juce::File& f)
    {
       #if JUCE_LINUX
        const auto fd = ::open (f.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
        {
            // Best effort: the new file is in place already, and the old one gone.
            syncHandle (fd);
            ::close (fd);
        }
       #else
        juce::ignoreUnused (f);
       #endif
    }
   #endif

    /** The temporary file of one write: removed on every way out but a successful rename. */
    class Temporary
    {
    public:
        Temporary() = default;
        Temporary (const Temporary&) = delete;
        Temporary& operator= (const Temporary&) = delete;

        ~Temporary()
        {
            // Closed before it is removed: on Windows the handle was opened without delete
            // sharing, so the file could not be deleted while it is open.
            if (handle != closedHandle)
                closeHandle (handle);
            if (file != juce::File() && ! placed)
                removeFile (file);
        }

        WriteResult open (const juce::File& target)
        {
            // One random value serves all attempts; only the number after it changes.
            const auto random = nextRandom();
            for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
            {
                const auto candidate = temporaryName (target, random, attempt);
                const auto e = createExclusive (candidate, handle);
                if (e == 0)
                {
                    // Set only once the file has been created here, so the destructor cannot
                    // remove a file that someone else put under a candidate name.
                    file = candidate;
                    return {};
                }
                handle = closedHandle;
                if (! isNameTaken (e))
                    return WriteResult::failed (Step::temporary, e);
            }
            // All maxNameAttempts names were taken. That is no system error to pass on, hence the
            // 0.
            return WriteResult::failed (Step::temporary, 0);
        }

        /** Flushed, its size checked against what was written, closed. */
        WriteResult finish (juce::int64 expectedSize)
        {
            // The sync comes first because some file systems report a delayed write error only
            // then; after the close there would be no handle left to ask.
            if (const auto e = syncHandle (handle); e != 0)
                return WriteResult::failed (Step::sync, e);
            juce::int64 size = -1;
            if (const auto e = sizeOf (handle, size); e != 0)
                return WriteResult::failed (Step::write, e);
            // Catches a file whose length differs from what the stream counted, even though every
            // call reported success.
            if (size != expectedSize)
                return WriteResult::failed (Step::write, 0);
            const auto e = closeHandle (handle);
            // Cleared even if the close failed, so that the destructor does not close the handle a
            // second time; it still removes the file.
            handle = closedHandle;
            return e == 0 ? WriteResult() : WriteResult::failed (Step::close, e);
        }

        // Call it only after finish has succeeded: Windows will not rename the file while this
        // handle is open, and content that has not been synced could be lost after the rename. An
        // occupied place is reported as exists only if a free one was asked for.
        WriteResult placeAt (const juce::File& target, Placement placement)
        {
            const auto e = renameNative (file, target, placement);
            if (e != 0)
                return WriteResult::failed (isExistsError (e) && placement == Placement::onlyWhereNothingIs ? Step::exists : Step::place, e);
            // From here on the temporary name no longer belongs to this object, and the destructor
            // leaves it alone.
            placed = true;
            showPlaced (target);
            syncFolderOf (target);
            return {};
        }

        Native handle = closedHandle;
        juce::File file;
        bool placed = false;
    };

    /** A buffered stream over the temporary file that remembers its first failure. */
    class TemporaryStream final : public juce::OutputStream
    {
    public:
        explicit TemporaryStream (Native h) : handle (h) { buffer.ensureSize (streamBufferBytes); }

        // Hands the buffer to the system only; the flush to the disk itself is done by
        // Temporary::finish.
        void flush() override { flushBuffer(); }
        // The output is strictly sequential, so a fill cannot go back to patch a header.
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return written + (juce::int64) buffered; }

        // Always through the buffer: the file goes out in pieces of the same size
        // however it is handed in, so a disk that fills part way fails the same way.
        bool write (const void* data, size_t size) override
        {
            const auto* from = static_cast<const char*> (data);
            while (size > 0)
            {
                // A full buffer goes out only when more bytes follow. Of one write of 40000 bytes,
                // two pieces of 16384 are written and 7232 stay in the buffer until writeFile
                // flushes it.
                if (error != 0 || (buffered == streamBufferBytes && ! flushBuffer()))
                    return false;
                const auto n = juce::jmin (size, streamBufferBytes - buffered);
                memcpy (static_cast<char*> (buffer.getData()) + buffered, from, n);
                buffered += n;
                from += n;
                size -= n;
            }
            return error == 0;
        }

        bool flushBuffer()
        {
            if (error != 0 || buffered == 0)
                return error == 0;
            const auto size = buffered;
            // Emptied before the result is known: a failed piece is not tried again, since the
            // recorded error stops all later output.
            buffered = 0;
            return record (writeAll (handle, static_cast<const char*> (buffer.getData()), size), size);
        }

        int getError() const noexcept { return error; }
        juce::int64 getWritten() const noexcept { return written; }

    private:
        bool record (int e, size_t size)
        {
            // Only whole pieces that succeeded are counted, so after a complete run written is the
            // exact size finish expects.
            if (e != 0)
                error = e;
            else
                written += (juce::int64) size;
            return e == 0;
        }

        // Borrowed from Temporary, which closes it. The destructor does not flush, so the owner
        // must call flushBuffer and look at getError.
        Native handle;
        juce::MemoryBlock buffer;
        size_t buffered = 0;
        juce::int64 written = 0;
        int error = 0;
    };

    // The parent folder must exist already; it is not created here, and callers that need it use
    // makeFolder first.
    bool isUsableTarget (const juce::File& target)
    {
        return target != juce::File() && juce::File::isAbsolutePath (target.getFullPathName())
               && target.getParentDirectory().isDirectory();
    }
} // namespace

//==============================================================================
bool WriteResult::crossedVolumes() const noexcept
{
    // The step is checked too, so that only an error from the rename itself can make moveFile
    // start a copy.
    return step == Step::place && isCrossVolumeError (systemError);
}

juce::String WriteResult::describe() const
{
    // These steps explain themselves without a system code. The others go on to the switch over
    // systemError, where a 0 or an unlisted code ends in the general sentence at the bottom.
    switch (step)
    {
        case Step::none:    return {};
        case Step::target:  return "its folder is missing";
        case Step::exists:  return "a file of that name is there already";
        case Step::source:  return "the file to copy cannot be read";
        case Step::temporary: case Step::write: case Step::sync: case Step::close: case Step::place: break;
    }

   #if JUCE_WINDOWS
    switch (systemError)
    {
        case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL:  return "the disk is full";
        case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: return "the folder cannot be written";
        case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return "another program holds the file open";
        default: break;
    }
   #else
    switch (systemError)
    {
        // A user's used-up quota is described as a full disk as well.
        case ENOSPC: case EDQUOT:           return "the disk is full";
        case EACCES: case EPERM: case EROFS: return "the folder cannot be written";
        case EIO:                           return "the disk reported an error";
        default: break;
    }
   #endif
    return "the disk did not take the file";
}

//==============================================================================
WriteResult writeFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& fill, Placement placement)
{
    if (! isUsableTarget (target))
        return WriteResult::failed (WriteResult::Step::target, 0);

    // Declared before the stream, so it outlives it and the handle the stream borrows stays open
    // for as long as the stream exists.
    Temporary temporary;
    if (auto opened = temporary.open (target); ! opened)
        return opened;

    TemporaryStream stream (temporary.handle);
    const auto filled = fill (stream);
    // The last, partly filled buffer goes out here, before the error is read; otherwise a disk
    // that fills on the final bytes would be missed.
    stream.flushBuffer();
    // Looked at before filled: a fill usually returns false because its write failed, and the
    // system's reason, such as a full disk, says more than a source failure.
    if (stream.getError() != 0)
        return WriteResult::failed (WriteResult::Step::write, stream.getError());
    if (! filled)
        return WriteResult::failed (WriteResult::Step::source, 0);

    if (auto finished = temporary.finish (stream.getWritten()); ! finished)
        return finished;
    return temporary.placeAt (target, placement);
}

WriteResult replaceFileWithData (const juce::File& target, const void* data, size_t size, Placement placement)
{
    // With size 0 the stream is not called, so data may be null, and the target becomes an empty
    // file.
    return writeFile (target, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); }, placement);
}

WriteResult replaceFileWithText (const juce::File& target, const juce::String& text, const char* lineFeed, Placement placement)
{
    juce::MemoryOutputStream bytes;
    // The two false arguments choose UTF-8 over UTF-16 and leave out the byte-order mark.
    bytes.writeText (text, false, false, lineFeed);
    return replaceFileWithData (target, bytes.getData(), bytes.getDataSize(), placement);
}

WriteResult replaceFileWithXml (const juce::File& target, const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream bytes;
    xml.writeTo (bytes, format);
    return replaceFileWithData (target, bytes.getData(), bytes.getDataSize());
}

WriteResult replaceFileWithCopy (const juce::File& target, const juce::File& source, juce::int64 maxBytes, Placement placement)
{
    // Opened before anything is created, so an unreadable or oversized source costs no temporary
    // file.
    auto in = openFileForReading (source, maxBytes);
    if (in == nullptr)
        return WriteResult::failed (WriteResult::Step::source, 0);

    // Capturing by reference is fine because writeFile calls the function before it returns, while
    // in still exists.
    return writeFile (target, [&in] (juce::OutputStream& out)
    {
        // Every byte the source had when it was opened, or the copy is no copy.
        const auto length = in->getTotalLength();
        juce::HeapBlock<char> chunk (streamBufferBytes);
        juce::int64 copied = 0;
        while (copied < length)
        {
            const auto got = in->read (chunk.get(), (int) streamBufferBytes);
            // The source ended or failed before its length was reached. No stream error is set, so
            // writeFile reports this as source, while a failed out.write below is reported as
            // write.
            if (got <= 0)
                return false;
            if (! out.write (chunk.get(), (size_t) got))
                return false;
            copied += got;
        }
        return true;
    }, placement);
}

//==============================================================================
WriteResult renameEntry (const juce::File& from, const juce::File& to, Placement placement)
{
    if (from == juce::File() || ! juce::File::isAbsolutePath (from.getFullPathName()) || ! isUsableTarget (to))
        return WriteResult::failed (WriteResult::Step::target, 0);
    // The comparison respects case, so a change of case alone goes on to the rename.
    if (from.getFullPathName() == to.getFullPathName())
        return {};
    // A rename of a folder over an empty one would take that one's place.
    if (from.isDirectory() && ! from.isSymbolicLink())
        placement = Placement::onlyWhereNothingIs;

    const auto e = renameNative (from, to, placement);
    if (e != 0)
        return WriteResult::failed (isExistsError (e) && placement == Placement::onlyWhereNothingIs ? WriteResult::Step::exists
                                                                                                     : WriteResult::Step::place, e);
    syncFolderOf (to);
    return {};
}

WriteResult moveFile (const juce::File& from, const juce::File& to, juce::int64 maxBytes, Placement placement)
{
    // A folder, a device or a missing file is turned away here, before any rename is tried.
    if (! isRegularFile (from))
        return WriteResult::failed (WriteResult::Step::source, 0);

    // Success and every failure other than crossing volumes end the move here; a taken place, for
    // example, does not lead to a copy.
    auto moved = renameEntry (from, to, placement);
    if (! moved.crossedVolumes())
        return moved;

    // The source goes only once its copy is in place.
    if (auto copied = replaceFileWithCopy (to, from, maxBytes, placement); ! copied)
        return copied;
    removeFile (from);
    return {};
}

juce::Result makeFolder (const juce::File& folder)
{
    // createDirectory gives up when a folder on the way appears between its
    // look and its mkdir (EEXIST), before it makes the ones inside: each try
    // gets at least one level further.
    auto made = folder.createDirectory();
    // Up to 17 calls in all. The loop ends early once the folder exists, whoever made it, and the
    // bound keeps a lasting failure, such as a missing permission, from repeating for ever.
    for (int tries = 0; made.failed() && ! folder.isDirectory() && tries < 16; ++tries)
        made = folder.createDirectory();
    // What counts is whether the folder is there now, so a failed last call is still a success if
    // another process made it in the meantime.
    return folder.isDirectory() ? juce::Result::ok() : made;
}

} // namespace kelo
