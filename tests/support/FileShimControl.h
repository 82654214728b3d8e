#pragma once

// The file-system shim (tests/shim) as the tests drive it: found in the process
// when ctest preloaded it (LD_PRELOAD), absent otherwise, so a test of a failing
// disk skips itself in a plain run.
#include <JuceHeader.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace fileshim
{
struct Api
{
    int (*configure) (const char*, const char*, double) = nullptr;
    long (*calls) (const char*) = nullptr;
    void (*resetCounts)() = nullptr;
};

/** The preloaded shim's calls, or null when it is not in the process. */
inline const Api* find()
{
   #if JUCE_LINUX
    static const Api api = []
    {
        Api a;
        a.configure = reinterpret_cast<decltype (a.configure)> (dlsym (RTLD_DEFAULT, "vandrel_file_shim_configure"));
        a.calls = reinterpret_cast<decltype (a.calls)> (dlsym (RTLD_DEFAULT, "vandrel_file_shim_calls"));
        a.resetCounts = reinterpret_cast<decltype (a.resetCounts)> (dlsym (RTLD_DEFAULT, "vandrel_file_shim_reset_counts"));
        return a;
    }();
    return api.configure != nullptr && api.calls != nullptr && api.resetCounts != nullptr ? &api : nullptr;
   #else
    return nullptr;
   #endif
}

/** Calls under root fail by the rules (FileShim.h: "write=ENOSPC,rename=EIO")
    while this lives; the counts start from zero. */
class ScopedFaults
{
public:
    ScopedFaults (const juce::File& root, const juce::String& rules, double delayMs = 0.0) : api (find())
    {
        jassert (api != nullptr);
        api->resetCounts();
        configured = api->configure (root.getFullPathName().toRawUTF8(), rules.toRawUTF8(), delayMs) == 0;
    }

    ~ScopedFaults() { api->configure (nullptr, nullptr, 0.0); }

    ScopedFaults (const ScopedFaults&) = delete;
    ScopedFaults& operator= (const ScopedFaults&) = delete;

    /** False when the shim refused the rules. */
    bool isConfigured() const noexcept { return configured; }
    /** Calls the shim made fail so far: a test of a fault proves with it that the fault happened. */
    long failed() const { return api->calls ("failed"); }
    long calls (const char* kind) const { return api->calls (kind); }

private:
    const Api* api;
    bool configured = false;
};

/** The temporary files ("_temp" in the name, hidden or not) anywhere below the folder. */
inline juce::StringArray temporariesBelow (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*_temp*", juce::File::FollowSymlinks::no))
        names.add (f.getRelativePathFrom (folder));
    return names;
}
} // namespace fileshim
