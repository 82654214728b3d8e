#pragma once

#include <JuceHeader.h>

/** The thin layer between the plug-in and the operating system; everything
    platform-specific lives here. */
namespace kelo::platform
{

/** The machine-wide application-data folder the presets and settings hang below:
    the shell's common application-data folder on Windows; on Linux
    $XDG_DATA_HOME when it is absolute, else ~/.local/share (any thread). */
juce::File getCommonApplicationDataFolder();

/** Redirects the folder above, for tests; an empty File restores the default (message thread). */
void setCommonApplicationDataFolderOverride (const juce::File& folder);

/** Which folder a path names now, as text: the same while that folder stays,
    another once it was removed and made again; empty when it cannot be told
    (any thread but the audio thread). */
juce::String getFolderIdentity (const juce::File& folder);

/** "1.2" for the x86-64 VST3 module, "2.2" for every other module (any thread). */
juce::String versionStringFor (juce::AudioProcessor::WrapperType wrapper, int pointerSize);

/** The system's counting semaphore. Its post takes no lock and allocates nothing, and
    enters the system only to wake a thread that waits, so the audio thread may post;
    JUCE's WaitableEvent locks a mutex. */
class Semaphore
{
public:
    /** A count of 0 (any thread but the audio thread). */
    Semaphore();
    /** No thread may wait on it any more (any thread but the audio thread). */
    ~Semaphore();

    /** Counts one up, waking a thread that waits (any thread). */
    void post() noexcept;
    /** Waits for a count above 0 and takes one (any thread but the audio thread). */
    void wait() noexcept;

private:
    void* handle = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Semaphore)
};

} // namespace kelo::platform
