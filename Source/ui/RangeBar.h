#pragma once

#include "RangeControl.h"
#include "Source/PluginProcessor.h"
#include <JuceHeader.h>
#include <functional>

/** A horizontal start/end range control on base+"S" and base+"E": the stretch
    between the handles filled in colour and a dot where the processor's value
    lies for the current modulation value, which moves linearly within the
    range. The mode panels' range slider and the footer's range bar are two
    looks of it (Style). A press or drag moves the nearer handle straight to
    the pointer; right-click swaps, alt-click spreads, double-click resets. */
class RangeBar : public RangeControl
{
public:
    /** The measures in which the two looks differ. */
    struct Style
    {
        float cornerSize;
        float startBaseFactor;     // the rising triangle's least base, in units of c
        float capInset;            // how far the end cap sits from the end's x
        float capRadiusX, capRadiusY, capCentreY;
        float capLineBottom;
        float capMinRising, capMinFalling, capMaxInset;
        float fallingLineMin;
        bool fallingFilledInMarkColour; // else filled in colour 4, stroked in the mark colour
    };

    /** The mode panels' look and the footer's smaller one. */
    static const Style panelStyle, footerStyle;

    /** Binds base+"S" and base+"E", which must both be registered (message thread). */
    RangeBar (Vandrel& processor, const juce::String& paramBase, const juce::String& name, const Style& style);
    /** Leaves every key's list (message thread). */
    ~RangeBar() override;

    /** Called on every drag step, after the read-out value is set (message thread). */
    std::function<void()> onDrag;
    /** Called when the start's parameter moved from any source, so the read-out changed (message thread). */
    std::function<void()> onReadoutChanged;

    /** Stores the modulation value x (0..1) and moves the dot (message thread). */
    void setSourceValue (float x);
    /** Recomputes the dot from the range and the source value (message thread). */
    void updateIndicator();

    /** The start's plain value, or the dragged handle's during a drag (message thread). */
    float getReadoutValue() const noexcept { return readoutValue; }
    /** The dot's position on the scale, 0..1 (message thread). */
    float getIndicatorValue() const noexcept { return indicatorValue; }
    /** Track, range, dot and handles (message thread). */
    void paint (juce::Graphics&) override;
    /** Recomputes the dot for the new width (message thread). */
    void resized() override;

protected:
    Vandrel& processor;
    kelo::CustomState& state;
    const juce::String paramBase, name;
    float readoutValue = 0.0f;

private:
    const Style& style;
    float sourceValue = 0.0f;
    float indicatorValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeBar)
};
