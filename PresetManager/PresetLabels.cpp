/*
 * A timer poll sets the hover label's visibility, and paint sizes the text from the label's
 * height.
 */
#include "PresetLabels.h"
#include "PresetManagerLookAndFeel.h"

namespace juce
{

PMLabel::PMLabel()
{
    setJustificationType (Justification::centred);
}

PMMouseHoverLabel::PMMouseHoverLabel (Component& target)
    : notifier (*this, target)
{
    notifier.startTimer (100);
    setColour (Label::textColourId, Colours::white);
    setFont (getFont().withHeight (16.0f));
    // If the label took the mouse while covering the target, the next poll would hide it.
    setInterceptsMouseClicks (false, false);
    setColour (Label::backgroundColourId, Colour (0xff000000));
}

void PMMouseHoverLabel::mouseHoverChanged (bool mouseOver)
{
    // Evaluated on every tick, so a changed flag shows at the next one.
    if (! active)
        setVisible (false);
    else if (pinned)
        setVisible (true);
    else
        setVisible (isEnabled() && mouseOver);
}

void PMMouseHoverLabel::paint (Graphics& g)
{
    const auto area = getLocalBounds();
    g.setColour (findColour (Label::backgroundColourId));
    g.fillRoundedRectangle (area.toFloat(), 4.0f);
    g.setColour (Colours::white);
    // A label 20 high gets text of height 18; at 2 or less the limit gives 0.1.
    g.setFont (PresetManager::getPresetRegularFont().withHeight (jlimit (0.1f, 10000.0f, (float) getHeight() - 2.0f)));
    g.drawText (getText(), area, Justification::centred, false);
}

} // namespace juce
