// The two places where this host talks to the X server itself, as a host does.
// Xlib's macros (None, Status...) break other JUCE modules, so this file sees
// the GUI module alone; the declarations are in PointerDriver.h.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace e2e
{
// As PointerDriver.h declares them, which this file cannot include.
void answerXErrors();
void handOverQueuedXEvents();

namespace
{
int ignoreXError (Display*, XErrorEvent*) { return 0; }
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
} // namespace e2e
