#pragma once

// The real mouse, moved and pressed through xdotool against the X server, and
// the waits that go with it: every step polls for what JUCE has seen (the
// pointer where it was sent, a press delivered) while the message loop runs,
// so nothing depends on how fast a loaded machine happens to be.
#include <JuceHeader.h>
#include <functional>
#include <initializer_list>

namespace e2e
{
/** Runs the message loop until the condition holds or the time is up; true when it held (message thread). */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 30000);

/** What a host does before it opens plug-in windows: answers the X server's
    errors without ending the process. JUCE installs such a handler only in an
    application of its own, and a server without a window manager lacks some of
    the atoms JUCE asks about (message thread, before the first window). */
void answerXErrors();

/** Events that a round trip to the server (JUCE asking where the pointer is)
    read into Xlib's queue wait there unseen by JUCE's message loop, which
    waits on the connection; this makes the server wake it (message thread). */
void handOverQueuedXEvents();

/** The mouse events JUCE has delivered, as every component saw them. The
    driver waits on these, never on the pointer's live position: asking the
    server for it would read pending events into Xlib's queue. */
struct DeliveredMouse : juce::MouseListener
{
    /** Listens to every component (message thread). */
    DeliveredMouse() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    /** Stops listening (message thread). */
    ~DeliveredMouse() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

    // Each records the event (message thread).
    void mouseMove (const juce::MouseEvent& e) override { record (e); }
    void mouseDrag (const juce::MouseEvent& e) override { record (e); }
    void mouseEnter (const juce::MouseEvent& e) override { record (e); }
    void mouseDown (const juce::MouseEvent& e) override { record (e); ++presses; }
    void mouseUp (const juce::MouseEvent& e) override { record (e); ++releases; }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) override { record (e); ++wheels; }

    juce::Point<float> position;
    // Components come and go (a drag's image): a pointer that goes null with them.
    juce::WeakReference<juce::Component> under;
    int presses = 0, releases = 0, wheels = 0;

private:
    void record (const juce::MouseEvent& e)
    {
        // From the event's own float position: the whole-pixel one loses up to a
        // pixel through the editor's scaling.
        position = e.eventComponent->localPointToGlobal (e.position);
        // Under the pointer: the pressed component keeps the events while a button is held.
        under = e.source.getComponentUnderMouse();
    }
};

/** Drives the X server's pointer at components of a window on screen. Every
    step that fails says why on stderr (message thread). */
class PointerDriver
{
public:
    /** A driver calling the xdotool program at this path (message thread). */
    explicit PointerDriver (juce::String xdotoolPath);

    /** Runs xdotool with these arguments, the message loop running meanwhile;
        its standard output, or nothing when it failed or ran out of time (message thread). */
    juce::Optional<juce::String> run (const juce::StringArray& arguments, int timeoutMs = 30000);

    /** Waits until the X server shows the window of this top-level component (message thread). */
    bool waitForWindow (juce::Component& window);

    /** Sends the pointer to a point of the component (its centre by default) and
        waits until JUCE has seen it there, over the component or one of those
        given as standing above it (message thread). */
    bool moveTo (juce::Component& target, std::initializer_list<const juce::Component*> acceptedAbove = {},
                 juce::Optional<juce::Point<float>> localPoint = {});
    /** moveTo, then a left press and release, waiting until JUCE has had both (message thread). */
    bool click (juce::Component& target, std::initializer_list<const juce::Component*> acceptedAbove = {});
    /** Presses on one component, moves in steps to another and releases there;
        whileHeld is asked after every step and must hold before the release (message thread). */
    bool drag (juce::Component& from, juce::Component& to, const std::function<bool()>& whileHeld, int steps = 12);

    /** moveTo a point of the component, then a left press and release (message thread). */
    bool clickAt (juce::Component& target, juce::Point<float> localPoint);
    /** moveTo a point of the component and press the left button, holding it (message thread). */
    bool pressAt (juce::Component& target, juce::Point<float> localPoint);
    /** Moves the pointer from where JUCE saw it last, in steps, button state as it is (message thread). */
    bool moveBy (juce::Point<float> logicalDelta, int steps = 4);
    /** Releases the left button (message thread). */
    bool release();
    /** moveTo the component, then one wheel step up or down, waiting until JUCE has had it (message thread). */
    bool wheel (juce::Component& target, bool up);

    /** Clicks into a text field, waits until it has the keyboard focus and types
        the text on the X server's keyboard, then waits until the field holds
        exactly that text (message thread). */
    bool typeInto (juce::TextEditor& field, const juce::String& text);
    /** Presses and releases one key by its X name ("Return"), into the focused component (message thread). */
    bool pressKey (const juce::String& keyName);

private:
    bool pointerIsAt (juce::Point<float> logical) const;
    bool moveToScreen (juce::Point<float> logical);
    bool pressOrRelease (bool press);

    const juce::String xdotool;
    DeliveredMouse delivered;
};

/** Where a point of a component is on the screen, in JUCE's logical pixels (message thread). */
juce::Point<float> screenPointOf (const juce::Component& c, juce::Point<float> local);

/** What the X server shows in an area of the screen, in its own pixels: what a
    person sees, painted or not; a null image when it cannot be read (message thread). */
juce::Image grabScreen (juce::Rectangle<int> area);
} // namespace e2e
