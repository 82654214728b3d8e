#include "WriteLeftovers.h"
#include "FactoryInstall.h"
#include "kelo/ProductFiles.h"
#include <mutex>
#include <set>

namespace PresetManager::WriteLeftovers
{
namespace
{
    const juce::StringArray presetExtensions { Vandrel2::presetExtension };
    const juce::StringArray pngOnly { ".png" };
    const juce::StringArray imageExtensions { ".png", ".jpg", ".jpeg" };

    /** Destroyed with the module, so a host that unloads it keeps nothing. A
        sweep still ending while a process that never shut JUCE down exits
        touches only the mutex and the count, which need no destruction. */
    struct Sweeps
    {
        std::mutex mutex;
        std::set<juce::String> done;
        int running = 0;
    };

    Sweeps& sweeps()
    {
        static Sweeps s;
        return s;
    }

    /** One library's removal; JUCE deletes it at shutdown, which stops it first. */
    class Sweeper final : private juce::Thread, private juce::DeletedAtShutdown
    {
    public:
        Sweeper (PresetLibrary lib, std::function<juce::Array<juce::File>()> beside)
            : juce::Thread ("write leftovers"), library (std::move (lib)), besideFiles (std::move (beside))
        {
            // Not JUCE's background priority: on Linux that is SCHED_IDLE, which a
            // machine with every core busy starves for minutes, and a host that
            // unloads the module meanwhile waits for it.
            startThread (juce::Thread::Priority::low);
        }

        ~Sweeper() override
        {
            // No bound that would kill it: it looks for the stop at every folder.
            signalThreadShouldExit();
            waitForThreadToExit (-1);
        }

    private:
        void run() override
        {
            if (besideFiles != nullptr && ! threadShouldExit())
                InstallLeftovers::remove (besideFiles());
            for (const auto& f : getFolders (library))
            {
                if (threadShouldExit())
                    break;
                InstallLeftovers::removeInFolders ({ f });
            }
            const std::lock_guard<std::mutex> lock (sweeps().mutex);
            --sweeps().running;
        }

        const PresetLibrary library;
        const std::function<juce::Array<juce::File>()> besideFiles;
    };
}

juce::Array<juce::File> getFixedFiles (const PresetLibrary& library)
{
    if (! library.isUsable())
        return {};
    juce::Array<juce::File> files { library.getInitPreset(), library.getImageCounterFile(), FactoryInstall::getRecordFile (library) };
    for (const auto& name : { Vandrel2::settingsFile, Vandrel2::helpTourFlagFile, Vandrel2::migrationMarkerFile, Vandrel2::mpeMarkerFile })
        files.add (library.getSettingsRoot().getChildFile (name));
    return files;
}

juce::Array<InstallLeftovers::Folder> getFolders (const PresetLibrary& library)
{
    juce::Array<InstallLeftovers::Folder> folders;
    if (! library.isUsable())
        return folders;

    for (const auto& pack : library.listPacks())
        folders.add ({ pack, presetExtensions });
    for (const auto& effect : listEntries (library.getPresetsRoot().getChildFile ("subeffect"), true, false))
        folders.add ({ effect, presetExtensions });
    folders.add ({ library.getTagsFolder(), presetExtensions });
    folders.add ({ library.getMarkersFolder(), presetExtensions });
    folders.add ({ library.getThumbnailsFolder(), pngOnly });
    folders.add ({ library.getStockImagesFolder(), pngOnly });
    folders.add ({ library.getCustomImagesFolder(), imageExtensions });
    return folders;
}

int removeInFolders (const PresetLibrary& library, juce::Time now)
{
    return InstallLeftovers::removeInFolders (getFolders (library), now);
}

void removeInFoldersInBackground (const PresetLibrary& library, std::function<juce::Array<juce::File>()> besideFiles)
{
    if (! library.isUsable())
        return;
    auto& s = sweeps();
    const std::lock_guard<std::mutex> lock (s.mutex);
    if (! s.done.insert (library.getSettingsRoot().getFullPathName()).second)
        return;
    ++s.running;
    new Sweeper (library, std::move (besideFiles));
}

bool isRemovingInBackground()
{
    auto& s = sweeps();
    const std::lock_guard<std::mutex> lock (s.mutex);
    return s.running > 0;
}

} // namespace PresetManager::WriteLeftovers
