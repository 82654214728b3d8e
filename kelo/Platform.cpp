/*
 * Wraps the Windows and POSIX calls behind one interface, with the choice made at compile time.
 * The data folder is the override when one is set, else what the system names; the override and
 * its lock are the only state kept between calls. A folder's identity is built from the numbers
 * its file system gives it, and the semaphore hides the native object behind an untyped handle.
 */
#include "Platform.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shlobj.h>
#else
 #include <cerrno>
 #include <semaphore.h>
 #include <fcntl.h>
 #include <sys/stat.h>
#endif

namespace kelo::platform
{
namespace
{
    // Built on first use, so it is ready even when a static initialiser elsewhere asks for the
    // folder.
    juce::CriticalSection& overrideLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    // To be touched only with overrideLock held; an empty File means that no override is set.
    juce::File& overrideFolder()
    {
        static juce::File folder;
        return folder;
    }

    juce::File systemFolder()
    {
       #if JUCE_WINDOWS
        // Without creating it; a failed call gives an empty path.
        WCHAR path[MAX_PATH + 256] = {};
        if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_COMMON_APPDATA, FALSE))
            return juce::File (juce::String (path));
        return {};
       #else
        const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
        if (juce::File::isAbsolutePath (xdg))
            return juce::File (xdg);
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
       #endif
    }
}

juce::File getCommonApplicationDataFolder()
{
    {
        // The copy to return is made while the lock is held. The block ends before systemFolder,
        // so the system is queried without it.
        const juce::ScopedLock sl (overrideLock());
        if (overrideFolder() != juce::File())
            return overrideFolder();
    }
    return systemFolder();
}

void setCommonApplicationDataFolderOverride (const juce::File& folder)
{
    const juce::ScopedLock sl (overrideLock());
    overrideFolder() = folder;
}

juce::String getFolderIdentity (const juce::File& folder)
{
   #if JUCE_WINDOWS
    // An access of 0 is enough to query attributes, and full sharing lets others rename or delete
    // the folder meanwhile. Windows opens a directory only with FILE_FLAG_BACKUP_SEMANTICS.
    auto* handle = CreateFileW (folder.getFullPathName().toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info {};
    const auto known = GetFileInformationByHandle (handle, &info) != 0;
    // Closed before the result is tested, so a failed query leaks no handle.
    CloseHandle (handle);
    if (! known)
        return {};
    // A file index may be given again to a folder made later: its birth time tells them apart.
    return juce::String::toHexString ((juce::int64) info.dwVolumeSerialNumber) + ":"
         + juce::String::toHexString (((juce::int64) info.nFileIndexHigh << 32) | (juce::int64) info.nFileIndexLow) + ":"
         + juce::String::toHexString (((juce::int64) info.ftCreationTime.dwHighDateTime << 32) | (juce::int64) info.ftCreationTime.dwLowDateTime);
   #elif defined (STATX_BTIME)
    // An inode number is given again to a folder made later: its birth time tells
    // them apart where the file system keeps one.
    struct statx info {};
    // Flags of 0 follow a symbolic link, so the identity is that of the folder it leads to. A path
    // that names a file gives an empty text.
    if (statx (AT_FDCWD, folder.getFullPathName().toRawUTF8(), 0, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0
        || ! S_ISDIR (info.stx_mode))
        return {};
    auto identity = juce::String ((juce::int64) info.stx_dev_major) + "." + juce::String ((juce::int64) info.stx_dev_minor) + ":"
                  + juce::String ((juce::int64) info.stx_ino);
    // The mask tells which fields were really filled in. Inode 42 on device 8.1 gives "8.1:42",
    // with the birth time appended only when it is known.
    if ((info.stx_mask & STATX_BTIME) != 0)
        identity << ":" << (juce::int64) info.stx_btime.tv_sec << "." << (juce::int64) info.stx_btime.tv_nsec;
    return identity;
   #else
    struct stat info {};
    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return {};
    return juce::String ((juce::int64) info.st_dev) + ":" + juce::String ((juce::int64) info.st_ino);
   #endif
}

juce::String versionStringFor (juce::AudioProcessor::WrapperType wrapper, int pointerSize)
{
    // The pointer size is in bytes: a VST3 wrapper with 8 gives "1.2", the same wrapper with 4
    // gives "2.2".
    return (wrapper == juce::AudioProcessor::wrapperType_VST3 && pointerSize == 8) ? "1.2" : "2.2";
}

//==============================================================================
Semaphore::Semaphore()
{
   #if JUCE_WINDOWS
    handle = CreateSemaphoreW (nullptr, 0, 0x7fffffff, nullptr);
   #else
    // On the heap, so the semaphore keeps one address for life and the header needs no system
    // type. The first 0 below shares it among this process's threads only, the second is its
    // starting count.
    auto* semaphore = new sem_t;
    sem_init (semaphore, 0, 0);
    handle = semaphore;
   #endif
}

Semaphore::~Semaphore()
{
   #if JUCE_WINDOWS
    if (handle != nullptr)
        CloseHandle (handle);
   #else
    auto* semaphore = static_cast<sem_t*> (handle);
    sem_destroy (semaphore);
    delete semaphore;
   #endif
}

// Posts are counted, not merged: two posts before any wait let two waits pass at once.
void Semaphore::post() noexcept
{
   #if JUCE_WINDOWS
    ReleaseSemaphore (handle, 1, nullptr);
   #else
    sem_post (static_cast<sem_t*> (handle));
   #endif
}

void Semaphore::wait() noexcept
{
   #if JUCE_WINDOWS
    WaitForSingleObject (handle, INFINITE);
   #else
    // A signal handler may interrupt the wait; only a post ends it.
    while (sem_wait (static_cast<sem_t*> (handle)) != 0 && errno == EINTR) {}
   #endif
}

} // namespace kelo::platform
