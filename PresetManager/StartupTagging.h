#pragma once

#include "PresetLibrary.h"

namespace PresetManager
{

/** The start-up tagging pass (PresetLibrary::runStartupTagging) on a thread of
    its own: it walks the whole library and writes the tag files a new library
    lacks, thousands of them for a large one, while the editor opens and runs.
    A tag written meanwhile (a colour the user picks, a save) is never replaced.

    Once per process for a library (forLibrary): every instance and editor
    shares the one pass while it runs, and once it has walked the whole library
    it is not walked again in this process. */
class StartupTagging : private juce::Thread
{
public:
    /** The pass over this library, shared by all that hold it: started by the
        first, or nothing once the library was walked whole in this process
        (message thread). */
    static std::shared_ptr<StartupTagging> forLibrary (const PresetLibrary& library);

    /** Starts a pass over this library of its own, walked whatever the process
        walked before (message thread). */
    explicit StartupTagging (PresetLibrary library);
    /** Stops the pass and waits for it to end by itself: it looks for the stop
        before every entry and every file call it makes, so on the slowest disk
        the wait is one tag's write. It is never killed (message thread). */
    ~StartupTagging() override;

    /** True once the pass has walked the whole library or stopped (any thread). */
    bool isFinished() const noexcept { return ! isThreadRunning(); }

private:
    StartupTagging (PresetLibrary library, bool oncePerProcess);
    void run() override;

    const PresetLibrary library;
    const bool oncePerProcess;
};

} // namespace PresetManager
