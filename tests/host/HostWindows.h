#pragma once

// What the tests that open the plug-in's window share: the host's message
// loop and X11 windows of its own. Linux only.
#include "HostTestSupport.h"

#if JUCE_LINUX

#include "Vst2Plugin.h"
#include "support/Eventually.h"
#include <X11/Xlib.h>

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

/** A window of the host's own for the plug-in's window to live in. */
struct ParentWindow
{
    explicit ParentWindow (Display* d) : display (d)
    {
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1600, 1040, 0, 0, 0);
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
