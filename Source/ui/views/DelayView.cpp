/*
 * Adds a switch on top of the base view's grid; a missing "DelMode" asserts in debug builds and
 * leaves the switch untied.
 */
#include "DelayView.h"
#include "Source/PluginProcessor.h"

DelayView::DelayView (Vandrel& p) : EffectView (p)
{
    addAndMakeVisible (pingPongButton);
    if (auto* mode = parameterMap.getParameter ("DelMode"))
        pingPongAttachment = std::make_unique<kelo::ButtonParameterAttachment> (*mode, pingPongButton);
    else
        jassertfalse;
}

DelayView::~DelayView() = default;

void DelayView::resized()
{
    EffectView::resized();
    pingPongButton.setBounds (74, 183, 28, 28);
}
