#pragma once

#include <JuceHeader.h>

namespace kelo
{

/** A component with a hover text for the editor's one tooltip bubble. It lives
    here, below the editor, so that parts which know nothing of the editor (the
    preset browser's pack tiles and rows) can have a bubble too. */
class TooltipClient
{
public:
    virtual ~TooltipClient() = default;

    /** The text while the mouse is over the component: empty hides the bubble,
        "cappero" keeps it alive without drawing (message thread). */
    virtual juce::String getTooltip() { return {}; }
};

/** A panel drawn over the editor (the settings menu, the preset browser): the
    bubbles of its own controls keep the panel's things uncovered, not what lies
    under or beside it, which the user is not working on while it is open. So a
    bubble stays beside its own row instead of moving off to wherever the editor
    around the panel leaves room. */
class TooltipScope
{
public:
    virtual ~TooltipScope() = default;
};

} // namespace kelo
