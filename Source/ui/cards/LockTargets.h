#pragma once

#include <JuceHeader.h>
#include <vector>

/** A control of an effect view that the random lock overlay puts a badge on. */
struct LockControl
{
    enum class Kind { knob, choice, staticKnob, display };

    juce::Component* component = nullptr; // the control; its bounds place the badge
    Kind kind = Kind::knob;
    juce::String id;                      // a knob's base id, else the parameter id
    juce::String label;                   // the caption drawn over the veil
    juce::Rectangle<int> labelArea;       // the caption's area in the view
    juce::Rectangle<int> motionArea;      // a knob's motion switch, in the knob
    juce::StringArray displayIds;         // a display's parameter ids, the shown one first
};

/** Implemented by effect views: their lockable controls in slot order, a
    hidden free/sync slot already replaced by its sync knob (message thread). */
class LockTargetSource
{
public:
    virtual ~LockTargetSource() = default;
    /** The controls the overlay shows badges on (message thread). */
    virtual std::vector<LockControl> getLockControls() = 0;
};
