// The real VST3 module in its window under a window manager (openbox, started
// here when none runs), driven by the X server's pointer through xdotool and
// judged by the window's pixels, as a person sees it:
// - the bubble of a settings row stands beside the row clicked, row after row;
// - a pack tile whose name is cut shows a bubble beside the tile, not on it;
// - the pack banner over the preset list shows the pack whose rows lie under
//   it, wheel step after wheel step down to the list's end (each pack has a
//   picture of its own colour, so the pixels tell the packs apart);
// - the loaded preset, deleted in the browser, is no longer named in the bar.
// Linux only: the window is an X11 window.
#include "HostTestSupport.h"

#if JUCE_LINUX

#include "BareVst3Host.h"
#include "HostWindows.h"
#include "StateEditing.h"
#include "support/ProcessProbes.h"
#include <limits>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace window_manager_host_test
{

using namespace host_test;
using namespace probes;

namespace
{
constexpr float designWidth = 1586.0f;
// The browser hangs 72 to the left of the design and is stretched by 1.01 downwards.
constexpr float browserLeft = -72.0f, browserTop = 51.0f, browserStretch = 1.01f;

/** A point of the browser's own coordinates in the design. */
juce::Point<float> inBrowser (float x, float y) { return { x + browserLeft, browserTop + y * browserStretch }; }

/** A window manager for the test's life: openbox, started only when the display has none. */
struct WindowManager
{
    explicit WindowManager (Display* d) : display (d)
    {
        if (! isRunning())
        {
            started = process.start (juce::StringArray { "openbox", "--sm-disable" }, 0);
            if (started)
                testwait::eventually ([this] { return isRunning(); }, [] { juce::Thread::sleep (20); }, 10000);
        }
        mapsWindows = isRunning() && windowManagerMapsWindows (display);
    }

    ~WindowManager()
    {
        if (started)
            process.kill();
    }

    /** Whether a window manager has announced itself on the root window. */
    bool isRunning() const { return windowManager (display) != 0; }

    Display* const display;
    juce::ChildProcess process;
    bool started = false, mapsWindows = false;
};

/** The window's pixels as 0xRRGGBB. */
struct Shot
{
    int width = 0, height = 0;
    std::vector<juce::uint32> pixels;

    juce::uint32 at (int x, int y) const
    {
        return juce::isPositiveAndBelow (x, width) && juce::isPositiveAndBelow (y, height) ? pixels[(size_t) (y * width + x)] : 0;
    }
    static int red (juce::uint32 p) { return (int) ((p >> 16) & 0xFF); }
    static int green (juce::uint32 p) { return (int) ((p >> 8) & 0xFF); }
    static int blue (juce::uint32 p) { return (int) (p & 0xFF); }
    bool operator== (const Shot& other) const { return pixels == other.pixels; }
};

Shot grab (Display* display, Window window, juce::Rectangle<int> size)
{
    Shot shot;
    if (auto* image = XGetImage (display, window, 0, 0, (unsigned) size.getWidth(), (unsigned) size.getHeight(), AllPlanes, ZPixmap))
    {
        shot.width = size.getWidth();
        shot.height = size.getHeight();
        shot.pixels.resize ((size_t) (shot.width * shot.height));
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                shot.pixels[(size_t) (y * shot.width + x)] = (juce::uint32) (XGetPixel (image, x, y) & 0xFFFFFF);
        XDestroyImage (image);
    }
    return shot;
}

/** The smallest box around the pixels of an area that changed between two shots; empty for none. */
juce::Rectangle<int> changedBox (const Shot& before, const Shot& after, juce::Rectangle<int> area, juce::Rectangle<int> ignored = {})
{
    int left = std::numeric_limits<int>::max(), top = left, right = std::numeric_limits<int>::min(), bottom = right;
    area = area.getIntersection ({ after.width, after.height });
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (ignored.contains (x, y))
                continue;
            const auto a = before.at (x, y), b = after.at (x, y);
            if (std::abs (Shot::red (a) - Shot::red (b)) + std::abs (Shot::green (a) - Shot::green (b)) + std::abs (Shot::blue (a) - Shot::blue (b)) > 96)
            {
                left = std::min (left, x);
                top = std::min (top, y);
                right = std::max (right, x + 1);
                bottom = std::max (bottom, y + 1);
            }
        }
    return left <= right ? juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom) : juce::Rectangle<int>();
}

/** The pack colours: a pixel whose one channel leads the two others by far. */
enum class Hue { none, red, blue };

Hue hueOf (juce::uint32 p)
{
    const auto r = Shot::red (p), g = Shot::green (p), b = Shot::blue (p);
    if (r - std::max (g, b) > 90)
        return Hue::red;
    if (b - std::max (r, g) > 90)
        return Hue::blue;
    return Hue::none;
}

const char* nameOf (Hue h) { return h == Hue::red ? "red" : h == Hue::blue ? "blue" : "none"; }

/** The editor's renders: BUILD/renders, beside the folder BUILD/tests that holds this program. */
void saveRender (const Shot& shot, const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    while (folder.getFileName() != "tests" && folder != folder.getParentDirectory())
        folder = folder.getParentDirectory();
    const auto renders = folder.getSiblingFile ("renders");
    if (folder.getFileName() != "tests" || ! renders.createDirectory())
        return;
    juce::Image image (juce::Image::RGB, juce::jmax (1, shot.width), juce::jmax (1, shot.height), false);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xFF000000 | shot.at (x, y))));
    const auto file = renders.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** Two packs with long names, "Vol 1" in red with 3 presets, "Vol 2" in blue with 20, and a
    user who saw the help tour; removed again at the end. At the list's end, with the banner's
    room taken, the first row under the banner is the blue pack's own row. */
struct TwoPacks
{
    TwoPacks()
    {
        const auto data = scratchFolder().getChildFile ("data/KELO Audio");
        const auto presets = data.getChildFile ("presets/Vandrel 2");
        const auto settings = data.getChildFile ("settings/Vandrel 2");
        settings.getChildFile ("custom").createDirectory();
        settings.getChildFile ("quick.kelo").replaceWithText ("1");
        for (const auto& [name, count, colour] : { std::tuple { "Ambient Textures Vol 1", 3, juce::Colours::red },
                                                   std::tuple { "Ambient Textures Vol 2", 20, juce::Colours::blue } })
        {
            const auto pack = presets.getChildFile (name);
            pack.createDirectory();
            for (int i = 0; i < count; ++i)
                // One entry of ours: a preset that names nothing of the processor's does not load.
                pack.getChildFile ("Take " + juce::String (i).paddedLeft ('0', 2) + ".kelo")
                    .replaceWithText ("<Vandrel2 version=\"2.2\"><PARAMSv2><PARAM id=\"Mix\" value=\"80\"/></PARAMSv2></Vandrel2>");
            juce::Image picture (juce::Image::RGB, 64, 64, false);
            picture.clear (picture.getBounds(), colour);
            const auto file = settings.getChildFile ("custom").getChildFile (juce::String (name) + ".png");
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (picture, out);
            folders.add (pack);
            files.add (file);
        }
    }

    ~TwoPacks()
    {
        for (const auto& f : folders)
            f.deleteRecursively();
        for (const auto& f : files)
            f.deleteFile();
    }

    juce::String selection() const
    {
        return juce::JSON::toString (juce::var (folders[0].getFullPathName() + " ,,, " + folders[1].getFullPathName()));
    }

    juce::Array<juce::File> folders, files;
};

/** The editor of the real module in a window under a window manager. */
struct ModuleWindow
{
    ModuleWindow() : manager (x.display), host (modulePaths().vst3) {}

    /** Opens the editor with the state's custom values and waits for its first paint; false when it did not paint. */
    bool open (const juce::String& packs)
    {
        if (! host.getError().isEmpty())
            return false;
        const auto state = withCustomValues (host.getState(), { { "Packs", packs }, { "Dark", "false" }, { "tooltipsOnOff", "true" } });
        if (! host.setState (state))
            return false;
        host.setComponentState (state);
        if (! host.openEditor (x.display))
            return false;
        window = (Window) host.getEditorWindow();
        size = host.getEditorSize();
        scale = (float) size.getWidth() / designWidth;
        // Black until the editor's first paint, which a loaded machine delays.
        if (waitFor ([this] { return darkShare (shoot()) < 0.5; }, firstPaintBoundMs))
            return true;
        failure = "no first paint: " + describeWindow();
        return false;
    }

    /** What the server shows of the window: for a failure's message. */
    juce::String describeWindow()
    {
        XWindowAttributes a {};
        if (XGetWindowAttributes (x.display, window, &a) == 0)
            return "the window is gone";
        int left = 0, top = 0;
        Window child = 0;
        XTranslateCoordinates (x.display, window, DefaultRootWindow (x.display), 0, 0, &left, &top, &child);
        const auto shot = shoot();
        const char* states[] = { "unmapped", "unviewable", "viewable" };
        return juce::String (states[juce::jlimit (0, 2, a.map_state)]) + " at " + juce::String (left) + ", " + juce::String (top)
             + ", " + juce::String (a.width) + " x " + juce::String (a.height) + " (editor " + size.toString() + ")"
             + (shot.pixels.empty() ? juce::String ("; no pixels read") : "; dark share " + juce::String (darkShare (shot), 2))
             + "; window manager " + (manager.isRunning() ? "announced" : "gone")
             + (manager.started ? (manager.process.isRunning() ? ", ours running" : ", ours ended") : ", not ours");
    }

    Shot shoot() { return grab (x.display, window, size); }

    static double darkShare (const Shot& s)
    {
        int dark = 0, all = 0;
        for (size_t i = 0; i < s.pixels.size(); i += 16, ++all)
            dark += std::max ({ Shot::red (s.pixels[i]), Shot::green (s.pixels[i]), Shot::blue (s.pixels[i]) }) < 0x18 ? 1 : 0;
        return all > 0 ? (double) dark / all : 1.0;
    }

    /** Generous: what a loaded machine can delay. A passing run waits only as long as it takes. */
    static constexpr int firstPaintBoundMs = 60000;

    /** Serves the plug-in until the condition holds; false after a generous bound. */
    bool waitFor (const std::function<bool()>& condition, int milliseconds = 10000)
    {
        for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds; juce::Time::getMillisecondCounter() < end;)
        {
            if (condition())
                return true;
            host.runEventLoop (40);
        }
        return condition();
    }

    /** The window's pixels once they stayed the same for a while: what the last event left painted,
        also where a loaded machine serves the event late. */
    Shot settled()
    {
        auto last = shoot();
        auto quietSince = juce::Time::getMillisecondCounter();
        waitFor ([&]
        {
            auto next = shoot();
            if (! (next == last))
            {
                last = std::move (next);
                quietSince = juce::Time::getMillisecondCounter();
            }
            return juce::Time::getMillisecondCounter() - quietSince >= 400;
        });
        return last;
    }

    juce::Point<int> toWindow (juce::Point<float> design) const { return (design * scale).roundToInt(); }
    juce::Rectangle<int> toWindow (juce::Rectangle<float> design) const { return (design * scale).getSmallestIntegerContainer(); }

    bool pointAt (juce::Point<float> design)
    {
        const auto p = toWindow (design);
        return xdotool ({ "mousemove", "--sync", "--window", juce::String ((juce::int64) window), juce::String (p.x), juce::String (p.y) });
    }
    bool clickOn (juce::Point<float> design) { return clickAt (window, toWindow (design)); }
    bool wheelDown (juce::Point<float> design, int steps)
    {
        return pointAt (design) && xdotool ({ "click", "--repeat", juce::String (steps), "--delay", "30", "5" });
    }
    /** One wheel step down where the pointer is. */
    static bool wheelStep() { return xdotool ({ "click", "5" }); }

    const XDisplay x;
    const IgnoredXErrors ignored;
    WindowManager manager;
    BareVst3Host host;
    Window window = 0;
    juce::Rectangle<int> size;
    float scale = 1.0f;
    juce::String failure;
};

/** Why the cases cannot run here; empty when they can. */
juce::String whyNoDesktop()
{
    if (const XDisplay probe; probe.display == nullptr)
        return "no X display: run under xvfb-run";
    if (! xdotool ({ "version" }))
        return "no xdotool to click with";
    if (juce::ChildProcess which; ! which.start ("which openbox") || which.readAllProcessOutput().trim().isEmpty())
        return "no openbox: scripts/setup.sh installs it";
    return {};
}
/** The module's editor open on the two packs, under a window manager. */
struct Vst3InAWindowManager : ::testing::Test
{
    void SetUp() override
    {
        if (const auto why = whyNoDesktop(); why.isNotEmpty())
            GTEST_SKIP() << why;
        window = std::make_unique<ModuleWindow>();
        ASSERT_TRUE (window->manager.isRunning()) << "openbox did not start";
        ASSERT_TRUE (window->manager.mapsWindows) << "openbox maps no window";
        ASSERT_TRUE (window->open (packs.selection())) << window->host.getError() << window->failure;
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->host.closeEditor();
    }

    const TwoPacks packs;
    std::unique_ptr<ModuleWindow> window;
};
} // namespace

TEST_F (Vst3InAWindowManager, ASettingsBubbleStandsBesideEachRowClicked)
{
    auto& w = *window;

    // The settings menu opens below its button; the pointer then rests on the heading, which has no bubble.
    const auto closed = w.settled();
    ASSERT_TRUE (w.clickOn ({ 42.0f, 30.0f }));
    const auto panel = w.toWindow (juce::Rectangle<float> (6.0f, 51.0f, 223.0f, 396.0f));
    ASSERT_TRUE (w.waitFor ([&] { return changedBox (closed, w.shoot(), panel).getHeight() > panel.getHeight() / 2; })) << "the menu did not open";
    ASSERT_TRUE (w.pointAt ({ 117.0f, 80.0f }));
    const auto open = w.settled();

    // "Safety Limiter", "Midi CC", "Midi Learn": rows after "Fx on at 0%", clicked in turn (the next
    // ones would switch the bubbles off, the theme or the tour).
    // Right of the switches lies what the bubble may take; the switches themselves change as they are clicked.
    const auto beside = w.toWindow (juce::Rectangle<float> (213.0f, 51.0f + 40.0f, 260.0f, 250.0f));
    for (const int switchY : { 99, 123, 147 })
    {
        SCOPED_TRACE ("the switch at " + juce::String (switchY));
        const auto row = w.toWindow (juce::Rectangle<float> (6.0f, 51.0f + (float) switchY - 6.0f, 223.0f, 26.0f));
        ASSERT_TRUE (w.clickOn ({ 6.0f + 193.0f + 8.0f, 51.0f + (float) switchY + 8.0f }));
        juce::Rectangle<int> bubble;
        const auto besideItsRow = w.waitFor ([&]
        {
            bubble = changedBox (open, w.shoot(), beside);
            return ! bubble.isEmpty() && bubble.getCentreY() >= row.getY() && bubble.getCentreY() <= row.getBottom();
        });
        const auto shot = w.settled();
        saveRender (shot, "host-settings-bubble-" + juce::String (switchY) + ".png");
        EXPECT_TRUE (besideItsRow) << "the bubble is at " << bubble.toString() << ", the row at " << row.toString();
        // One bubble, beside this row only: nothing changed beside the other rows.
        bubble = changedBox (open, shot, beside);
        EXPECT_LE (bubble.getHeight(), juce::roundToInt (30.0f * w.scale)) << bubble.toString();
        EXPECT_GE (bubble.getWidth(), juce::roundToInt (30.0f * w.scale)) << bubble.toString();
    }
}

TEST_F (Vst3InAWindowManager, PackNamesTheBannerAndTheBarShowWhatIsThere)
{
    auto& w = *window;

    // The browser, by the bar's button; its dark frame covers the editor.
    const auto editor = w.settled();
    ASSERT_TRUE (w.clickOn ({ 645.0f, 26.0f }));
    ASSERT_TRUE (w.waitFor ([&] { return ModuleWindow::darkShare (w.shoot()) > ModuleWindow::darkShare (editor) + 0.15; })) << "the browser did not open";

    //==============================================================================
    // The pack column down to its end, where the two packs of ours are; the red tile found by its colour.
    const auto column = w.toWindow (juce::Rectangle<float> (inBrowser (440.0f, 70.0f), inBrowser (440.0f + 174.0f, 70.0f + 765.0f)));
    ASSERT_TRUE (w.wheelDown ({ 455.0f, 450.0f }, 25));
    ASSERT_TRUE (w.pointAt (inBrowser (470.0f, 38.0f))); // the heading "Packs": no bubble
    Shot before;
    juce::Rectangle<int> redTile;
    // Pictures are made away from the message thread: the tile shows its own once it is made.
    const auto redTileShown = w.waitFor ([&]
    {
        before = w.settled();
        redTile = {};
        for (int y = column.getY(); y < column.getBottom(); ++y)
            for (int x = column.getX(); x < column.getRight(); ++x)
                if (hueOf (before.at (x, y)) == Hue::red)
                    redTile = redTile.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : redTile.getUnion ({ x, y, 1, 1 });
        return redTile.getWidth() > juce::roundToInt (60.0f * w.scale);
    });
    ASSERT_TRUE (redTileShown) << "no red pack tile in the pack column";

    ASSERT_TRUE (xdotool ({ "mousemove", "--sync", "--window", juce::String ((juce::int64) w.window), juce::String (redTile.getCentreX()),
                            juce::String (redTile.getCentreY()) }));
    // The tile itself changes (its eye shows while hovered); the bubble is what changes elsewhere around it.
    const auto tileColumn = column.withY (0).withHeight (w.size.getHeight());
    const auto around = juce::Rectangle<int> (0, redTile.getY() - redTile.getHeight(), w.size.getWidth(), 3 * redTile.getHeight());
    juce::Rectangle<int> tileBubble;
    const auto bubbleShown = w.waitFor ([&]
    {
        tileBubble = changedBox (before, w.shoot(), around, tileColumn);
        return tileBubble.getHeight() >= juce::roundToInt (16.0f * w.scale);
    });
    auto shot = w.settled();
    saveRender (shot, "host-pack-tile-bubble.png");
    ASSERT_TRUE (bubbleShown) << "no bubble beside the tile of a cut name";
    tileBubble = changedBox (before, shot, around, tileColumn);
    EXPECT_LE (tileBubble.getHeight(), juce::roundToInt (30.0f * w.scale)) << tileBubble.toString();
    // As wide as "Ambient Textures Vol 1" reads, beside the tile and level with it.
    EXPECT_GE (tileBubble.getWidth(), juce::roundToInt (150.0f * w.scale)) << tileBubble.toString();
    EXPECT_TRUE (tileBubble.getRight() <= column.getX() || tileBubble.getX() >= column.getRight()) << tileBubble.toString();
    EXPECT_TRUE (tileBubble.getCentreY() > redTile.getY() && tileBubble.getCentreY() < redTile.getBottom()) << tileBubble.toString();

    //==============================================================================
    // The preset list, a wheel step at a time to its end. The banner's colour at its right, and the
    // rows under it: the first pack row below (its strip in its colour) right under the banner is
    // the pack under it; further down, the rows before it are the other pack's.
    const auto bannerTop = w.toWindow (inBrowser (440.0f + 208.0f, 50.0f + 26.0f)).getY();
    const auto bannerBottom = w.toWindow (inBrowser (440.0f + 208.0f, 50.0f + 26.0f + 37.0f)).getY();
    const auto listBottom = w.toWindow (inBrowser (440.0f + 208.0f, 50.0f + 26.0f + 790.0f)).getY();
    const auto sampleX = w.toWindow (inBrowser (440.0f + 208.0f + 580.0f, 0.0f)).getX();
    const auto listPoint = inBrowser (440.0f + 208.0f + 300.0f, 500.0f);
    auto steps = 0, checked = 0;
    ASSERT_TRUE (w.pointAt (listPoint));
    for (auto last = w.settled(); steps < 60; ++steps)
    {
        const auto banner = hueOf (last.at (sampleX, (bannerTop + bannerBottom) / 2));
        auto under = Hue::none;
        auto found = Hue::none;
        int offset = 0;
        for (int y = bannerBottom + 1; y < listBottom && found == Hue::none; ++y, ++offset)
            found = hueOf (last.at (sampleX, y));
        under = found == Hue::none ? Hue::blue : offset <= 3 ? found : found == Hue::blue ? Hue::red : Hue::none;
        if (banner != Hue::none)
        {
            ++checked;
            EXPECT_STREQ (nameOf (banner), nameOf (under)) << "wheel step " << steps;
        }

        ASSERT_TRUE (ModuleWindow::wheelStep());
        auto next = w.settled();
        if (next == last)
            break;
        last = std::move (next);
    }
    shot = w.settled();
    saveRender (shot, "host-pack-banner-end.png");
    EXPECT_LT (steps, 60) << "the list never came to its end";
    EXPECT_GT (checked, 2) << "the banner hardly showed";
    EXPECT_STREQ (nameOf (hueOf (shot.at (sampleX, (bannerTop + bannerBottom) / 2))), "blue") << "at the list's end";

    //==============================================================================
    // The last preset of the list loaded, then deleted: nothing loads after it, and the bar names nothing.
    // Between the bar's separators, a little in from them.
    const auto nameArea = w.toWindow (juce::Rectangle<float> (595.0f - 72.0f + 105.0f, 9.0f + 5.0f + 4.0f, 330.0f, 24.0f));
    const auto ink = [&] (const Shot& s)
    {
        const auto ground = s.at (nameArea.getX() + 2, nameArea.getY() + 1);
        int count = 0;
        for (int y = nameArea.getY(); y < nameArea.getBottom(); ++y)
            for (int x = nameArea.getX(); x < nameArea.getRight(); ++x)
                count += std::abs (Shot::red (s.at (x, y)) - Shot::red (ground)) + std::abs (Shot::blue (s.at (x, y)) - Shot::blue (ground)) > 120 ? 1 : 0;
        return count;
    };
    const auto nameless = [&] { return ink (w.shoot()) <= 2; };
    before = w.settled();
    ASSERT_TRUE (w.clickOn (inBrowser (800.0f, 50.0f + 26.0f + 790.0f - 18.0f)));
    ASSERT_TRUE (w.waitFor ([&] { return ! changedBox (before, w.shoot(), nameArea).isEmpty() && ! nameless(); }))
        << "the last preset did not load";
    saveRender (w.settled(), "host-bar-before-delete.png");
    ASSERT_TRUE (w.clickOn (inBrowser (1266.0f, 44.0f)));
    before = w.settled();
    ASSERT_TRUE (w.clickOn (inBrowser (636.0f + 364.0f, 75.0f + 115.0f)));
    const auto gone = w.waitFor (nameless);
    saveRender (w.settled(), "host-bar-after-delete.png");
    EXPECT_TRUE (gone) << "the bar still names the deleted preset";
    EXPECT_FALSE (packs.folders[1].getChildFile ("Take 19.kelo").existsAsFile());
}

} // namespace window_manager_host_test

#endif
