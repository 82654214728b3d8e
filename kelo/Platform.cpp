#include "Platform.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shlobj.h>
#else
 #include <cerrno>
 #include <semaphore.h>
#endif

namespace kelo::platform
{
namespace
{
    juce::CriticalSection& overrideLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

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

juce::String versionStringFor (juce::AudioProcessor::WrapperType wrapper, int pointerSize)
{
    return (wrapper == juce::AudioProcessor::wrapperType_VST3 && pointerSize == 8) ? "1.2" : "2.2";
}

//==============================================================================
Semaphore::Semaphore()
{
   #if JUCE_WINDOWS
    handle = CreateSemaphoreW (nullptr, 0, 0x7fffffff, nullptr);
   #else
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
