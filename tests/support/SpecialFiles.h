#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

/** What users' disks may hold where the plug-in expects a file: a FIFO (an
    open without a writer would wait for ever), a link to /dev/zero (a read
    without a limit never ends), a folder, links that lead nowhere or round in a
    loop. Each read path must refuse them all at once, without blocking. */
namespace special_files
{

enum class Kind { fifo, linkToFifo, deviceLink, folder, linkLoop, danglingLink };

inline const char* describe (Kind kind)
{
    switch (kind)
    {
        case Kind::fifo:         return "FIFO";
        case Kind::linkToFifo:   return "link to a FIFO";
        case Kind::deviceLink:   return "link to /dev/zero";
        case Kind::folder:       return "folder";
        case Kind::linkLoop:     return "link loop";
        case Kind::danglingLink: return "dangling link";
    }
    return "?";
}

inline const std::vector<Kind>& allKinds()
{
    static const std::vector<Kind> kinds { Kind::fifo, Kind::linkToFifo, Kind::deviceLink, Kind::folder, Kind::linkLoop, Kind::danglingLink };
    return kinds;
}

/** The kinds that exist as something: a pre-check that asks only whether the path exists lets them through. */
inline const std::vector<Kind>& existingKinds()
{
    static const std::vector<Kind> kinds { Kind::fifo, Kind::linkToFifo, Kind::deviceLink, Kind::folder };
    return kinds;
}

/** Puts the kind of entry at the path, replacing whatever was there; its parent folder is created. */
inline void make (Kind kind, const juce::File& at)
{
    at.deleteRecursively (false);
    at.getParentDirectory().createDirectory();
    const auto path = at.getFullPathName();
    const auto fifoBeside = at.getSiblingFile (at.getFileName() + ".fifo");

    bool made = false;
    switch (kind)
    {
        case Kind::fifo:
            made = ::mkfifo (path.toRawUTF8(), 0600) == 0;
            break;
        case Kind::linkToFifo:
            fifoBeside.deleteFile();
            made = ::mkfifo (fifoBeside.getFullPathName().toRawUTF8(), 0600) == 0 && fifoBeside.createSymbolicLink (at, true);
            break;
        case Kind::deviceLink:
            made = juce::File ("/dev/zero").createSymbolicLink (at, true);
            break;
        case Kind::folder:
            made = at.createDirectory().wasOk();
            break;
        case Kind::linkLoop:
            // A link to itself: following it ends in ELOOP.
            made = juce::File::createSymbolicLink (at, path, true);
            break;
        case Kind::danglingLink:
            made = juce::File::createSymbolicLink (at, at.getSiblingFile ("nothing here").getFullPathName(), true);
            break;
    }
    ASSERT_TRUE (made) << describe (kind) << " at " << path;
}

/** Removes what make put at the path, the FIFO beside it included. */
inline void remove (const juce::File& at)
{
    at.deleteRecursively (false);
    at.getSiblingFile (at.getFileName() + ".fifo").deleteFile();
}

} // namespace special_files
