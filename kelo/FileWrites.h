#pragma once

#include <JuceHeader.h>
#include <functional>

/** The one way the plug-in writes a file. A write either puts a complete,
    checked new file in the target's place, or leaves whatever stood there as
    it was and says why it failed.

    The content goes to a hidden temporary file beside the target, named as
    JUCE names a hidden temporary file of it ("." + the target's name without
    its extension + "_temp" + up to eight lower-case hex digits, a number when
    that name was taken, then the target's extension), so the leftover of a
    process killed in the middle can be told from anything else and removed.
    Every write of it is checked, it is flushed to the disk and closed with the
    close checked, and it is renamed over the target in one step (on Linux the
    folder is then flushed too). On any failure the temporary file is removed
    and the target is not touched: nothing ever writes into a target in place.
    On Windows the rename is tried again a few times over a short while when
    another program (a virus scanner, a sync client) holds the target open.

    Moves are renames; only a move between two volumes copies, through the same
    kind of write, and removes the source once the copy is in place.

    Any thread but the audio thread; one write of a target at a time within a
    process (two processes writing one target each put a whole file there, and
    the later one stays). */
namespace kelo
{

/** How a write or move ended. */
class WriteResult
{
public:
    /** Where it failed. */
    enum class Step
    {
        none,        // it did not fail
        target,      // no usable path: empty, relative, or its folder missing
        temporary,   // the temporary file could not be made
        write,       // a write failed, or the file came out short
        sync,        // the content could not be flushed to the disk
        close,       // closing the file reported an error
        place,       // the rename into the target's place failed
        exists,      // something stands at the target, where only a free place will do
        source       // the file to copy or move could not be read
    };

    WriteResult() = default;
    static WriteResult failed (Step step, int systemError) noexcept { return { step, systemError }; }

    bool wasOk() const noexcept              { return step == Step::none; }
    explicit operator bool() const noexcept  { return wasOk(); }
    Step getStep() const noexcept            { return step; }
    /** errno, or GetLastError() on Windows; 0 when there is none. */
    int getSystemError() const noexcept      { return systemError; }

    /** A rename that failed only because its two paths lie on different volumes (any thread). */
    bool crossedVolumes() const noexcept;

    /** A few words for the user on why it failed ("the disk is full"); empty after a success (any thread). */
    juce::String describe() const;

private:
    WriteResult (Step s, int e) noexcept : step (s), systemError (e) {}

    Step step = Step::none;
    int systemError = 0;
};

/** Where a write or move may land. */
enum class Placement
{
    replace,            // over whatever file stands at the target
    onlyWhereNothingIs  // nowhere but a free place: a file that appears meanwhile is never replaced
};

//==============================================================================
/** Replaces the target with what fill writes to the stream it is given; fill
    returns false to give up, and the target then stays as it was. The stream
    buffers 16384 bytes; a failed write makes its later writes fail too (any
    thread but the audio thread). */
WriteResult writeFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& fill,
                       Placement placement = Placement::replace);

/** Replaces the target with these bytes (any thread but the audio thread). */
WriteResult replaceFileWithData (const juce::File& target, const void* data, size_t size,
                                 Placement placement = Placement::replace);

/** Replaces the target with the text as UTF-8 without a byte-order mark, every
    line feed written as lineFeed ("\r\n" or "\n"): the bytes juce::File::replaceWithText
    writes (any thread but the audio thread). */
WriteResult replaceFileWithText (const juce::File& target, const juce::String& text, const char* lineFeed = "\r\n",
                                 Placement placement = Placement::replace);

/** Replaces the target with the XML document in the given format: the bytes
    juce::XmlElement::writeTo (File) writes (any thread but the audio thread). */
WriteResult replaceFileWithXml (const juce::File& target, const juce::XmlElement& xml,
                                const juce::XmlElement::TextFormat& format = {});

/** Replaces the target with a copy of a regular file of at most maxBytes, read
    as FileBytes reads (any thread but the audio thread). */
WriteResult replaceFileWithCopy (const juce::File& target, const juce::File& source, juce::int64 maxBytes,
                                 Placement placement = Placement::replace);

//==============================================================================
/** Renames a file or folder: one rename, nothing copied. A folder only ever
    moves to a free place; a change of case alone is a rename too (any thread
    but the audio thread). */
WriteResult renameEntry (const juce::File& from, const juce::File& to, Placement placement);

/** Moves a regular file: a rename, or between volumes a copy (of at most
    maxBytes) through writeFile, after which the source is removed (any thread
    but the audio thread). */
WriteResult moveFile (const juce::File& from, const juce::File& to, juce::int64 maxBytes, Placement placement);

/** Makes a folder and the folders on its way, as File::createDirectory does,
    also while another thread or process makes some of them at the same moment
    (any thread but the audio thread). */
juce::Result makeFolder (const juce::File& folder);

} // namespace kelo
