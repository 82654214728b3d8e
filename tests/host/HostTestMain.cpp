// Entry point of the host-loading test. This thread becomes the host's message
// thread, and the data folder points into a fresh temporary folder before any
// module is loaded, so the plug-in never writes into the user's folders.
#include "HostTestSupport.h"
#include "PinnedSession.h"
#include "support/Eventually.h"
#include <cstdlib>

#if JUCE_LINUX
 #include <csignal>
 #include <execinfo.h>
 #include <fstream>
 #include <unistd.h>

namespace
{
/** A write to a closed pipe or socket ends the process without a word: first
    say which thread's code made it (SIGPIPE goes to the writing thread), then
    end the process as the signal would have. */
void reportBrokenPipe (int)
{
    constexpr char text[] = "SIGPIPE: a write to a closed pipe or socket, from:\n";
    [[maybe_unused]] const auto written = write (STDERR_FILENO, text, sizeof (text) - 1);
    void* frames[64];
    backtrace_symbols_fd (frames, backtrace (frames, 64), STDERR_FILENO);
    signal (SIGPIPE, SIG_DFL);
    raise (SIGPIPE);
}

/** The host's own JUCE timer thread goes by another name, so that "JUCE Timer" names
    the loaded modules' only (host_test::noTimerRuns). Made by a first timer. */
void renameTheHostsTimerThread()
{
    struct Once : juce::Timer
    {
        void timerCallback() override { stopTimer(); }
    } once;
    once.startTimer (1);
    testwait::pumpUntil ([]
    {
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trim() == "JUCE Timer")
            {
                std::ofstream (task.getChildFile ("comm").getFullPathName().toStdString()) << "host timer";
                return true;
            }
        return false;
    });
}
} // namespace
#endif

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

   #if JUCE_LINUX
    // The first backtrace loads the unwinder; a signal handler must not be the one to do it.
    void* frame[1];
    backtrace (frame, 1);
    signal (SIGPIPE, reportBrokenPipe);
   #endif

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg.startsWith ("--vst3="))
            host_test::modulePaths().vst3 = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (arg.startsWith ("--vst2="))
            host_test::modulePaths().vst2 = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (arg.startsWith ("--state-blobs="))
            host_test::stateBlobsPerFormat() = juce::jmax (100, arg.fromFirstOccurrenceOf ("=", false, false).getIntValue());
        else if (arg.startsWith ("--thread-seconds="))
            host_test::threadTestSeconds() = juce::jmax (1, arg.fromFirstOccurrenceOf ("=", false, false).getIntValue());
        else if (arg.startsWith ("--fixtures="))
            host_test::PinnedSession::fixtureFolder() = juce::File (arg.fromFirstOccurrenceOf ("=", false, false));
        else if (arg.startsWith ("--write-pinned-session="))
            host_test::PinnedSession::writeFolder() = juce::File (arg.fromFirstOccurrenceOf ("=", false, false));
        else if (arg.startsWith ("--round-trip-states="))
            host_test::roundTripStates() = juce::jmax (1, arg.fromFirstOccurrenceOf ("=", false, false).getIntValue());
        else if (arg.startsWith ("--window-manager="))
            host_test::windowManagerExpected() = arg.fromFirstOccurrenceOf ("=", false, false) == "on";
        else if (arg.startsWith ("--renders="))
            host_test::rendersFolder() = juce::File (arg.fromFirstOccurrenceOf ("=", false, false));
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
   #if JUCE_LINUX
    renameTheHostsTimerThread();
   #endif

    auto& scratch = host_test::scratchFolder();
    scratch = juce::File::createTempFile ("vandrel-host-test");
    scratch.getChildFile ("data").createDirectory();
   #if ! JUCE_WINDOWS
    // The Linux modules keep presets and settings below $XDG_DATA_HOME.
    setenv ("XDG_DATA_HOME", scratch.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
   #endif

    const auto result = RUN_ALL_TESTS();
    scratch.deleteRecursively();
    return result;
}
