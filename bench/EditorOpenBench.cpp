// editorOpenThroughModule: the editor of the real VST3 module, opened as a
// host opens it (the bare host of the host-loading test: the view asked for,
// attached to an X window, the plug-in's run loop served), under xvfb-run.
// The time runs from the host's request for the view to the first pixels the
// plug-in paints into the window, at the default size (1062 x 683), beside the
// goal of 250 ms:
// - the figure: the first opening after the module is loaded, as a returning
//   user meets it (the library on disk, nothing decoded yet);
// - "reopenMs": the host closes the window and opens it again;
// - "firstRunMs": a new user's very first opening, the first-run install included.
#include "BenchUtil.h"
#include "Vst3Module.h"

#if JUCE_LINUX && defined (VANDREL_BENCH_VST3_MODULE)

#include "host/BareVst3Host.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>

namespace editor_open_bench
{
namespace
{
using Clock = std::chrono::steady_clock;
constexpr double goalMs = 250.0;

/** Whether the window shows anything but the black it was made with: JUCE's
    window has no background of its own, so the first pixels are its paint's.
    Two rows suffice, as the first paint covers the whole window. */
bool painted (Display* display, Window window)
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return false;
    for (const auto y : { attributes.height / 2, attributes.height / 5 })
        if (auto* row = XGetImage (display, window, 0, y, (unsigned) attributes.width, 1, AllPlanes, ZPixmap))
        {
            bool any = false;
            for (int x = 0; x < attributes.width && ! any; ++x)
                any = (XGetPixel (row, x, 0) & 0xffffffu) != 0;
            XDestroyImage (row);
            if (any)
                return true;
        }
    return false;
}

/** Milliseconds from the request for the view to its first pixels; negative when it never painted. */
double openEditor (host_test::BareVst3Host& host, Display* display)
{
    const auto start = Clock::now();
    if (! host.openEditor (display))
        return -1.0;
    const auto window = (Window) host.getEditorWindow();
    while (Clock::now() - start < std::chrono::seconds (10))
    {
        host.runEventLoop (1);
        if (painted (display, window))
            return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }
    return -1.0;
}

const juce::File bundle() { return juce::File (VANDREL_BENCH_VST3_BUNDLE); }

void editorOpenThroughModule (benchmark::State& state)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return state.SkipWithError ("no display: run under xvfb-run");
    // As a DAW does: without a window manager (xvfb) some atoms JUCE asks about
    // do not exist, which Xlib's own handler answers by ending the process.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    const bench::ScopedModuleDataFolder data;
    // A new user: the first-run install writes the library, then the editor shows.
    {
        host_test::BareVst3Host host (bundle());
        if (host.getError().isNotEmpty())
            return state.SkipWithError (host.getError().toRawUTF8());
        state.counters["firstRunMs"] = openEditor (host, display);
        host.closeEditor();
    }

    double reopenMs = 0.0;
    for (auto _ : state)
    {
        // The module loaded afresh, as a host loading a session: nothing decoded yet.
        host_test::BareVst3Host host (bundle());
        const auto first = openEditor (host, display);
        host.runEventLoop (300);
        host.closeEditor();
        const auto again = openEditor (host, display);
        host.closeEditor();
        if (first < 0.0 || again < 0.0)
            return state.SkipWithError ("the editor was never painted");
        state.SetIterationTime (first / 1000.0);
        reopenMs += again;
    }
    state.counters["reopenMs"] = reopenMs / (double) state.iterations();
    state.counters["goalMs"] = goalMs;
    XCloseDisplay (display);
}
BENCHMARK (editorOpenThroughModule)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace editor_open_bench

#endif
