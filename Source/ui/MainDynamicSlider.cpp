/*
 * Stores the nearer handle's value times 100 whenever the pointer moves, so that the tooltip,
 * asked for later, only formats that number with the hover distance.
 */
#include "MainDynamicSlider.h"
#include "ValueTexts.h"

MainDynamicSlider::MainDynamicSlider (Vandrel& p, const juce::String& base, const juce::String& n)
    : RangeBar (p, base, n, RangeBar::panelStyle)
{
}

void MainDynamicSlider::pointerMoved (const RangeGesture::Event& e)
{
    RangeBar::pointerMoved (e);
    readoutValue = getHandleValue (gesture.nearestHandle (e.position)) * 100.0f;
}

juce::String MainDynamicSlider::getTooltip()
{
    return ValueTexts::rangeBarTooltip (readoutValue, gesture.getHoverDistance());
}
