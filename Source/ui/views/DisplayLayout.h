#pragma once

#include "EffectView.h"

/** Where the views with a display put it and their two knobs. */
namespace DisplayLayout
{
/** The display's bounds in its view. */
inline const juce::Rectangle<int> displayBounds { 1, 40, 328, 148 };

/** The display at its bounds and the view's two slots in the bottom row of the
    four-slot grid, so that the display has the top half (message thread). */
inline void place (EffectView& view, juce::Component& display)
{
    display.setBounds (displayBounds);
    for (int slot = 0; slot < juce::jmin (2, view.getNumSlots()); ++slot)
        view.placeControl (slot, EffectView::getCellBounds (4, slot + 2, EffectView::knobCell),
                           EffectView::getCellBounds (4, slot + 2, EffectView::motionCell),
                           EffectView::getCellBounds (4, slot + 2, EffectView::labelCell));
}

/** The view's lockable controls with the display appended, its parameter ids
    in the order the lock overlay reads them (message thread). */
inline std::vector<LockControl> withDisplay (std::vector<LockControl> controls, juce::Component& display,
                                             const juce::StringArray& ids)
{
    LockControl c;
    c.component = &display;
    c.kind = LockControl::Kind::display;
    c.displayIds = ids;
    controls.push_back (c);
    return controls;
}
} // namespace DisplayLayout
