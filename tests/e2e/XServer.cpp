// The places where this host talks to the X server itself, as a host does, and
// where it reads back what the server shows.
// Xlib's macros (None, Status...) break other JUCE modules, so this file sees
// the GUI module alone; the declarations are in PointerDriver.h.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace e2e
{
// As PointerDriver.h declares them, which this file cannot include.
void answerXErrors();
void handOverQueuedXEvents();
juce::Image grabScreen (juce::Rectangle<int> area);

namespace
{
int ignoreXError (Display*, XErrorEvent*) { return 0; }

/** The shift that brings a channel mask's lowest bit to bit 0. */
int shiftOf (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace

void answerXErrors()
{
    XSetErrorHandler (ignoreXError);
}

void handOverQueuedXEvents()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* peer = juce::ComponentPeer::getNumPeers() > 0 ? juce::ComponentPeer::getPeer (0) : nullptr;
    if (display == nullptr || peer == nullptr || XEventsQueued (display, QueuedAlready) == 0)
        return;

    // A message the server sends straight back: the connection turns readable and
    // JUCE takes every queued event with it. JUCE ignores messages it does not know.
    static const auto wake = XInternAtom (display, "VANDREL_E2E_WAKE", False);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    event.xclient.message_type = wake;
    event.xclient.format = 32;
    XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
    XFlush (display);
}

juce::Image grabScreen (juce::Rectangle<int> area)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return {};
    const auto root = DefaultRootWindow (display);
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, root, &attributes) == 0)
        return {};
    area = area.getIntersection ({ 0, 0, attributes.width, attributes.height });
    if (area.isEmpty())
        return {};

    // From the root window: what the server shows there, whatever the window thinks it painted.
    XSync (display, False);
    auto* shown = XGetImage (display, root, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(),
                             AllPlanes, ZPixmap);
    if (shown == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const int shifts[] = { shiftOf (shown->red_mask), shiftOf (shown->green_mask), shiftOf (shown->blue_mask) };
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (shown, x, y);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & shown->red_mask) >> shifts[0]),
                                                  (juce::uint8) ((pixel & shown->green_mask) >> shifts[1]),
                                                  (juce::uint8) ((pixel & shown->blue_mask) >> shifts[2])));
        }
    XDestroyImage (shown);
    return image;
}
} // namespace e2e
