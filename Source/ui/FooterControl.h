#pragma once

#include <JuceHeader.h>

/** The frame of the footer's controls: the control's name and its value text
    on either side of a 340 x 14 slider or range bar at (74, 8). */
class FooterControl : public juce::Component
{
public:
    /** The two 75 x 22 text areas. */
    struct TextAreas
    {
        juce::Rectangle<int> left, right;
    };

    /** The text areas of a footer of that size; the name's side shifts them (any thread). */
    static TextAreas layout (int width, int height, bool nameOnLeft);

    /** The value as the footer writes it (message thread). */
    virtual juce::String getValueText() const = 0;

    /** The name and the value, each centred in its area (message thread). */
    void paint (juce::Graphics&) override;
    /** Text areas, and the control at (74, 8, 340, 14) whatever the size (message thread). */
    void resized() override;

protected:
    /** control: the child that sits between the texts (message thread). */
    FooterControl (const juce::String& name, const juce::String& unit, bool nameOnLeft, juce::Component& control);

    const juce::String name, unit;

private:
    const bool nameOnLeft;
    TextAreas areas;
    juce::Component& control;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterControl)
};
