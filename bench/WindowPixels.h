#pragma once

// The X server and the plug-in's window as it shows it, for benchmarks that
// wait for what a click changed on screen (Linux, under xvfb-run).
#include <JuceHeader.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <vector>

namespace bench
{
/** The X server's display; a loaded machine's (several servers starting and
    going) may refuse a connection for a moment. Null when there is none. */
inline Display* openDisplay()
{
    auto* display = XOpenDisplay (nullptr);
    for (int tries = 0; display == nullptr && tries < 20; ++tries)
    {
        juce::Thread::sleep (100);
        display = XOpenDisplay (nullptr);
    }
    return display;
}

/** Every second pixel of every second row of a region of the window, given in
    the editor's design pixels and the window's scale of them: enough to see a
    list change. Empty when the server gives no image. */
inline std::vector<unsigned long> grabRegion (Display* display, Window window, juce::Rectangle<float> design, float scale)
{
    const auto r = (design * scale).getSmallestIntegerContainer();
    std::vector<unsigned long> pixels;
    if (auto* image = XGetImage (display, window, r.getX(), r.getY(), (unsigned) r.getWidth(), (unsigned) r.getHeight(), AllPlanes, ZPixmap))
    {
        for (int y = 0; y < r.getHeight(); y += 2)
            for (int x = 0; x < r.getWidth(); x += 2)
                pixels.push_back (XGetPixel (image, x, y));
        XDestroyImage (image);
    }
    return pixels;
}
} // namespace bench
