// JUCE answers the X server's errors only in applications of its own, and a
// server without a window manager lacks atoms JUCE asks about: Xlib's default
// handler would end the test run at the first window. Xlib's macros (None,
// Status...) break other JUCE modules, so this file sees the GUI module alone.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "XErrors.h"

namespace uitest
{
void answerXErrors()
{
   #if JUCE_LINUX || JUCE_BSD
    juce::X11Symbols::getInstance()->xSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
   #endif
}
} // namespace uitest
