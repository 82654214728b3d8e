#pragma once

// The change gestures a host sees from the editor in a real window: what the
// processor tells its listeners (a host's wrapper among them) while the real
// mouse clicks, turns the wheel and drags.
#include "PointerDriver.h"
#include <functional>

class Vandrel;
class TopLevelComponent;

namespace e2e
{
/** Reports one step: its text and whether it held; false ends the run (message thread). */
using StepReport = std::function<bool (const juce::String& what, bool held)>;

/** A "Proc" value: these effect ids in the first slots, the rest empty (any thread). */
juce::var chainOf (std::initializer_list<int> ids);

/** A click on a choice knob's current choice and wheel steps past the end of
    a knob's range send no gesture, a click on another choice one; a display
    whose effect leaves the chain mid-drag ends its gesture then, and its
    release sends nothing more. Leaves the chain empty (message thread). */
bool checkGestures (Vandrel& processor, TopLevelComponent& root, PointerDriver& driver, const StepReport& step);
} // namespace e2e
