#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelo
{

/** Whether a person can see the component now: it and its parents are visible,
    its top-level component has a window on the desktop, not minimised, and the
    system shows that window (on X11 it and every window above it are mapped:
    a host may embed the plug-in's window in one of its own that it has not
    shown yet). False for a component never put on the desktop, as a view a
    host makes only to ask whether there is one. Asks the window system, a
    round trip to the X server (message thread). */
bool isOnScreen (const juce::Component&);

} // namespace kelo
