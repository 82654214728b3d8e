// The real VST3 module on a slow disk, as a host loads it (the host tests'
// bare host, its window in an X window, the host's GUI thread serving the
// plug-in's run loop, clicks through xdotool): every file-status call under
// the module's data folder waits 20 ms, as a network share or a synced cloud
// folder answers (the file shim, preloaded into this program, which starts
// itself again with it when it was not), beside the same with no delay. The
// factory library alone, in the benchmark's own data folder, installed by a
// run of this program of its own first: the measured process is a host
// session whose first editor opens on a library it has not walked. Run under
// xvfb-run.
//
// Counters, each beside its goal where there is one (a goal's name ends in Goal):
//   createHoldMs    the host's calls that make the first instance of the
//                   process and activate it; createGuiCalls the file-status
//                   calls the GUI thread made in them
//   editorHoldMs    the host's calls that create and attach the editor, the
//                   longer one, and the longest event-loop call of the second
//                   after it; editorGuiCalls the file-status calls the GUI
//                   thread made in that time
//   browserHoldMs   the longest event-loop call from the click on the preset
//                   bar's name until the preset list is listed
//   listedMs        from that click to the last change of the preset list's pixels
//   idleHoldMs      the longest event-loop call while the open browser sits for
//                   three seconds; idleBusy% the share of that time spent in calls
//   idleGuiCalls    file-status calls the GUI thread made meanwhile
//   audioCalls      file-status calls the audio thread made, all through
//   listGuiCalls    file-status calls the GUI thread made from that click on
//   clickHoldMs     the longest event-loop call after a click on a preset row;
//                   nextHoldMs after the bar's next button, randomHoldMs after
//                   the browser's random pick, packHoldMs after a pack tile
//   stepGuiCalls    file-status calls the GUI thread made for those four
//   closeHoldMs     the host's call that removes the editor
//   callsPerPreset  file-status calls on ".kelo" paths (presets and their tag
//                   files) per preset from the editor's opening (which starts
//                   the listing) until the browser is listed; the few other
//                   ".kelo" files (INIT, the start-up and help markers) add a
//                   fixed handful
//   taggingWalks    the start-up tagging walks of the process, with two
//                   editors open at once and one opened again (a folder only a
//                   walk of the whole library opens is watched with inotify)
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BareVst3Host.h"
#include "Vst3Module.h"
#include "WindowPixels.h"
#include "support/ProcessProbes.h"
#include "FileShim.h"

#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace slow_disk_bench
{
/** Set for the run that only installs: it opens an editor once and ends. */
constexpr const char* installRunVariable = "VANDREL_SLOW_DISK_BENCH_INSTALL";

int runInstall()
{
    auto* display = bench::openDisplay();
    if (display == nullptr)
        return 1;
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    int result = 1;
    {
        host_test::BareVst3Host installer ((juce::File (VANDREL_BENCH_VST3_BUNDLE)));
        if (installer.getError().isEmpty() && installer.openEditor (display))
        {
            installer.runEventLoop (1000);
            installer.closeEditor();
            result = 0;
        }
    }
    XCloseDisplay (display);
    return result;
}

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** The shim's calls, found in this process (it was preloaded). */
struct Shim
{
    decltype (&vandrel_file_shim_configure) configure = nullptr;
    decltype (&vandrel_file_shim_calls) calls = nullptr;
    decltype (&vandrel_file_shim_thread_calls) threadCalls = nullptr;
    decltype (&vandrel_file_shim_reset_counts) reset = nullptr;
    decltype (&vandrel_file_shim_reset_thread_counts) resetThread = nullptr;
    decltype (&vandrel_file_shim_count_ending) countEnding = nullptr;

    Shim()
    {
        configure = (decltype (configure)) dlsym (RTLD_DEFAULT, "vandrel_file_shim_configure");
        calls = (decltype (calls)) dlsym (RTLD_DEFAULT, "vandrel_file_shim_calls");
        threadCalls = (decltype (threadCalls)) dlsym (RTLD_DEFAULT, "vandrel_file_shim_thread_calls");
        reset = (decltype (reset)) dlsym (RTLD_DEFAULT, "vandrel_file_shim_reset_counts");
        resetThread = (decltype (resetThread)) dlsym (RTLD_DEFAULT, "vandrel_file_shim_reset_thread_counts");
        countEnding = (decltype (countEnding)) dlsym (RTLD_DEFAULT, "vandrel_file_shim_count_ending");
    }

    bool isLoaded() const { return configure != nullptr && calls != nullptr && threadCalls != nullptr && countEnding != nullptr; }
};

const Shim& shim()
{
    static const Shim s;
    return s;
}

//==============================================================================
// In the editor's design pixels (1586 x 1020): the bar sits at (595, 9) moved by
// (-72, +5), the browser at (0, 51) moved by -72 and 1.01 times as tall.
constexpr float designWidth = 1586.0f;
const juce::Point<float> barName { 645.0f, 26.0f };
const juce::Point<float> nextButton { 1015.0f, 30.0f };
// The browser's random button and its second pack tile.
const juce::Point<float> randomButton { 1113.0f, 97.0f };
const juce::Point<float> secondPack { 455.0f, 398.0f };
const juce::Rectangle<float> presetListRegion { 576.0f, 128.0f, 622.0f, 790.0f };

/** The middle of the preset list's row (0 is INIT, 1 the first pack's row). */
juce::Point<float> presetRow (int row)
{
    return { 576.0f + 200.0f, 51.0f + (76.0f + 37.0f * ((float) row + 0.5f)) * 1.01f };
}

/** The host's event loop until the preset list's pixels first changed and then
    did not for a while; the time of their last change from the start. */
double untilSettled (host_test::BareVst3Host& host, Display* display, Window window, float scale)
{
    const auto start = Clock::now();
    auto last = bench::grabRegion (display, window, presetListRegion, scale);
    double changedMs = -1.0;
    while (millisecondsSince (start) < 60000.0 && (changedMs < 0.0 || millisecondsSince (start) - changedMs < 2500.0))
    {
        host.runEventLoop (10);
        auto now = bench::grabRegion (display, window, presetListRegion, scale);
        if (now != last)
            changedMs = millisecondsSince (start), last = std::move (now);
    }
    return changedMs;
}

/** Counts the openings of one folder: a folder inside a pack, which no listing
    of the browser reads (it lists packs one level deep) and a walk of the
    whole library opens once. */
class FolderOpenings
{
public:
    explicit FolderOpenings (const juce::File& folder)
    {
        fd = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0)
            // Closes too: inotify merges an event into an unread one just like it.
            inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(), IN_OPEN | IN_CLOSE_NOWRITE);
    }
    ~FolderOpenings() { if (fd >= 0) close (fd); }

    int count()
    {
        alignas (inotify_event) char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = read (fd, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n; p += sizeof (inotify_event) + reinterpret_cast<inotify_event*> (p)->len)
                if ((reinterpret_cast<inotify_event*> (p)->mask & IN_OPEN) != 0 && reinterpret_cast<inotify_event*> (p)->len == 0)
                    ++openings;
        return openings;
    }

private:
    int fd = -1, openings = 0;
};

/** Blocks through the component on a thread of its own for as long as it lives,
    counting the file calls that thread makes. */
class AudioThread
{
public:
    explicit AudioThread (host_test::BareVst3Host& h) : host (h)
    {
        thread = std::thread ([this]
        {
            shim().resetThread();
            while (! stop.load())
            {
                host.process ({}, true, [] (const host_test::BareChange&) {});
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
            calls = shim().threadCalls ("status");
        });
    }

    long finish()
    {
        stop = true;
        thread.join();
        return calls;
    }

private:
    host_test::BareVst3Host& host;
    std::atomic<bool> stop { false };
    std::thread thread;
    long calls = 0;
};

/** This program again, as the installing run (runInstall), in the same data folder. */
bool installInAnotherProcess()
{
    juce::ChildProcess child;
    const auto self = juce::File ("/proc/self/exe").getLinkedTarget().getFullPathName();
    setenv (installRunVariable, "1", 1);
    const auto started = child.start (juce::StringArray { self }, 0);
    unsetenv (installRunVariable);
    return started && child.waitForProcessToFinish (120000) && child.getExitCode() == 0;
}

double timedMs (const std::function<void()>& call)
{
    const auto start = Clock::now();
    call();
    return millisecondsSince (start);
}

//==============================================================================
void slowDisk (benchmark::State& state)
{
    const auto delayMs = (double) state.range (0);
    if (! shim().isLoaded())
        return state.SkipWithError ("the file shim is not loaded");
    auto* display = bench::openDisplay();
    if (display == nullptr)
        return state.SkipWithError ("no X display: run under xvfb-run");
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    const juce::File bundle (VANDREL_BENCH_VST3_BUNDLE);

    for (auto _ : state)
    {
        const bench::ScopedModuleDataFolder data;
        const juce::File dataFolder (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}));
        const auto presets = dataFolder.getChildFile ("KELO Audio/presets/Vandrel 2");

        // The first run installs the factory library and the first editor the rest,
        // at full speed, in a process of its own: this one is a host session that
        // has not walked the library yet.
        if (! installInAnotherProcess())
            return state.SkipWithError ("the installing run failed");
        // A returning user: the help tour was seen, so nothing covers the bar.
        dataFolder.getChildFile ("KELO Audio/settings/Vandrel 2/quick.kelo").replaceWithText ("1");
        const auto walked = presets.getChildFile ("1 - Essentials/walked");
        walked.createDirectory();
        const int presetCount = presets.findChildFiles (juce::File::findFiles, true, "*.kelo").size();

        shim().configure (dataFolder.getFullPathName().toRawUTF8(), nullptr, delayMs);
        shim().countEnding (".kelo");
        shim().reset();
        FolderOpenings walks (walked);

        {
            // The process's first instance: the module loaded, the processor made.
            shim().resetThread();
            std::unique_ptr<host_test::BareVst3Host> made;
            bool activated = false;
            state.counters["createHoldMs"] = timedMs ([&]
            {
                made = std::make_unique<host_test::BareVst3Host> (bundle);
                activated = made->getError().isEmpty() && made->activate (48000.0, 512);
            });
            state.counters["createGuiCalls"] = (double) shim().threadCalls ("status");
            if (! activated)
                return state.SkipWithError ("the module did not load");
            auto& host = *made;
            AudioThread audio (host);

            // Editor creation: the host's call, then the first second of its event loop.
            host.takeLongestEventLoopCall();
            const auto keloCallsBefore = shim().calls ("ending");
            shim().resetThread();
            const auto opening = timedMs ([&] { host.openEditor (display); });
            host.runEventLoop (1000);
            state.counters["editorHoldMs"] = std::max (opening, host.takeLongestEventLoopCall());
            state.counters["editorGuiCalls"] = (double) shim().threadCalls ("status");

            const auto window = (Window) host.getEditorWindow();
            const auto scale = (float) host.getEditorSize().getWidth() / designWidth;
            shim().resetThread();
            probes::clickAt (window, (barName * scale).roundToInt());
            state.counters["listedMs"] = untilSettled (host, display, window, scale);
            state.counters["browserHoldMs"] = host.takeLongestEventLoopCall();
            state.counters["callsPerPreset"] = (double) (shim().calls ("ending") - keloCallsBefore) / juce::jmax (1, presetCount);
            state.counters["listGuiCalls"] = (double) shim().threadCalls ("status");
            // The open browser, left alone.
            shim().resetThread();
            host.takeEventLoopBusyMs();
            host.runEventLoop (3000);
            state.counters["idleBusy%"] = host.takeEventLoopBusyMs() / 30.0;
            state.counters["idleHoldMs"] = host.takeLongestEventLoopCall();
            state.counters["idleGuiCalls"] = (double) shim().threadCalls ("status");

            // A preset row, the bar's next button, the random pick, a pack tile.
            shim().resetThread();
            const std::pair<const char*, juce::Point<float>> clicks[] = {
                { "clickHoldMs", presetRow (3) }, { "nextHoldMs", nextButton }, { "randomHoldMs", randomButton }, { "packHoldMs", secondPack }
            };
            for (const auto& [counter, where] : clicks)
            {
                probes::clickAt (window, (where * scale).roundToInt());
                host.runEventLoop (1500);
                state.counters[counter] = host.takeLongestEventLoopCall();
            }
            state.counters["stepGuiCalls"] = (double) shim().threadCalls ("status");

            state.counters["closeHoldMs"] = timedMs ([&] { host.closeEditor(); });
            state.counters["audioCalls"] = (double) audio.finish();

            // Two editors at once, then one opened again: one walk for the process.
            host_test::BareVst3Host second (bundle);
            host.openEditor (display);
            second.openEditor (display);
            host.runEventLoop (1000);
            second.runEventLoop (1000);
            second.closeEditor();
            host.closeEditor();
            host.openEditor (display);
            host.runEventLoop (1000);
            host.closeEditor();
        }
        state.counters["taggingWalks"] = walks.count();
        shim().configure (nullptr, nullptr, 0.0);
    }

    XSetErrorHandler (previousHandler);
    XCloseDisplay (display);

    state.counters["holdGoalMs"] = 250.0;
    state.counters["listedGoalMs"] = 5000.0;
    state.counters["idleGuiCallsGoal"] = 0.0;
    state.counters["audioCallsGoal"] = 0.0;
    state.counters["callsPerPresetGoal"] = 1.0;
    state.counters["taggingWalksGoal"] = 1.0;
}
BENCHMARK (slowDisk)->Arg (0)->Arg (20)->ArgName ("delayMs")->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace slow_disk_bench

int main (int argc, char** argv)
{
    // The shim must be there before the module is: started again with it preloaded.
    if (! slow_disk_bench::shim().isLoaded() && std::getenv ("VANDREL_SLOW_DISK_BENCH_STARTED") == nullptr)
    {
        setenv ("VANDREL_SLOW_DISK_BENCH_STARTED", "1", 1);
        const auto* old = std::getenv ("LD_PRELOAD");
        const auto preload = juce::String (VANDREL_FILE_SHIM) + (old != nullptr ? ":" + juce::String (old) : juce::String());
        setenv ("LD_PRELOAD", preload.toRawUTF8(), 1);
        execv ("/proc/self/exe", argv);
        std::perror ("execv");
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    if (std::getenv (slow_disk_bench::installRunVariable) != nullptr)
        return slow_disk_bench::runInstall();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
