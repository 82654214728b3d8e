#pragma once

#include "PresetLibrary.h"

namespace PresetManager
{

/** The start-up tagging pass (PresetLibrary::runStartupTagging) on a thread of
    its own: it walks the whole library and writes the tag files a new library
    lacks, thousands of them for a large one, while the editor opens and runs.
    A tag written meanwhile (a colour the user picks, a save) is never replaced. */
class StartupTagging : private juce::Thread
{
public:
    /** Starts the pass over this library (message thread). */
    explicit StartupTagging (PresetLibrary library);
    /** Stops the pass at its next file and waits for it (message thread). */
    ~StartupTagging() override;

    /** True once the pass has walked the whole library or stopped (any thread). */
    bool isFinished() const noexcept { return ! isThreadRunning(); }

private:
    void run() override;

    const PresetLibrary library;
};

} // namespace PresetManager
