// The editor's cost on the message thread, measured on a real window (run
// under xvfb-run, or any X display):
// - editorFirstPaint: from createEditor to the end of the first paint of the
//   window (the time), and the construction alone ("constructMs"), once the
//   pictures are decoded; the process's first opening, which decodes them, in
//   "coldFirstPaintMs" and "coldConstructMs";
// - editorIdleCost: the message thread's CPU time while an open editor sits
//   idle for five seconds, as percent of one core ("core%"), beside the same
//   with no editor open ("baselineCore%"): the processor's own timers.
#include "BenchUtil.h"
#include "Source/PluginEditor.h"
#include "Source/PluginProcessor.h"
#include <chrono>
#include <ctime>
#include <dlfcn.h>
#include <thread>

// JUCE's own blocking step of its message loop, as a host's loop runs it.
// runDispatchLoopUntil polls every millisecond instead, which costs a few
// percent of a core by itself and would hide what is measured here.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace editor_bench
{

namespace
{
using Clock = std::chrono::steady_clock;

double milliseconds (Clock::duration d) { return std::chrono::duration<double, std::milli> (d).count(); }

/** The host's window: notes when the editor inside it has been painted once. */
struct HostWindow : juce::Component
{
    void paintOverChildren (juce::Graphics&) override
    {
        if (! painted)
            paintedAt = Clock::now();
        painted = true;
    }

    bool painted = false;
    Clock::time_point paintedAt;
};

/** A display to open windows on. X errors are ignored from then on, as a DAW's
    handler does: JUCE installs its own only in stand-alone applications, and
    without a window manager (xvfb) some atoms it looks up do not exist, which
    Xlib's default handler answers by ending the process. */
bool haveDisplay()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return false;

    // JUCE loads Xlib itself; this finds the same loaded library.
    using Handler = int (*) (void*, void*);
    if (auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
        if (auto* setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (xlib, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
    return true;
}

/** The editor in a host window on the desktop. */
struct OpenEditor
{
    explicit OpenEditor (Vandrel& processor)
    {
        const auto start = Clock::now();
        editor.reset (processor.createEditor());
        constructed = Clock::now() - start;

        window.setSize (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (0);
        window.setVisible (true);
        while (! window.painted && Clock::now() - start < std::chrono::seconds (5))
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        firstPaint = window.paintedAt - start;
    }

    ~OpenEditor()
    {
        window.removeFromDesktop();
        editor.reset();
    }

    HostWindow window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    Clock::duration constructed {}, firstPaint {};
};

void editorFirstPaint (benchmark::State& state)
{
    if (! haveDisplay())
        return state.SkipWithError ("no display: run under xvfb-run");

    Vandrel processor;
    // The first opening in a process also decodes the pictures (film strips, backgrounds).
    {
        const OpenEditor first (processor);
        state.counters["coldFirstPaintMs"] = milliseconds (first.firstPaint);
        state.counters["coldConstructMs"] = milliseconds (first.constructed);
    }
    double constructMs = 0.0;
    for (auto _ : state)
    {
        const OpenEditor open (processor);
        if (! open.window.painted)
            return state.SkipWithError ("the editor was never painted");
        state.SetIterationTime (std::chrono::duration<double> (open.firstPaint).count());
        constructMs += milliseconds (open.constructed);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    state.counters["constructMs"] = constructMs / (double) state.iterations();
}
BENCHMARK (editorFirstPaint)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

} // namespace

namespace
{
/** The message thread's share of one core while a blocking message loop runs
    for the time given, in percent. An idle processor without an editor runs no
    timer, so a call posted from another thread at the end wakes the loop. */
double messageThreadLoad (double seconds)
{
    const auto cpuStart = threadCpuSeconds();
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (seconds));
    std::thread atTheEnd ([end] { std::this_thread::sleep_until (end); juce::MessageManager::callAsync ([] {}); });
    while (Clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
    atTheEnd.join();
    const auto wall = std::chrono::duration<double> (Clock::now() - start).count();
    return 100.0 * (threadCpuSeconds() - cpuStart) / wall;
}

void editorIdleCost (benchmark::State& state)
{
    if (! haveDisplay())
        return state.SkipWithError ("no display: run under xvfb-run");

    constexpr double seconds = 5.0;
    Vandrel processor;
    processor.prepareToPlay (bench::sampleRate, bench::blockSize);
    // The processor's start-up work settles first.
    messageThreadLoad (1.0);
    for (auto _ : state)
    {
        state.counters["baselineCore%"] = messageThreadLoad (seconds);
        const OpenEditor open (processor);
        // Let the first paints and posted calls settle before measuring.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        const auto cpuStart = threadCpuSeconds();
        state.counters["core%"] = messageThreadLoad (seconds);
        state.SetIterationTime (threadCpuSeconds() - cpuStart);
    }
}
BENCHMARK (editorIdleCost)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace

} // namespace editor_bench
