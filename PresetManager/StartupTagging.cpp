#include "StartupTagging.h"
#include "kelo/Platform.h"
#include <mutex>
#include <set>

namespace PresetManager
{
namespace
{
    /** The passes the process runs, and the libraries it walked whole, each
        known by its presets root: its path and which folder that is now (a
        root removed and made anew is a library to walk again). */
    struct Passes
    {
        std::mutex lock;
        std::map<juce::String, std::weak_ptr<StartupTagging>> running; // message thread only
        std::set<juce::String> walked;
    };

    Passes& passes()
    {
        static Passes p;
        return p;
    }

    juce::String identityOf (const juce::File& root)
    {
        const auto id = kelo::platform::getFolderIdentity (root);
        return id.isEmpty() ? juce::String() : root.getFullPathName() + "\n" + id;
    }
}

std::shared_ptr<StartupTagging> StartupTagging::forLibrary (const PresetLibrary& library)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    auto& weak = passes().running[library.getPresetsRoot().getFullPathName()];
    if (auto existing = weak.lock())
        return existing;
    std::shared_ptr<StartupTagging> made (new StartupTagging (library, true));
    weak = made;
    return made;
}

StartupTagging::StartupTagging (PresetLibrary lib) : StartupTagging (std::move (lib), false) {}

StartupTagging::StartupTagging (PresetLibrary lib, bool once)
    : juce::Thread ("preset tagging"), library (std::move (lib)), oncePerProcess (once)
{
    startThread (juce::Thread::Priority::low);
}

StartupTagging::~StartupTagging()
{
    // No bound that would kill it: a killed thread takes the host with it.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void StartupTagging::run()
{
    // Which folder the root is, asked here: on a slow disk even that one look
    // is no work for the message thread.
    const auto identity = oncePerProcess ? identityOf (library.getPresetsRoot()) : juce::String();
    {
        const std::lock_guard<std::mutex> held (passes().lock);
        if (identity.isNotEmpty() && passes().walked.count (identity) != 0)
            return;
    }

    library.runStartupTagging ([this] { return threadShouldExit(); });

    if (! threadShouldExit() && identity.isNotEmpty())
    {
        const std::lock_guard<std::mutex> held (passes().lock);
        passes().walked.insert (identity);
    }
}
} // namespace PresetManager
