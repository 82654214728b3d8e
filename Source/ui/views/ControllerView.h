#pragma once

#include "DisplayLayout.h"
#include "EffectView.h"

/** An effect view with an interactive display over its top half and two knobs
    in the bottom row; the compressor views are made of it. Message thread only. */
template <typename Controller>
class ControllerView : public EffectView
{
public:
    /** The display and the two knobs (message thread). */
    void resized() override { DisplayLayout::place (*this, controller); }
    /** The knobs, then the display with its parameter ids (message thread). */
    std::vector<LockControl> getLockControls() override
    {
        return DisplayLayout::withDisplay (EffectView::getLockControls(), controller, displayIds);
    }

    /** The display (message thread). */
    Controller& getController() noexcept { return controller; }

protected:
    /** Builds the display on its parameters and adds it; ids are in the lock
        overlay's order, the one whose flag the badge shows first (message thread). */
    template <typename... Parameters>
    ControllerView (Vandrel& p, juce::StringArray ids, Parameters&... parameters)
        : EffectView (p), controller (parameters...), displayIds (std::move (ids))
    {
        addAndMakeVisible (controller);
    }

private:
    Controller controller;
    juce::StringArray displayIds;
};
