#include "FileBytes.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace kelo
{
namespace
{
   #if JUCE_WINDOWS
    /** Names that open a device in any folder, with any extension ("NUL.kelo",
        "com1.png"): opening a serial port alone can change its lines. */
    bool isDeviceName (const juce::File& file)
    {
        const auto path = file.getFullPathName();
        if (path.startsWith ("\\\\.\\"))
            return true;

        const auto base = file.getFileName().upToFirstOccurrenceOf (".", false, false)
                              .upToFirstOccurrenceOf (":", false, false).trimEnd().toUpperCase();
        static const juce::StringArray plain { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$" };
        if (plain.contains (base))
            return true;
        return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT"))
            && juce::CharacterFunctions::isDigit (base[3]);
    }

    /** A handle closed on every way out. */
    struct NativeHandle
    {
        HANDLE handle = INVALID_HANDLE_VALUE;

        NativeHandle() = default;
        NativeHandle (const NativeHandle&) = delete;
        NativeHandle& operator= (const NativeHandle&) = delete;
        ~NativeHandle() { if (isOpen()) CloseHandle (handle); }

        bool isOpen() const noexcept { return handle != INVALID_HANDLE_VALUE; }

        /** Reads at most n bytes at offset: the count, 0 at the end, -1 on an error. */
        juce::int64 readAt (juce::int64 offset, void* dest, int n) const
        {
            OVERLAPPED at {};
            at.Offset = (DWORD) (offset & 0xffffffff);
            at.OffsetHigh = (DWORD) (offset >> 32);
            DWORD got = 0;
            if (! ReadFile (handle, dest, (DWORD) n, &got, &at))
                return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
            return (juce::int64) got;
        }
    };

    /** Opens for reading without following the path into a device. The size is
        the one of the opened handle, not of whatever the path names later. */
    bool openRegular (const juce::File& file, juce::int64 maxBytes, NativeHandle& h, juce::int64& size)
    {
        if (file == juce::File() || maxBytes < 0 || isDeviceName (file))
            return false;

        h.handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (! h.isOpen() || GetFileType (h.handle) != FILE_TYPE_DISK)
            return false;

        BY_HANDLE_FILE_INFORMATION info {};
        LARGE_INTEGER length {};
        if (! GetFileInformationByHandle (h.handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
            || ! GetFileSizeEx (h.handle, &length) || length.QuadPart > maxBytes)
            return false;

        size = (juce::int64) length.QuadPart;
        return true;
    }
   #else
    /** A descriptor closed on every way out. */
    struct NativeHandle
    {
        int fd = -1;

        NativeHandle() = default;
        NativeHandle (const NativeHandle&) = delete;
        NativeHandle& operator= (const NativeHandle&) = delete;
        ~NativeHandle() { if (isOpen()) ::close (fd); }

        bool isOpen() const noexcept { return fd >= 0; }

        /** Reads at most n bytes at offset: the count, 0 at the end, -1 on an error. */
        juce::int64 readAt (juce::int64 offset, void* dest, int n) const
        {
            for (;;)
            {
                const auto got = ::pread (fd, dest, (size_t) n, (off_t) offset);
                if (got >= 0 || errno != EINTR)
                    return (juce::int64) got;
            }
        }
    };

    /** The path is looked at before it is opened, so a device is never opened at
        all (opening one can have effects of its own); the opened descriptor is
        looked at again, since the path may have changed in between. O_NONBLOCK
        makes the open of a FIFO return at once instead of waiting for a writer. */
    bool openRegular (const juce::File& file, juce::int64 maxBytes, NativeHandle& h, juce::int64& size)
    {
        if (file == juce::File() || maxBytes < 0 || getFileKind (file) != FileKind::regularFile)
            return false;

        h.fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat info {};
        if (! h.isOpen() || ::fstat (h.fd, &info) != 0 || ! S_ISREG (info.st_mode) || (juce::int64) info.st_size > maxBytes)
            return false;

        size = (juce::int64) info.st_size;
        return true;
    }
   #endif

    /** A stream over an opened regular file, bounded by the length it had when opened. */
    class RegularFileStream final : public juce::InputStream
    {
    public:
        RegularFileStream (std::unique_ptr<NativeHandle> h, juce::int64 size)
            : handle (std::move (h)), length (size) {}

        juce::int64 getTotalLength() override { return length; }
        bool isExhausted() override           { return position >= length; }
        juce::int64 getPosition() override    { return position; }

        bool setPosition (juce::int64 newPosition) override
        {
            position = juce::jlimit ((juce::int64) 0, length, newPosition);
            return true;
        }

        int read (void* destBuffer, int maxBytesToRead) override
        {
            const auto wanted = (int) juce::jmin ((juce::int64) juce::jmax (0, maxBytesToRead), length - position);
            if (wanted <= 0 || destBuffer == nullptr)
                return 0;

            const auto got = handle->readAt (position, destBuffer, wanted);
            if (got <= 0)
                return 0;
            position += got;
            return (int) got;
        }

    private:
        std::unique_ptr<NativeHandle> handle;
        const juce::int64 length;
        juce::int64 position = 0;
    };
} // namespace

//==============================================================================
FileKind getFileKind (const juce::File& file)
{
    if (file == juce::File())
        return FileKind::missing;

   #if JUCE_WINDOWS
    if (isDeviceName (file))
        return FileKind::other;

    // No access asked: enough to tell a disk file from a pipe or device. The
    // backup flag lets the call open folders too.
    NativeHandle h;
    h.handle = CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (! h.isOpen())
        return FileKind::missing;
    if (GetFileType (h.handle) != FILE_TYPE_DISK)
        return FileKind::other;

    BY_HANDLE_FILE_INFORMATION info {};
    if (! GetFileInformationByHandle (h.handle, &info))
        return FileKind::missing;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::folder : FileKind::regularFile;
   #else
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return FileKind::missing;
    if (S_ISREG (info.st_mode))
        return FileKind::regularFile;
    return S_ISDIR (info.st_mode) ? FileKind::folder : FileKind::other;
   #endif
}

bool isRegularFile (const juce::File& file)
{
    return getFileKind (file) == FileKind::regularFile;
}

bool readFileBytes (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& result)
{
    result.reset();

    NativeHandle h;
    juce::int64 size = 0;
    if (! openRegular (file, maxBytes, h, size))
        return false;

    // Up to one byte past the limit, whatever the size said: a file that grows
    // while it is read is caught, and nothing is ever read without end.
    juce::MemoryBlock bytes ((size_t) size + 1);
    juce::int64 total = 0;
    for (;;)
    {
        if (total >= (juce::int64) bytes.getSize())
            bytes.setSize ((size_t) juce::jmin (maxBytes + 1, total * 2 + 4096));

        const auto room = juce::jmin ((juce::int64) bytes.getSize() - total, (juce::int64) (1 << 20));
        const auto got = h.readAt (total, static_cast<char*> (bytes.getData()) + total, (int) room);
        if (got < 0)
            return false;
        if (got == 0)
            break;

        total += got;
        if (total > maxBytes)
            return false;
    }

    bytes.setSize ((size_t) total);
    result.swapWith (bytes);
    return true;
}

std::unique_ptr<juce::InputStream> openFileForReading (const juce::File& file, juce::int64 maxBytes)
{
    auto h = std::make_unique<NativeHandle>();
    juce::int64 size = 0;
    if (! openRegular (file, maxBytes, *h, size))
        return {};
    return std::make_unique<RegularFileStream> (std::move (h), size);
}

} // namespace kelo
