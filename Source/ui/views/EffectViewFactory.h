#pragma once

#include "EffectView.h"
#include "Source/ProcessorId.h"

class Vandrel;

/** The view of one effect, owned by the caller: the view class of the effect
    with the effect's slots, labels, choice glyphs, static knobs, free/sync
    pairs and tails switch. An id outside 0..27 gives an empty view with no
    controls (message thread). */
EffectView* createEffectView (ProcessorId id, Vandrel& processor);

/** What the factory puts into one effect's view. */
struct EffectViewLayout
{
    juce::StringArray parameterIds, labels;
    EffectView::IconList lightIcons, darkIcons;
    std::vector<bool> staticFlags;
    int tailsPosition = EffectView::noTails;
    /** The display's parameters of the views with a display, in the display's order. */
    juce::StringArray displayIds;
};

/** The slot lists of an effect; empty lists for an id outside 0..27 (message thread). */
EffectViewLayout getEffectViewLayout (int id);
