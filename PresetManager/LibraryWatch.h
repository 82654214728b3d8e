#pragma once

#include "LibraryListing.h"

namespace PresetManager
{
/** Notices what changes on disk under the browser's listing: another instance
    or the user's file manager adding, renaming or removing a pack or a preset,
    tagging one, giving a pack a picture. On Linux an inotify watch on the
    presets root, each listed pack and the settings folders a listing reads, in
    which the waiting thread sleeps until the kernel reports a change; elsewhere
    the same folders' modification stamps are compared once a second. Either
    way on the catalogue's worker, never on the message thread.

    Threads: one worker calls everything but wake(). */
class LibraryWatch
{
public:
    /** (the worker) */
    explicit LibraryWatch (const PresetLibrary& library);
    /** (the worker) */
    ~LibraryWatch();

    /** Watches these packs besides the library's fixed folders, and no other
        packs; a fixed folder that was missing is tried again. Gives the packs
        it did not watch before: what changed in them before now went unseen
        (the worker). */
    juce::Array<juce::File> follow (const juce::Array<juce::File>& packs);

    /** Waits until something changed, wake() was called, or timeoutMs passed
        (-1 for no bound), and says what changed meanwhile. A burst of changes
        (an import, a pack renamed with its tags) is taken whole (the worker). */
    LibraryListing::Changes wait (int timeoutMs);

    /** Ends a wait at once (any thread). */
    void wake();

    /** How often the stamps are compared where there is no inotify. */
    static constexpr int pollMs = 1000;

private:
    struct Native;
    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE (LibraryWatch)
};
} // namespace PresetManager
