// Asks the window system itself: JUCE's flags say only what it asked for.
// Xlib's macros (None, Status...) break other JUCE modules, so this file sees
// the GUI module alone and stays out of the unity batches.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "WindowOnScreen.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace kelo
{
namespace
{
bool isWindowShown (void* handle)
{
    if (handle == nullptr)
        return false;

   #if JUCE_LINUX || JUCE_BSD
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return false;

    // Viewable: mapped, and every window above it up to the root mapped too.
    XWindowAttributes attributes {};
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (display, (::Window) (juce::pointer_sized_uint) handle, &attributes) != 0
        && attributes.map_state == IsViewable;
   #elif JUCE_WINDOWS
    // IsWindowVisible follows the parents; a minimised host window hides its children too.
    const auto window = static_cast<HWND> (handle);
    return IsWindowVisible (window) && ! IsIconic (GetAncestor (window, GA_ROOT));
   #else
    return true;
   #endif
}
} // namespace

bool isOnScreen (const juce::Component& component)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    auto* peer = component.getPeer();
    return peer != nullptr && component.isShowing() && isWindowShown (peer->getNativeHandle());
}

} // namespace kelo
