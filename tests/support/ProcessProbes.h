#pragma once

// What the host cases and the benchmarks that open the plug-in's window read of
// their own process, and the click they give it. Linux only.
#include <JuceHeader.h>

namespace probes
{
/** A line of /proc/self/status in bytes: "VmRSS" (resident now), "VmHWM" (the
    peak since resetPeak) or "VmSize" (the address space). */
inline juce::int64 statusBytes (const char* field)
{
    for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString()))
        if (line.startsWith (juce::String (field) + ":"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() * 1024;
    return 0;
}

/** Starts the peak ("VmHWM") over from what is resident now. */
inline void resetPeak()
{
    juce::File ("/proc/self/clear_refs").replaceWithText ("5");
}

/** Runs xdotool with these arguments; false when it is not there or failed. */
inline bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (10000) && process.getExitCode() == 0;
}

/** A left click at a point of an X window, the pointer moved there first. */
inline bool clickAt (unsigned long window, juce::Point<int> where)
{
    return xdotool ({ "mousemove", "--sync", "--window", juce::String ((juce::int64) window),
                      juce::String (where.x), juce::String (where.y), "click", "1" });
}
} // namespace probes
