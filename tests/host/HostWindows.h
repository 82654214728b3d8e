#pragma once

// What the tests that open the plug-in's window share: the host's message
// loop and X11 windows of its own. Linux only.
#include "HostTestSupport.h"

#if JUCE_LINUX

#include "Vst2Plugin.h"
#include "support/Eventually.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <atomic>
#include <thread>

namespace host_test
{

/** Runs the host's message loop for a while; JUCE's VST3 hosting serves the plug-in's run loop from it. */
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Our own connection to the X server, to look at the windows the plug-in makes. */
struct XDisplay
{
    XDisplay() : display (XOpenDisplay (nullptr)) {}
    ~XDisplay()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
    Display* const display;
};

/** While a test runs, X errors are ignored, as a DAW's own handler would. JUCE
    installs its forgiving handler in stand-alone applications only, and this
    host is none; without a window manager (xvfb) some atoms JUCE looks up do
    not exist, and Xlib's default handler ends the process on the first error
    that gives. */
struct IgnoredXErrors
{
    IgnoredXErrors() : previous (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; })) {}
    ~IgnoredXErrors() { XSetErrorHandler (previous); }
    XErrorHandler previous;
};

/** The window manager's own window while one manages the screen (EWMH), else 0.
    The root's property outlives a manager that was killed on a server that does
    not reset: the window it names must still name itself. Wants IgnoredXErrors. */
inline Window windowManager (Display* display)
{
    const auto named = [display] (Window w)
    {
        const auto atom = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        Window found = 0;
        if (atom != None
            && XGetWindowProperty (display, w, atom, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) == Success
            && data != nullptr && items == 1)
            found = *reinterpret_cast<Window*> (data);
        if (data != nullptr)
            XFree (data);
        return found;
    };
    const auto own = named (DefaultRootWindow (display));
    return own != 0 && named (own) == own ? own : 0;
}

/** Whether a window manager that announced itself maps windows yet. openbox
    announces itself on the root window before it has ended starting, and a
    window mapped in between stays unmapped for good: its map request is lost
    (a probe mapped straight after the announcement always was). Each probe is
    a fresh window, given a second to show; false after the bound. */
inline bool windowManagerMapsWindows (Display* display, juce::uint32 boundMs = 60000)
{
    const auto now = [] { return juce::Time::getMillisecondCounter(); };
    for (const auto end = now() + boundMs; now() < end;)
    {
        const auto probe = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 8, 8, 0, 0, 0);
        XMapWindow (display, probe);
        XFlush (display);
        const auto viewable = testwait::eventually ([&]
        {
            XWindowAttributes a {};
            return XGetWindowAttributes (display, probe, &a) != 0 && a.map_state == IsViewable;
        }, [] { juce::Thread::sleep (20); }, 1000);
        XDestroyWindow (display, probe);
        XSync (display, False);
        if (viewable)
            return true;
    }
    return false;
}

/** A window of the host's own for the plug-in's window to live in; shown at
    once, or later by map() as a host that builds its window hidden. */
struct ParentWindow
{
    explicit ParentWindow (Display* d, bool mapped = true) : display (d)
    {
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1600, 1040, 0, 0, 0);
        if (mapped)
            map();
        XFlush (display);
    }

    void map()
    {
        XMapWindow (display, window);
        XFlush (display);
    }

    ~ParentWindow()
    {
        XDestroyWindow (display, window);
        XFlush (display);
    }

    Display* const display;
    Window window = 0;
};

/** What the X server shows of an area of a window (its children included);
    invalid while the window is not viewable. Wants IgnoredXErrors. */
inline juce::Image windowPixels (Display* display, Window window, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return {};
    XSync (display, False);
    auto* shown = XGetImage (display, window, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (shown == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto p = XGetPixel (shown, x, y);
            pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xFF), (juce::uint8) ((p >> 8) & 0xFF), (juce::uint8) (p & 0xFF)));
        }
    XDestroyImage (shown);
    return image;
}

/** Calls one block again and again on a thread of its own, at about the pace of real time. */
class AudioThread
{
public:
    explicit AudioThread (std::function<void()> processOneBlock)
        : thread ([this, block = std::move (processOneBlock)]
          {
              while (running.load())
              {
                  block();
                  ++blocks;
                  std::this_thread::sleep_for (std::chrono::milliseconds (5));
              }
          })
    {
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    std::atomic<bool> running { true };
    std::thread thread;
};

/** What a VST2 host does while a window is open: call effEditIdle now and then. */
inline void idleEditor (Vst2Effect& plugin, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        plugin.call (effEditIdle);
        pumpMessages (5);
    }
}

/** Runs the host's message loop, and idle (a VST2 host's effEditIdle) when given, until
    the condition holds; false after a generous bound (message thread). */
template <typename Condition>
bool pumpUntil (Condition&& condition, const std::function<void()>& idle = {})
{
    return testwait::eventually (std::forward<Condition> (condition), [&idle]
    {
        if (idle)
            idle();
        pumpMessages (5);
    });
}

/** Whether a window of exactly this size lies anywhere below the window. */
inline bool hasDescendantOfSize (Display* display, Window window, int width, int height)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return false;

    bool found = false;
    for (unsigned int i = 0; i < numChildren && ! found; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, children[i], &attributes) != 0
            && attributes.width == width && attributes.height == height)
            found = true;
        else
            found = hasDescendantOfSize (display, children[i], width, height);
    }

    if (children != nullptr)
        XFree (children);
    return found;
}

} // namespace host_test

#endif
