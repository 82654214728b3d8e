// Typing into the browser's fields through both real modules, in a host's
// window on the X server, with the server's own mouse and keyboard (xdotool,
// XTEST), under a window manager and without one: the search, the save
// prompt's name (refused once, then typed on without a new click) and a new
// user's first pack, read back from the window's pixels and from the preset
// file the typed names made. Hosts that keep their keyboard must get it back
// once no field is typed in. Linux only; CTest runs these cases on an X server
// of their own (run-on-own-display.sh): they type, and they read the screen.
#include "HostTestSupport.h"

#if JUCE_LINUX

#include "BareVst3Host.h"
#include "HostWindows.h"
#include "StateEditing.h"
#include "Vst3Plugin.h"
#include "support/ProcessProbes.h"
#include <numeric>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace typing_host_test
{

using namespace host_test;
using namespace probes;

namespace
{
/** The editor opens at its design size, so the window's pixels are the design's. */
constexpr int designWidth = 1586, designHeight = 1020;

/** A rectangle of the browser's layout in the editor: the browser lies at (0, 51),
    72 to the left, stretched by 1.01 downwards. */
juce::Rectangle<int> inBrowser (int x, int y, int w, int h)
{
    const auto top = (int) std::ceil ((float) (y + 51) * 1.01f), bottom = (int) std::floor ((float) (y + h + 51) * 1.01f);
    return { x - 72, top, w, bottom - top };
}

/** The prompts lie at (636, 75) of the browser. */
juce::Rectangle<int> inPrompt (int x, int y, int w, int h) { return inBrowser (636 + x, 75 + y, w, h); }

const juce::Point<int> presetName { 645, 26 }; // the bar's name opens the browser
const auto searchField = inBrowser (695, 25, 340, 40);
const auto saveButton = inBrowser (1217, 33, 22, 22);
const auto nameField = inPrompt (210, 60, 200, 30); // the save prompt's, and the pack step's
const auto confirmButton = inPrompt (320, 100, 88, 30);
const auto refusalLine = inPrompt (0, 130, 626, 20);
const auto promptHead = inPrompt (0, 0, 626, 58); // the headline, above the field

Window inputFocus (Display* display)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);
    return focus;
}

bool isInside (Display* display, Window window, Window possibleChild)
{
    for (auto w = possibleChild; w != 0 && w != PointerRoot;)
    {
        if (w == window)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, w, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree (children);
        w = parent == root ? 0 : parent;
    }
    return false;
}

/** The deepest window of this size below a window: the plug-in's own. */
Window deepestOfSize (Display* display, Window window, int width, int height)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            found = deepestOfSize (display, children[i], width, height);
            XWindowAttributes attributes {};
            if (found == 0 && XGetWindowAttributes (display, children[i], &attributes) != 0
                && attributes.width == width && attributes.height == height)
                found = children[i];
        }
    if (children != nullptr)
        XFree (children);
    return found;
}

/** What a person sees of an area of a window. */
struct Picture
{
    static Picture of (Display* display, Window window, juce::Rectangle<int> area)
    {
        Picture p;
        if (window == 0)
            return p;
        XSync (display, False);
        auto* image = XGetImage (display, window, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(),
                                 AllPlanes, ZPixmap);
        if (image == nullptr)
            return p;
        p.area = area;
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                p.pixels.push_back ((juce::uint32) XGetPixel (image, x, y) & 0xFFFFFF);
        XDestroyImage (image);
        return p;
    }

    static int channel (juce::uint32 p, int shift) { return (int) ((p >> shift) & 0xFF); }
    static int brightest (juce::uint32 p) { return std::max ({ channel (p, 16), channel (p, 8), channel (p, 0) }); }

    template <typename Test>
    int count (Test&& test) const { return (int) std::count_if (pixels.begin(), pixels.end(), test); }

    /** Pixels of typed letters (white), never of the grey hint or the caret. */
    int letters() const { return count ([] (auto p) { return brightest (p) > 0xC8; }); }
    /** Pixels of a refusal's orange text. */
    int orange() const { return count ([] (auto p) { return channel (p, 16) - channel (p, 0) > 70 && channel (p, 16) - channel (p, 8) > 40; }); }
    /** The share of nearly black pixels; nothing read (the window not shown yet) reads as black. */
    double darkShare() const
    {
        return pixels.empty() ? 1.0 : (double) count ([] (auto p) { return brightest (p) < 0x18; }) / (double) pixels.size();
    }

    /** The share of pixels that differ from another picture of the same area. */
    double changedShare (const Picture& other) const
    {
        if (other.pixels.size() != pixels.size() || pixels.empty())
            return 1.0;
        const auto changed = pixels.size() - (size_t) std::inner_product (pixels.begin(), pixels.end(), other.pixels.begin(), 0,
                                                                          std::plus<>(), std::equal_to<>());
        return (double) changed / (double) pixels.size();
    }

    juce::Image toImage() const
    {
        juce::Image image (juce::Image::RGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), true);
        for (size_t i = 0; i < pixels.size(); ++i)
            image.setPixelAt ((int) i % area.getWidth(), (int) i / area.getWidth(), juce::Colour (0xFF000000 | pixels[i]));
        return image;
    }

    juce::Rectangle<int> area;
    std::vector<juce::uint32> pixels;
};

/** The plug-in's editor in a host's top-level X window, the host's event loop, and the
    X server's pointer and keyboard. */
struct HostedEditor
{
    Display* display = nullptr;
    Window hostWindow = 0;
    std::function<void (int milliseconds)> run;
    /** False for a host that gives the plug-in's window the keyboard itself (JUCE's XEmbed hosting). */
    bool hostKeepsItsKeyboard = true;

    Window editorWindow() const { return deepestOfSize (display, hostWindow, designWidth, designHeight); }
    Picture look (juce::Rectangle<int> area) const { return Picture::of (display, editorWindow(), area); }

    /** Runs the host's event loop until the condition holds, within a bound a loaded machine keeps. */
    bool wait (const std::function<bool()>& condition, int timeoutMs = 20000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            run (20);
        }
        return true;
    }

    bool click (juce::Point<int> where) const { return clickAt (editorWindow(), where); }

    /** A click into a field, then typing once the plug-in has the keyboard, as a person
        types once the field shows its caret; the pointer goes off every window first, so
        the keys reach the field through the keyboard focus alone. */
    bool typeInto (juce::Rectangle<int> field, const juce::String& text) const
    {
        return click (field.getCentre()) && wait ([this] { return pluginHasTheKeyboard(); }, 10000) && pointerAway() && type (text);
    }

    /** The pointer off every window: from there keys go where the X focus is, and nowhere else. */
    bool pointerAway() const { return xdotool ({ "mousemove", "--sync", "1915", "1075" }); }

    bool type (const juce::String& text) const { return xdotool ({ "type", "--delay", "40", "--", text }); }
    bool key (const juce::String& name) const { return xdotool ({ "key", "--", name }); }

    bool pluginHasTheKeyboard() const { return isInside (display, editorWindow(), inputFocus (display)); }

    /** A key typed with the pointer away reaches the window that has the host's keyboard. */
    bool keyReaches (Window focus) const
    {
        const auto window = focus == PointerRoot ? DefaultRootWindow (display) : focus;
        XSelectInput (display, window, KeyPressMask);
        XEvent event {};
        while (XCheckWindowEvent (display, window, KeyPressMask, &event)) {}
        if (! pointerAway() || ! key ("k"))
            return false;
        const auto arrived = wait ([&] { XSync (display, False); return XCheckWindowEvent (display, window, KeyPressMask, &event) != 0; }, 5000);
        XSelectInput (display, window, NoEventMask);
        return arrived;
    }

    /** The window as it is, for a person to look at, beside the other renders. */
    void keepPicture (const juce::String& name) const
    {
        if (rendersFolder() == juce::File() || ! rendersFolder().createDirectory())
            return;
        const auto file = rendersFolder().getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (look ({ 0, 0, designWidth, designHeight }).toImage(), out);
        std::cout << "        the window as it was: " << file.getFullPathName() << std::endl;
    }
};

/** The X server is managed or not, as the command line said. */
::testing::AssertionResult windowManagerAsExpected (Display* display)
{
    const auto expected = windowManagerExpected();
    if (! expected.has_value())
        return ::testing::AssertionSuccess();
    // The window manager starts beside this process: it may need a moment.
    const auto end = juce::Time::getMillisecondCounter() + (*expected ? 30000u : 0u);
    while ((windowManager (display) != 0) != *expected && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (50);
    if ((windowManager (display) != 0) != *expected)
        return ::testing::AssertionFailure() << (*expected ? "no window manager manages the X server" : "a window manager manages the X server");
    if (*expected && ! windowManagerMapsWindows (display))
        return ::testing::AssertionFailure() << "the window manager maps no window";
    return ::testing::AssertionSuccess();
}

/** The X server as the command line said, xdotool to type with, and a user who has
    seen the help tour, which would cover the editor. */
::testing::AssertionResult readyToType (Display* display)
{
    if (display == nullptr)
        return ::testing::AssertionFailure() << "no X display";
    if (auto managed = windowManagerAsExpected (display); ! managed)
        return managed;
    if (! xdotool ({ "version" }))
        return ::testing::AssertionFailure() << "no xdotool to type with; scripts/setup.sh installs it";

    const auto marker = scratchFolder().getChildFile ("data/KELO Audio/settings/Vandrel 2/quick.kelo");
    if (! marker.getParentDirectory().createDirectory() || ! marker.replaceWithText ("1"))
        return ::testing::AssertionFailure() << "cannot write " << marker.getFullPathName();
    return ::testing::AssertionSuccess();
}

juce::MemoryBlock atDesignSize (const juce::MemoryBlock& state)
{
    return withCustomValues (state, { { "Width", juce::String (designWidth) }, { "Height", juce::String (designHeight) } });
}

/** The pack the case makes, gone afterwards: every case starts as a new user, with no pack of their own. */
struct MadePack
{
    explicit MadePack (const juce::String& name)
        : folder (scratchFolder().getChildFile ("data/KELO Audio/presets/Vandrel 2").getChildFile (name)) {}
    ~MadePack() { folder.deleteRecursively(); }
    const juce::File folder;
};

/** A new user's way to a first preset, every name typed after a click on its field. */
void typeLikeANewUser (const HostedEditor& editor, const juce::String& packName)
{
    const MadePack pack (packName);
    ASSERT_FALSE (pack.folder.exists());
    // A loaded machine makes and sizes the plug-in's window in the host's late.
    ASSERT_TRUE (editor.wait ([&] { return editor.editorWindow() != (Window) 0; })) << "the plug-in made no window in the host's";

    // The window is black until the editor's first paint, which a loaded machine delays.
    const juce::Rectangle<int> all (0, 0, designWidth, designHeight);
    ASSERT_TRUE (editor.wait ([&] { return editor.look (all).darkShare() < 0.8; })) << "the editor did not paint";
    const auto darkBefore = editor.look (all).darkShare();

    // A click on a button leaves the host its keyboard, wherever it is (a first
    // click with the keyboard nowhere gives it to the host's window).
    ASSERT_TRUE (editor.click (presetName));
    ASSERT_TRUE (editor.wait ([&] { return editor.look (all).darkShare() > darkBefore + 0.15; })) << "the browser did not open";
    const auto hostFocus = inputFocus (editor.display);
    if (editor.hostKeepsItsKeyboard)
    {
        EXPECT_FALSE (editor.pluginHasTheKeyboard()) << "a click on a button took the host's keyboard";
    }

    ASSERT_EQ (editor.look (searchField).letters(), 0);
    ASSERT_TRUE (editor.typeInto (searchField, "glue")) << "the search field did not take the keyboard";
    EXPECT_TRUE (editor.wait ([&] { return editor.look (searchField).letters() > 100; }))
        << "letters typed into the search do not show: " << editor.look (searchField).letters() << " pixels of them";
    editor.run (200);
    const auto searched = editor.look (searchField).letters();

    // A click from one field into another moves the keys there.
    const auto listed = editor.look (promptHead);
    ASSERT_TRUE (editor.click (saveButton.getCentre()));
    ASSERT_TRUE (editor.wait ([&] { return editor.look (promptHead).changedShare (listed) > 0.5; })) << "the save prompt did not open";
    ASSERT_TRUE (editor.typeInto (nameField, "Be?")) << "the name field did not take the keyboard";
    EXPECT_TRUE (editor.wait ([&] { return editor.look (nameField).letters() > 40; }))
        << "letters typed into the name field do not show: " << editor.look (nameField).letters() << " pixels of them";
    editor.run (200);
    EXPECT_EQ (editor.look (searchField).letters(), searched) << "the name's letters went into the search";

    // A refused name: the reason shows, and the keys go on into the field.
    ASSERT_TRUE (editor.click (confirmButton.getCentre()));
    EXPECT_TRUE (editor.wait ([&] { return editor.look (refusalLine).orange() > 20; })) << "the name was not refused";
    ASSERT_TRUE (editor.pointerAway() && editor.key ("BackSpace") && editor.type ("ta"));
    // Any change of the text takes the refusal away.
    EXPECT_TRUE (editor.wait ([&] { return editor.look (refusalLine).orange() == 0; })) << "keys typed after the refusal went nowhere";

    // A new user's first save asks for a pack, whose field has the focus at once.
    const auto nameStep = editor.look (promptHead);
    ASSERT_TRUE (editor.click (confirmButton.getCentre()));
    ASSERT_TRUE (editor.wait ([&] { return editor.look (promptHead).changedShare (nameStep) > 0.05 && editor.look (nameField).letters() == 0; }))
        << "no pack step";
    ASSERT_TRUE (editor.pointerAway() && editor.type (packName));
    EXPECT_TRUE (editor.wait ([&] { return editor.look (nameField).letters() > 100; }))
        << "the pack's name does not show: " << editor.look (nameField).letters() << " pixels of it";
    ASSERT_TRUE (editor.click (confirmButton.getCentre()));
    const auto preset = pack.folder.getChildFile ("Beta.kelo");
    EXPECT_TRUE (editor.wait ([&] { return preset.existsAsFile(); })) << "the typed names made no " << preset.getFullPathName();

    // No field left to type into: the host has its keyboard again.
    if (editor.hostKeepsItsKeyboard)
    {
        EXPECT_TRUE (editor.wait ([&] { return inputFocus (editor.display) == hostFocus; }, 5000))
            << "the plug-in kept the keyboard after the typing ended";
        EXPECT_TRUE (editor.keyReaches (hostFocus)) << "a key typed after the save did not reach the host";
    }
}

/** Each case in its host's window, and a picture of it when the case failed. */
void runCase (const HostedEditor& editor, const juce::String& packName, const juce::String& pictureName)
{
    typeLikeANewUser (editor, packName);
    if (::testing::Test::HasFailure())
        editor.keepPicture (pictureName + (windowManager (editor.display) != 0 ? "-managed" : "-bare"));
}

/** A host's fixture on an X server ready to type on, ignoring X errors as a DAW does. */
template <typename Host>
class Typing : public Host
{
protected:
    void SetUp() override
    {
        Host::SetUp();
        if (! ::testing::Test::HasFatalFailure())
        {
            ASSERT_TRUE (readyToType (x.display));
        }
    }

    const XDisplay x;
    const IgnoredXErrors ignored;
};

//==============================================================================
using Vst3Typing = Typing<::testing::Test>;

TEST_F (Vst3Typing, NamesTypedAfterClicksMakeThePreset)
{
    BareVst3Host host (modulePaths().vst3);
    ASSERT_TRUE (host.getError().isEmpty()) << host.getError();

    const auto state = atDesignSize (host.getState());
    ASSERT_TRUE (host.setState (state));
    host.setComponentState (state);
    ASSERT_TRUE (host.openEditor (x.display));
    ASSERT_EQ (host.getEditorSize(), juce::Rectangle<int> (designWidth, designHeight));

    runCase ({ x.display, (Window) host.getEditorWindow(), [&host] (int ms) { host.runEventLoop (ms); } }, "Typed VST3", "host-typing-vst3");
    host.closeEditor();
}

/** JUCE's own VST3 hosting, whose window hands the plug-in's window the keyboard itself. */
using JuceVst3Typing = Typing<Vst3Module>;

TEST_F (JuceVst3Typing, NamesTypedAfterClicksMakeThePreset)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    setComponentState (*instance, atDesignSize (componentState (*instance)));

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    ASSERT_NE (editor->getPeer(), nullptr);

    runCase ({ x.display, (Window) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle(), pumpMessages, false },
             "Typed JUCE", "host-typing-juce-vst3");
}

using Vst2Typing = Typing<Vst2Module>;

TEST_F (Vst2Typing, NamesTypedAfterClicksMakeThePreset)
{
    auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    plugin->setChunk (atDesignSize (plugin->getChunk()));

    const ParentWindow parent (x.display);
    ASSERT_NE (plugin->call (effEditOpen, 0, 0, reinterpret_cast<void*> (parent.window)), 0);
    runCase ({ x.display, parent.window, [&plugin] (int ms) { idleEditor (*plugin, ms); } }, "Typed VST2", "host-typing-vst2");
    plugin->call (effEditClose);
}
} // namespace

} // namespace typing_host_test

#endif
