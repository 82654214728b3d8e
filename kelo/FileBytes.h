#pragma once

#include <JuceHeader.h>
#include <memory>

/** The one way the plug-in reads a file from disk. Whatever lies where a preset,
    a setting or an image is expected (a FIFO that would block the host's scan on
    open, a link to a device that never ends, a folder) is refused before a byte
    is read: only a regular file, after links are followed, is opened, the open
    never waits, and no read goes beyond the caller's limit whatever size the
    file claims. */
namespace kelo
{

/** What a path names once its links are followed. */
enum class FileKind
{
    missing,      // nothing there, or a link that leads nowhere or round in a loop
    regularFile,
    folder,
    other         // FIFO, socket, character or block device
};

/** The kind of the entry at the path, without opening it (any thread but the audio thread). */
FileKind getFileKind (const juce::File& file);

/** True when the path names a regular file, links followed (any thread but the audio thread). */
bool isRegularFile (const juce::File& file);

/** The whole content of a regular file of at most maxBytes, in result. False,
    with result empty, for anything else: a missing file, a folder, a FIFO or
    device (also behind a link), a file that is or grows larger than maxBytes,
    a read error (any thread but the audio thread). */
bool readFileBytes (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& result);

/** A stream over a regular file of at most maxBytes, opened as readFileBytes
    opens it, or null. Its length is the file's size when it was opened: it
    never reads past that, whatever the file does afterwards (any thread but
    the audio thread; the stream itself on one thread at a time). */
std::unique_ptr<juce::InputStream> openFileForReading (const juce::File& file, juce::int64 maxBytes);

} // namespace kelo
