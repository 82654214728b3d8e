// The editor and the preset browser of the real VST3 module with large
// libraries, opened as a host opens them: the module through its bare
// interfaces (the host tests' BareVst3Host), its window in an X window of the
// host's, the host's GUI thread serving the plug-in's run loop, the browser
// opened by a click on the window (xdotool). Run under xvfb-run. Each library
// is written into the benchmark's own data folder ($XDG_DATA_HOME), never the
// user's; the module installs its factory library there on its first start.
//
//   libraryOpen/factory       the factory library alone: the baseline
//   libraryOpen/bigPictures   100 packs, each with a 4096 x 4096 PNG picture, in
//                             place of the factory packs: their tiles and pack
//                             rows are the ones in view
//   libraryOpen/bigProgressiveJpegs  the same with progressive 4096 x 4096 JPEGs
//                             of a photograph's detail (5.5 MB each), the
//                             slowest pictures to decode
//   libraryOpen/smallPictures the control: the same 100 packs with 256 x 256
//                             progressive JPEGs
//   libraryOpen/bigPicturesOnASlowFolder  bigPictures with every file-status
//                             call under the pictures' folder ("custom") made
//                             20 ms slow by the file shim: run the benchmark
//                             with LD_PRELOAD=.../libvandrel_file_shim.so
//                             (tests/shim), else it is skipped
//   libraryOpen/manyPresets   500 more packs of 40 presets: 20,000 presets
//
// Counters, each beside its goal where there is one:
//   coldEditorMs   the first opening in the process, of a library new to the
//                  plug-in (no tag files yet): attached() to its return
//   editorMs       a later opening, the same
//   browserMs      from the click to the last change of the preset list's pixels
//   tilesMs        from the click to the last change of the pack list's pixels
//                  (the tiles' pictures arriving)
//   scrolledTilesMs  the same after six wheel steps down the pack list
//   openingCallMs  the longest single call into the plug-in by the host's event
//                  loop from the click to the browser's first frame (its lists
//                  filled): how long the opening held the host's GUI thread
//   longestCallMs  the same after that, while the pictures arrive and the pack
//                  list is scrolled
//   scrollCallMs   the longest single call while both lists are scrolled from
//                  top to bottom by the wheel, a step every 40 ms, and the
//                  pictures scrolled past arrive; controlScrollCallMs is the
//                  control library's, undelayedScrollCallMs bigPictures' for
//                  the slow folder
//   closeMs        closing the editor straight after the scroll (the host's
//                  removed() call), while pictures may still be being made
//   tagFiles       the tag files there are at the end (a new library has none:
//                  the start-up pass writes them away from the GUI thread)
//   peakMB         the peak resident memory while the editor and browser opened,
//                  over what was resident before; residentMB what stays;
//                  overEmptyMB the pictures' peak over the factory library's
#include "BenchUtil.h"

#if JUCE_LINUX && defined (VANDREL_BENCH_VST3_BUNDLE)

#include "BareVst3Host.h"
#include "Vst3Module.h"
#include "support/ProcessProbes.h"
#include "support/ProgressiveJpeg.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <dlfcn.h>

namespace library_bench
{

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

double statusMiB (const char* field)
{
    return (double) probes::statusBytes (field) / (1024.0 * 1024.0);
}

/** A region of the plug-in's window, in design pixels (1586 x 1020), read back from the X server. */
struct Region
{
    juce::Rectangle<float> design;

    std::vector<unsigned long> grab (Display* display, Window window, float scale) const
    {
        const auto r = (design * scale).getSmallestIntegerContainer();
        std::vector<unsigned long> pixels;
        if (auto* image = XGetImage (display, window, r.getX(), r.getY(), (unsigned) r.getWidth(), (unsigned) r.getHeight(), AllPlanes, ZPixmap))
        {
            for (int y = 0; y < r.getHeight(); y += 2)
                for (int x = 0; x < r.getWidth(); x += 2)
                    pixels.push_back (XGetPixel (image, x, y));
            XDestroyImage (image);
        }
        return pixels;
    }
};

constexpr float designWidth = 1586.0f;
const juce::Point<float> browserButton { 645.0f, 26.0f };
const Region packListRegion { { 440.0f, 70.0f, 182.0f, 760.0f } };
const Region presetListRegion { { 648.0f, 76.0f, 622.0f, 780.0f } };

//==============================================================================
/** A PNG of 4096 x 4096 that weighs some tens of KB, as the pictures users give their packs. */
juce::MemoryBlock bigPicture()
{
    juce::Image image (juce::Image::RGB, 4096, 4096, false, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF203060), 0.0f, 0.0f, juce::Colour (0xFFE09040), 4096.0f, 4096.0f, false));
        g.fillAll();
        g.setColour (juce::Colours::white);
        g.fillEllipse (1024.0f, 1024.0f, 2048.0f, 2048.0f);
    }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** Pictures for the packs, which then replace the factory packs, so that their
    tiles and pack rows are what the browser shows first. */
enum class Pictures { none, bigPng, bigProgressiveJpeg, smallProgressiveJpeg };

struct Library
{
    int packs = 0, presetsPerPack = 0;
    Pictures pictures = Pictures::none;
    /** Each file-status call under the pictures' folder waits this long (the file shim). */
    double pictureFolderDelayMs = 0.0;
};

/** The preloaded file shim's configure call, or null without the shim. */
auto fileShim()
{
    return reinterpret_cast<int (*) (const char*, const char*, double)> (dlsym (RTLD_DEFAULT, "vandrel_file_shim_configure"));
}

juce::MemoryBlock pictureFor (Pictures pictures)
{
    switch (pictures)
    {
        case Pictures::bigPng:               return bigPicture();
        case Pictures::bigProgressiveJpeg:   return testimages::progressiveJpeg (testimages::detailedPicture (4096, 4096), 90, true);
        case Pictures::smallProgressiveJpeg: return testimages::progressiveJpeg (testimages::detailedPicture (256, 256), 90, true);
        case Pictures::none:                 break;
    }
    return {};
}

/** Writes the packs, their presets and pictures below the data folder's library. */
void writeLibrary (const juce::File& data, const Library& library)
{
    const auto presets = data.getChildFile ("KELO Audio/presets/Vandrel 2");
    const auto withPictures = library.pictures != Pictures::none;
    if (withPictures)
        for (const auto& pack : presets.findChildFiles (juce::File::findDirectories, false))
            if (pack.getFileName() != "subeffect")
                pack.deleteRecursively();
    const auto custom = data.getChildFile ("KELO Audio/settings/Vandrel 2/custom");
    custom.createDirectory();
    const auto picture = pictureFor (library.pictures);
    const auto extension = library.pictures == Pictures::bigPng ? ".png" : ".jpg";
    for (int p = 0; p < library.packs; ++p)
    {
        const auto name = "Pack " + juce::String (p + 1).paddedLeft ('0', 3);
        const auto pack = presets.getChildFile (name);
        pack.createDirectory();
        for (int i = 0; i < library.presetsPerPack; ++i)
            pack.getChildFile ("Preset " + juce::String (i + 1).paddedLeft ('0', 2) + ".kelo").replaceWithText ("<Vandrel2 version=\"2.2\"/>");
        if (withPictures)
            custom.getChildFile (name + extension).replaceWithData (picture.getData(), picture.getSize());
    }
}

/** The figures of the factory library, which the other libraries' goals are relative to. */
struct Baseline
{
    double coldEditorMs = -1.0, editorMs = -1.0, peakMB = -1.0;
    /** The control library's longest call while scrolling, and bigPictures' without a delay. */
    double scrollCallMs = -1.0, undelayedScrollCallMs = -1.0;
};
Baseline& baseline()
{
    static Baseline b;
    return b;
}

/** Runs the event loop until neither region changed for a while; the time of each
    region's last change from the start, in milliseconds. */
struct Settled
{
    double presetsMs = 0.0, packsMs = 0.0;
    /** The longest single call into the plug-in until the first change showed (the
        click that opens the browser and its first frame), and after it. */
    double firstCallMs = 0.0, longestLaterCallMs = 0.0;
};

/** Runs the event loop until neither list's pixels changed for a while. */
Settled untilSettled (host_test::BareVst3Host& host, Display* display, Window window, float scale)
{
    const auto start = Clock::now();
    auto lastPacks = packListRegion.grab (display, window, scale), lastPresets = presetListRegion.grab (display, window, scale);
    Settled settled;
    bool firstChange = true;
    const auto quietFor = 1500.0, atMost = 30000.0;
    while (millisecondsSince (start) < atMost && millisecondsSince (start) - std::max (settled.packsMs, settled.presetsMs) < quietFor)
    {
        host.runEventLoop (5);
        auto packs = packListRegion.grab (display, window, scale), presetRows = presetListRegion.grab (display, window, scale);
        const auto changed = packs != lastPacks || presetRows != lastPresets;
        if (packs != lastPacks)
            settled.packsMs = millisecondsSince (start), lastPacks = std::move (packs);
        if (presetRows != lastPresets)
            settled.presetsMs = millisecondsSince (start), lastPresets = std::move (presetRows);
        if (changed && std::exchange (firstChange, false))
            settled.firstCallMs = host.takeLongestEventLoopCall();
    }
    settled.longestLaterCallMs = host.takeLongestEventLoopCall();
    return settled;
}

/** Wheel steps down a list from its top to its bottom, one every 40 ms, while the
    host's event loop runs, and on until neither list changes: the longest call. */
double scrollThrough (host_test::BareVst3Host& host, Display* display, Window window, float scale, juce::Point<float> where, int steps)
{
    const auto p = (where * scale).roundToInt();
    host.takeLongestEventLoopCall();
    juce::ChildProcess wheel;
    if (! wheel.start (juce::StringArray { "xdotool", "mousemove", "--sync", "--window", juce::String ((juce::int64) window),
                                           juce::String (p.x), juce::String (p.y), "click", "--repeat", juce::String (steps), "--delay", "40", "5" },
                       0))
        return -1.0;
    while (wheel.isRunning())
        host.runEventLoop (5);
    const auto during = host.takeLongestEventLoopCall();
    const auto after = untilSettled (host, display, window, scale);
    return std::max ({ during, after.firstCallMs, after.longestLaterCallMs });
}

void libraryOpen (benchmark::State& state, Library library)
{
    // A loaded machine's display (several servers starting and going) may refuse a connection for a moment.
    auto* display = XOpenDisplay (nullptr);
    for (int tries = 0; display == nullptr && tries < 20; ++tries)
    {
        juce::Thread::sleep (100);
        display = XOpenDisplay (nullptr);
    }
    if (display == nullptr)
        return state.SkipWithError ("no X display: run under xvfb-run");
    if (! probes::xdotool ({ "version" }))
    {
        XCloseDisplay (display);
        return state.SkipWithError ("no xdotool to click with");
    }
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    {
        const bench::ScopedModuleDataFolder data;
        for (auto _ : state)
        {
            host_test::BareVst3Host host (juce::File (VANDREL_BENCH_VST3_BUNDLE));
            if (host.getError().isNotEmpty())
                return state.SkipWithError (host.getError().toRawUTF8());
            // After the module installed its factory library into the new data folder.
            writeLibrary (juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {})), library);
            if (library.pictureFolderDelayMs > 0.0)
            {
                if (fileShim() == nullptr)
                    return state.SkipWithError ("run with LD_PRELOAD=<build>/tests/shim/libvandrel_file_shim.so");
                const auto custom = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {})).getChildFile ("KELO Audio/settings/Vandrel 2/custom");
                fileShim() (custom.getFullPathName().toRawUTF8(), nullptr, library.pictureFolderDelayMs);
            }

            // The first opening in the process, of a library without tag files.
            auto start = Clock::now();
            if (! host.openEditor (display))
                return state.SkipWithError ("the editor did not open");
            state.counters["coldEditorMs"] = millisecondsSince (start);
            host.runEventLoop (1000);
            host.closeEditor();
            host.runEventLoop (1000);

            const auto residentBefore = statusMiB ("VmRSS");
            probes::resetPeak();
            start = Clock::now();
            host.openEditor (display);
            state.counters["editorMs"] = millisecondsSince (start);
            host.runEventLoop (1500);

            const auto window = (Window) host.getEditorWindow();
            const auto scale = (float) host.getEditorSize().getWidth() / designWidth;
            host.takeLongestEventLoopCall();
            // On a loaded machine the first click may come before the window takes
            // clicks: nothing changes then, and the click is made again.
            Settled opened;
            for (int clicks = 0; clicks < 3 && opened.presetsMs <= 0.0 && opened.packsMs <= 0.0; ++clicks)
            {
                if (! probes::clickAt (window, (browserButton * scale).roundToInt()))
                    return state.SkipWithError ("xdotool could not click");
                opened = untilSettled (host, display, window, scale);
            }
            state.counters["browserMs"] = opened.presetsMs;
            state.counters["tilesMs"] = opened.packsMs;
            state.counters["openingCallMs"] = opened.firstCallMs;

            // Down the pack list: tiles that come into view get their pictures.
            const auto p = (packListRegion.design.getCentre() * scale).roundToInt();
            probes::xdotool ({ "mousemove", "--sync", "--window", juce::String ((juce::int64) window), juce::String (p.x), juce::String (p.y),
                               "click", "--repeat", "6", "--delay", "1", "5" });
            const auto scrolled = untilSettled (host, display, window, scale);
            state.counters["scrolledTilesMs"] = scrolled.packsMs;
            state.counters["longestCallMs"] = std::max (opened.longestLaterCallMs, scrolled.longestLaterCallMs);

            // Both lists through every pack, the pictures scrolled past arriving meanwhile.
            if (library.pictures != Pictures::none)
                state.counters["scrollCallMs"] = std::max (scrollThrough (host, display, window, scale, packListRegion.design.getCentre(), 45),
                                                           scrollThrough (host, display, window, scale, presetListRegion.design.getCentre(), 150));

            state.counters["peakMB"] = statusMiB ("VmHWM") - residentBefore;
            // Written by the start-up pass away from the GUI thread, by now.
            state.counters["tagFiles"] = (double) juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}))
                                                      .getChildFile ("KELO Audio/settings/Vandrel 2/custom_tags")
                                                      .getNumberOfChildFiles (juce::File::findFiles);
            state.counters["residentMB"] = statusMiB ("VmRSS") - residentBefore;
            state.SetIterationTime ((opened.presetsMs + scrolled.packsMs) / 1000.0);
            // Straight after the scroll, while pictures scrolled past may still be made.
            start = Clock::now();
            host.closeEditor();
            state.counters["closeMs"] = millisecondsSince (start);
            if (library.pictureFolderDelayMs > 0.0)
                fileShim() (nullptr, nullptr, 0.0);
        }
    }
    XSetErrorHandler (previousHandler);
    XCloseDisplay (display);

    // The goals, beside the figures.
    auto& base = baseline();
    if (library.packs == 0)
    {
        base = { state.counters["coldEditorMs"], state.counters["editorMs"], state.counters["peakMB"] };
        return;
    }
    state.counters["browserGoalMs"] = 1000.0;
    if (library.pictures == Pictures::smallProgressiveJpeg)
    {
        base.scrollCallMs = state.counters["scrollCallMs"];
        state.counters["scrollCallGoalMs"] = 50.0;
    }
    else if (library.pictures != Pictures::none)
    {
        state.counters["scrollCallGoalMs"] = 50.0;
        state.counters["closeGoalMs"] = 50.0;
        if (base.scrollCallMs >= 0.0)
            state.counters["controlScrollCallMs"] = base.scrollCallMs;
        if (library.pictures == Pictures::bigPng && library.pictureFolderDelayMs <= 0.0)
            base.undelayedScrollCallMs = state.counters["scrollCallMs"];
        if (library.pictureFolderDelayMs > 0.0 && base.undelayedScrollCallMs >= 0.0)
            state.counters["undelayedScrollCallMs"] = base.undelayedScrollCallMs;
        state.counters["tilesGoalMs"] = 1000.0;
        state.counters["scrolledTilesGoalMs"] = 1000.0;
        state.counters["longestCallGoalMs"] = 50.0;
        if (base.peakMB >= 0.0)
        {
            state.counters["overEmptyMB"] = state.counters["peakMB"] - base.peakMB;
            state.counters["overEmptyGoalMB"] = 100.0;
        }
    }
    else if (base.editorMs >= 0.0)
    {
        state.counters["editorGoalMs"] = base.editorMs + 500.0;
        state.counters["coldEditorGoalMs"] = base.coldEditorMs + 500.0;
    }
}
} // namespace

BENCHMARK_CAPTURE (libraryOpen, factory, Library {})->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (libraryOpen, smallPictures, Library { 100, 3, Pictures::smallProgressiveJpeg })->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (libraryOpen, bigPictures, Library { 100, 3, Pictures::bigPng })->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (libraryOpen, bigProgressiveJpegs, Library { 100, 3, Pictures::bigProgressiveJpeg })->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (libraryOpen, bigPicturesOnASlowFolder, Library { 100, 3, Pictures::bigPng, 20.0 })->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (libraryOpen, manyPresets, Library { 500, 40, Pictures::none })->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace library_bench

#endif
