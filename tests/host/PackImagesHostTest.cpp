// Pack pictures too large to decode, in the real VST3 module: ten packs whose
// picture is a 45 KB GIF with an 8192 x 8192 frame behind a 16 x 16 screen, and
// packs with PNG, JPEG and GIF pictures whose declared or real size is past the
// limit, beside packs of progressive JPEGs, the slowest pictures to decode.
// The browser is opened by a click on the plug-in's window, its lists
// scrolled through by the wheel: the host stays up, no too large picture is
// decoded (the process's peak grows by far less than one of them would take),
// and the browser is there. The editor then closes while pictures are being
// made, and once the module's last instance has gone none of its picture
// workers is left running. Linux only: the window is an X11 window, clicked
// through xdotool.
#include "HostTestSupport.h"

#if JUCE_LINUX

#include "BareVst3Host.h"
#include "HostWindows.h"
#include "StateEditing.h"
#include "support/OversizedPictures.h"
#include "support/ProcessProbes.h"
#include "support/ProgressiveJpeg.h"
#include <X11/Xutil.h>

namespace pack_images_host_test
{

using namespace host_test;
using namespace probes;

namespace
{
/** The design the editor scales to its window, and where the bar's browser button sits in it. */
constexpr float designWidth = 1586.0f;
const juce::Point<float> browserButton { 645.0f, 26.0f };
/** The browser's pack list and preset list, in the design. */
const juce::Point<float> packList { 530.0f, 450.0f }, presetList { 1000.0f, 450.0f };

/** The share of the window's pixels (every fourth one each way) that are nearly black; -1 while none can be read. */
double darkShare (Display* display, Window window, juce::Rectangle<int> size)
{
    auto* image = XGetImage (display, window, 0, 0, (unsigned) size.getWidth(), (unsigned) size.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1.0;
    int dark = 0, all = 0;
    for (int y = 0; y < size.getHeight(); y += 4)
        for (int x = 0; x < size.getWidth(); x += 4, ++all)
        {
            const auto pixel = XGetPixel (image, x, y);
            const auto brightest = std::max ({ (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF });
            dark += brightest < 0x18 ? 1 : 0;
        }
    XDestroyImage (image);
    return all > 0 ? (double) dark / all : -1.0;
}

/** The threads of this process with this name. */
int threadsNamed (const juce::String& name)
{
    int count = 0;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        count += task.getChildFile ("comm").loadFileAsString().trim() == name ? 1 : 0;
    return count;
}

/** Packs with one preset each and a custom picture, below the module's data folder; removed again at the end. */
struct OversizedPacks
{
    OversizedPacks()
    {
        const auto data = scratchFolder().getChildFile ("data/KELO Audio");
        const auto presets = data.getChildFile ("presets/Vandrel 2");
        const auto custom = data.getChildFile ("settings/Vandrel 2/custom");
        custom.createDirectory();

        std::vector<std::pair<juce::String, const juce::MemoryBlock*>> wanted;
        const auto gif = testimages::gifWithFrameBeyondItsScreen();
        for (int i = 1; i <= 10; ++i)
            wanted.push_back ({ "Huge " + juce::String (i).paddedLeft ('0', 2), &gif });
        const auto others = testimages::oversizedPictures();
        for (const auto& p : others)
            wanted.push_back ({ juce::String ("Huge ") + p.name, &p.bytes });
        const auto progressive = testimages::progressiveJpeg (testimages::detailedPicture (2048, 2048), 90, true);
        for (int i = 1; i <= 6; ++i)
            wanted.push_back ({ "Slow " + juce::String (i) + ".jpg", &progressive });

        for (const auto& [name, bytes] : wanted)
        {
            const auto pack = presets.getChildFile (name.upToLastOccurrenceOf (".", false, false));
            pack.createDirectory();
            pack.getChildFile ("Preset.kelo").replaceWithText ("<Vandrel2 version=\"2.2\"/>");
            // A GIF under a ".png" name, as users' files come: pictures are decoded by content.
            const auto extension = name.endsWith (".jpg") ? ".jpg" : ".png";
            const auto picture = custom.getChildFile (pack.getFileName() + extension);
            picture.replaceWithData (bytes->getData(), bytes->getSize());
            folders.add (pack);
            files.add (picture);
        }
    }

    ~OversizedPacks()
    {
        for (const auto& f : folders)
            f.deleteRecursively();
        for (const auto& f : files)
            f.deleteFile();
    }

    /** The "Packs" value that shows exactly these packs, as JSON text. */
    juce::String selection() const
    {
        juce::StringArray paths;
        for (const auto& f : folders)
            paths.add (f.getFullPathName());
        return juce::JSON::toString (juce::var (paths.joinIntoString (" ,,, ")));
    }

    juce::Array<juce::File> folders, files;
};

TEST (Vst3PackImages, TheBrowserOpensOverPicturesTooLargeToDecode)
{
    const XDisplay x;
    if (x.display == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run";
    if (! xdotool ({ "version" }))
        GTEST_SKIP() << "no xdotool to click with";

    // A user who saw the help tour: on a loaded machine the tour comes up in the
    // second window, late, and takes the click meant for the browser's button.
    const auto marker = scratchFolder().getChildFile ("data/KELO Audio/settings/Vandrel 2/quick.kelo");
    ASSERT_TRUE (marker.getParentDirectory().createDirectory() && marker.replaceWithText ("1"));

    {
        // Until the module is gone: closing and unloading make X requests too.
        const IgnoredXErrors ignored;
        BareVst3Host host (modulePaths().vst3);
        ASSERT_TRUE (host.getError().isEmpty()) << host.getError();

        // A first opening decodes the editor's own pictures, which the process keeps:
        // what the second one adds is the browser's.
        ASSERT_TRUE (host.openEditor (x.display));
        host.runEventLoop (300);
        host.closeEditor();

        const OversizedPacks packs;
        const auto state = withCustomValues (host.getState(), { { "Packs", packs.selection() } });
        ASSERT_TRUE (host.setState (state));
        host.setComponentState (state);

        const auto residentBefore = statusBytes ("VmRSS");
        resetPeak();
        ASSERT_TRUE (host.openEditor (x.display));
        host.runEventLoop (300);
        const auto window = (Window) host.getEditorWindow();
        const auto size = host.getEditorSize();
        ASSERT_GT (size.getWidth(), 0);
        const auto scale = (float) size.getWidth() / designWidth;
        // The window is black until the editor's first paint, which a loaded machine delays
        // (a generous bound: a passing run waits only as long as the paint takes).
        const auto painted = [&]
        {
            const auto dark = darkShare (x.display, window, size);
            return dark >= 0.0 && dark <= 0.8;
        };
        testwait::eventually (painted, [&] { host.runEventLoop (50); }, 60000);
        const auto darkBefore = darkShare (x.display, window, size);
        ASSERT_TRUE (painted()) << "the editor did not paint: " << (darkBefore < 0.0 ? "the window is not viewable" : "dark share " + juce::String (darkBefore, 2));

        ASSERT_TRUE (clickAt (window, (browserButton * scale).roundToInt()));
        // The browser's dark frame and shade cover the editor.
        testwait::eventually ([&] { return darkShare (x.display, window, size) >= darkBefore + 0.15; }, [&] { host.runEventLoop (50); });
        EXPECT_GT (darkShare (x.display, window, size), darkBefore + 0.15) << "the browser did not open";

        // Down through every pack tile, and through the preset list with its pack rows.
        for (const auto& where : { packList, presetList })
        {
            const auto p = (where * scale).roundToInt();
            ASSERT_TRUE (xdotool ({ "mousemove", "--sync", "--window", juce::String ((juce::int64) window), juce::String (p.x), juce::String (p.y),
                                    "click", "--repeat", "25", "--delay", "10", "5" }));
            host.runEventLoop (600);
        }

        EXPECT_LT (statusBytes ("VmHWM") - residentBefore, (juce::int64) 96 << 20) << "one such picture decoded takes 192 MiB or more";
        EXPECT_TRUE (host.isEditorOpen());
        EXPECT_GT (threadsNamed ("pack pictures"), 0);
        host.closeEditor();
    }
    // The module's last instance went, and with it JUCE in the module: its
    // picture workers ended then, before the module was unloaded.
    EXPECT_EQ (threadsNamed ("pack pictures"), 0);
}
} // namespace

} // namespace pack_images_host_test

#endif
