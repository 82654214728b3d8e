/*
 * Toggle switches painted wholly by the look and feel; the variant with hover text builds it from
 * its label and the toggle state at each call.
 */
#include "MotionButton.h"
#include "ValueTexts.h"
#include "VandrelLookAndFeel.h"

MotionButton::MotionButton() : MotionButton ("ENABLE") {}

MotionButton::MotionButton (const juce::String& name) : juce::ToggleButton (name)
{
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void MotionButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Under any other look and feel the switch draws nothing, though it still toggles.
    if (auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel()))
        lf->drawRoundToggle (g, getLocalBounds(), getToggleState());
}

//==============================================================================
MotionButtonWithTT::MotionButtonWithTT (const juce::String& l) : MotionButton (l), label (l) {}

juce::String MotionButtonWithTT::getTooltip()
{
    return ValueTexts::switchTooltip (label, getToggleState());
}
