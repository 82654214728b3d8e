// A new user's help tour in both real modules, read back from the X server as
// the pixels of the plug-in's window, with audio running and twice as many
// busy threads as the machine has cores. An editor nobody sees (made and held
// through a session load without a window, as a host asking whether there is
// one does, then one in a window the host has not shown yet) leaves the
// first-run marker at "0"; the first window shown shows the tour, after which
// the marker reads "1"; the next window shows none. The VST3 module through a
// bare host and through JUCE's hosting, the VST2 module through its entry
// point. Linux only.
#include "HostTestSupport.h"

#if JUCE_LINUX

#include "BareVst3Host.h"
#include "HostWindows.h"
#include "Vst3Plugin.h"
#include "support/BusyCores.h"
#include <cstdlib>

namespace help_tour_host_test
{

using namespace host_test;

namespace
{
constexpr float designWidth = 1586.0f;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** How long a host holds an editor nobody sees: a session load, a hidden window. */
constexpr int unseenMs = 1500;
/** Bounds for what a loaded machine (or an emulator: the 32-bit host runs under
    qemu on kernels without 32-bit support) delays: the tour's first paint, the
    marker after it. A passing run waits only as long as the tour takes. */
constexpr int tourBoundMs = 120000, markerBoundMs = 60000;

/** In the design: the first page's text box, white in its left margin, and the
    veiled editor beside the box and far from it. */
const juce::Rectangle<float> boxMargin { 458.0f, 230.0f, 10.0f, 110.0f };
const juce::Rectangle<float> besideBox { 420.0f, 230.0f, 25.0f, 110.0f };
const juce::Rectangle<float> farFromBox { 1300.0f, 650.0f, 100.0f, 100.0f };

struct Brightness
{
    bool shown = false; // false while the window is not viewable
    float lowest = 1.0f, mean = 0.0f;
};

/** How bright the server shows an area of the design in a window of this size. */
Brightness brightnessIn (const std::function<juce::Image (juce::Rectangle<int>)>& pixels, juce::Rectangle<int> windowSize,
                         juce::Rectangle<float> designArea)
{
    const auto image = pixels ((designArea * ((float) windowSize.getWidth() / designWidth)).toNearestInt().getIntersection (windowSize));
    Brightness b;
    if (! image.isValid())
        return b;
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto v = image.getPixelAt (x, y).getPerceivedBrightness();
            b.lowest = juce::jmin (b.lowest, v);
            sum += v;
        }
    b.shown = true;
    b.mean = (float) (sum / image.getWidth() / image.getHeight());
    return b;
}

/** The three areas of the window that tell the tour's first page from the editor. */
struct Look
{
    Brightness box, beside, far;

    /** A white box over an editor veiled all round it. The editor itself, in
        either theme, is never white there and grey beside. */
    bool isTheTour() const
    {
        return box.shown && beside.shown && far.shown && box.lowest > 0.9f
            && box.mean - beside.mean > 0.4f && box.mean - far.mean > 0.4f;
    }

    /** The window is black until the editor's first paint; neither theme is black here. */
    bool isPainted() const { return beside.shown && far.shown && beside.mean > 0.08f && far.mean > 0.08f; }

    juce::String describe() const
    {
        if (! box.shown)
            return "no pixels (the window is not viewable)";
        return "box margin lowest " + juce::String (box.lowest, 2) + ", mean " + juce::String (box.mean, 2)
             + "; beside it " + juce::String (beside.mean, 2) + "; far off " + juce::String (far.mean, 2);
    }
};

/** A new user's data folder for one test: fresh and empty, the old one back afterwards. */
struct NewUsersDataFolder
{
    NewUsersDataFolder()
        : previous (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {})),
          folder (scratchFolder().getChildFile ("new-user-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~NewUsersDataFolder()
    {
        if (previous.isEmpty())
            unsetenv ("XDG_DATA_HOME");
        else
            setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::String marker() const { return folder.getChildFile ("KELO Audio/settings/Vandrel 2/quick.kelo").loadFileAsString(); }

    const juce::String previous;
    const juce::File folder;
};

/** Where both formats' cases run: the X server, a new user's data folder, every core busy. */
struct BusyDesktop
{
    const XDisplay x;
    const IgnoredXErrors ignored;
    const NewUsersDataFolder data;
    const probes::BusyCores busy;
};

/** How a format's host shows and hides the plug-in's editor. */
struct EditorDriver
{
    std::function<void (int)> runHost;        // its event loop, for so many milliseconds
    std::function<bool()> makeUnseenEditor;   // an editor made without a window
    std::function<void()> dropUnseenEditor;
    std::function<bool (bool)> open;          // in a window, shown or not yet
    std::function<void()> show;               // the window not yet shown
    std::function<void()> close;
    std::function<juce::Image (juce::Rectangle<int>)> pixels; // what the server shows of an area of the window
    std::function<juce::Rectangle<int>()> size;                // the editor's

    Look look() const
    {
        const auto s = size();
        return { brightnessIn (pixels, s, boxMargin), brightnessIn (pixels, s, besideBox), brightnessIn (pixels, s, farFromBox) };
    }
};

bool runHostUntil (const EditorDriver& host, const std::function<bool()>& condition, int boundMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) boundMs;
    while (! condition() && juce::Time::getMillisecondCounter() < end)
        host.runHost (50);
    return condition();
}

/** The whole path of a new user, for either format; the cores are busy and audio runs meanwhile. */
void checkTheNewUsersTour (const EditorDriver& host, const NewUsersDataFolder& data)
{
    // A host asks whether there is an editor, then loads the rest of the session.
    // The first editor of a new user has the marker that asks for the tour
    // written, on a thread of the module's.
    ASSERT_TRUE (host.makeUnseenEditor());
    ASSERT_TRUE (runHostUntil (host, [&] { return data.marker() == "0"; }, markerBoundMs))
        << "made without a window, the editor left no marker, or one that does not ask for the tour: \"" << data.marker() << "\"";
    host.runHost (unseenMs);
    host.dropUnseenEditor();
    EXPECT_EQ (data.marker(), "0") << "an editor nobody saw took the tour";

    // The window is built hidden and shown a moment later.
    ASSERT_TRUE (host.open (false));
    host.runHost (unseenMs);
    EXPECT_EQ (data.marker(), "0") << "an editor in a window never shown took the tour";
    host.show();
    const auto shownAt = juce::Time::getMillisecondCounter();
    Look seen;
    const auto tourShown = runHostUntil (host, [&] { return (seen = host.look()).isTheTour(); }, tourBoundMs);
    EXPECT_TRUE (tourShown) << "the first window shown has no tour: " << seen.describe();
    // With no tour to measure, the next window is still watched a few seconds.
    const auto tourMs = tourShown ? (int) (juce::Time::getMillisecondCounter() - shownAt) : 2000;
    EXPECT_TRUE (runHostUntil (host, [&] { return data.marker() == "1"; }, markerBoundMs))
        << "the marker reads \"" << data.marker() << "\" after the tour was on screen";
    host.close();

    // The next window: the editor, and no tour however long it takes the first to show it, twice over.
    ASSERT_TRUE (host.open (true));
    const auto openedAt = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (runHostUntil (host, [&] { return (seen = host.look()).isPainted(); }, tourBoundMs))
        << "the editor did not paint: " << seen.describe();
    const auto end = openedAt + (juce::uint32) (2 * tourMs + 1000);
    bool tourSeen = seen.isTheTour();
    while (! tourSeen && juce::Time::getMillisecondCounter() < end)
    {
        host.runHost (50);
        tourSeen = host.look().isTheTour();
    }
    EXPECT_FALSE (tourSeen) << "the second window shows the tour again";
    EXPECT_EQ (data.marker(), "1");
    host.close();
}

//==============================================================================
TEST (Vst3HelpTour, ANewUserSeesTheTourInTheFirstWindowShownOnABusyMachineAndThenNoMore)
{
    const BusyDesktop desktop;
    if (desktop.x.display == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run";
    auto* const display = desktop.x.display;

    BareVst3Host host (modulePaths().vst3);
    ASSERT_TRUE (host.getError().isEmpty()) << host.getError();
    ASSERT_TRUE (host.activate (sampleRate, blockSize));
    std::atomic<bool> finite { true };
    {
        const AudioThread audio ([&] { if (! host.process ({}, true, {})) finite = false; });

        EditorDriver driver;
        driver.runHost = [&] (int ms) { host.runEventLoop (ms); };
        driver.makeUnseenEditor = [&] { return host.createView(); };
        driver.dropUnseenEditor = [&] { host.closeEditor(); };
        driver.open = [&] (bool shown) { return host.openEditor (display, shown); };
        driver.show = [&] { host.mapEditorWindow(); };
        driver.close = [&] { host.closeEditor(); };
        driver.pixels = [&] (juce::Rectangle<int> area) { return windowPixels (display, (Window) host.getEditorWindow(), area); };
        driver.size = [&] { return host.getEditorSize(); };
        checkTheNewUsersTour (driver, desktop.data);
        driver.close();
        EXPECT_GT (audio.blocks.load(), 0);
    }
    EXPECT_TRUE (finite.load());
    host.deactivate();
}

// JUCE's own hosting, as JUCE-based hosts and plug-in checkers use it: its
// editor asks hasEditor() first, which makes a view and releases it at once.
TEST_F (Vst3Module, HelpTourThroughJucesHostingANewUserSeesItInTheFirstWindowShownOnABusyMachine)
{
    const BusyDesktop desktop;
    if (desktop.x.display == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run";
    auto* const display = desktop.x.display;

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (instance->getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    const auto input = makeInput (2, instance->getTotalNumInputChannels() - 2, blockSize, sampleRate);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    {
        const AudioThread audio ([&]
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.copyFrom (c, 0, input[(size_t) c].data(), blockSize);
            instance->processBlock (buffer, midi);
        });

        EditorDriver driver;
        driver.runHost = [] (int ms) { pumpMessages (ms); };
        // The editor exists, its view made, until it is put on the desktop.
        driver.makeUnseenEditor = [&]
        {
            editor.reset (instance->createEditorIfNeeded());
            return editor != nullptr;
        };
        driver.dropUnseenEditor = [&] { editor.reset(); };
        driver.open = [&] (bool shown)
        {
            editor.reset (instance->createEditorIfNeeded());
            if (editor == nullptr)
                return false;
            editor->addToDesktop (0);
            editor->setVisible (shown);
            return true;
        };
        driver.show = [&] { editor->setVisible (true); };
        driver.close = [&] { editor.reset(); };
        driver.pixels = [&] (juce::Rectangle<int> area)
        {
            auto* peer = editor != nullptr ? editor->getPeer() : nullptr;
            return peer == nullptr ? juce::Image() : windowPixels (display, (Window) (juce::pointer_sized_uint) peer->getNativeHandle(), area);
        };
        driver.size = [&] { return editor != nullptr ? editor->getLocalBounds() : juce::Rectangle<int>(); };
        checkTheNewUsersTour (driver, desktop.data);
        driver.close();
        EXPECT_GT (audio.blocks.load(), 0);
    }
    instance->releaseResources();
}

TEST_F (Vst2Module, HelpTourANewUserSeesItInTheFirstWindowShownOnABusyMachineAndThenNoMore)
{
    const BusyDesktop desktop;
    if (desktop.x.display == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run";
    auto* const display = desktop.x.display;

    auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (sampleRate, blockSize);
    Vst2Buffers buffers (*plugin, blockSize);
    const AudioThread audio ([&] { buffers.process (*plugin, blockSize); });

    std::unique_ptr<ParentWindow> parent;
    juce::Rectangle<int> size;
    EditorDriver driver;
    driver.runHost = [&] (int ms) { idleEditor (*plugin, ms); };
    // Hosts ask the size before they make the window: the editor then exists without one.
    driver.makeUnseenEditor = [&]
    {
        ERect* rect = nullptr;
        plugin->call (effEditGetRect, 0, 0, &rect);
        if (rect != nullptr)
            size = { rect->right - rect->left, rect->bottom - rect->top };
        return rect != nullptr;
    };
    driver.dropUnseenEditor = [&] { plugin->call (effEditClose); };
    driver.open = [&] (bool shown)
    {
        parent = std::make_unique<ParentWindow> (display, shown);
        return plugin->call (effEditOpen, 0, 0, reinterpret_cast<void*> (parent->window)) != 0;
    };
    driver.show = [&] { parent->map(); };
    driver.close = [&]
    {
        plugin->call (effEditClose);
        parent.reset();
    };
    driver.pixels = [&] (juce::Rectangle<int> area) { return windowPixels (display, parent->window, area); };
    driver.size = [&] { return size; };
    checkTheNewUsersTour (driver, desktop.data);
    driver.close();
    EXPECT_GT (audio.blocks.load(), 0);
}
} // namespace

} // namespace help_tour_host_test

#endif
