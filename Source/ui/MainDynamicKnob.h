#pragma once

#include "CurveControl.h"
#include "MotionButton.h"
#include "RangeControl.h"
#include "Source/PluginProcessor.h"
#include <JuceHeader.h>
#include <memory>

/** The range knob of the Follower, Sidechain and LFO panels: a ring with a start
    and an end handle on base+"S" and base+"E", the range arc between them, a
    curve control (base+"U") in its centre and a dot where the processor's value
    lies for the current modulation value. The panels derive from it and feed it
    their source through setSourceValue.

    The label and the motion switch are siblings in the panel (addToParent);
    the knob gives the switch no bounds and binds nothing to it. */
class MainDynamicKnob : public RangeControl
{
public:
    /** Binds the range base+"S"/"E"; a missing id leaves the knob without range,
        label text and theme listener (message thread). */
    MainDynamicKnob (Vandrel& processor, const juce::String& paramBase, const juce::String& name);
    /** Closes a running drag's gesture first (message thread). */
    ~MainDynamicKnob() override;

    /** Adds the knob, its motion switch and its label to the panel, in that order (message thread). */
    void addToParent (juce::Component& parent);
    /** Places the label in the panel (message thread). */
    void setLabelBounds (juce::Rectangle<int> bounds);

    /** Stores the modulation value x (0..1) and moves the dot (message thread). */
    void setSourceValue (float x);
    /** Recomputes the dot from the range, the curve and the source value (message thread). */
    void updateIndicator();
    /** The label: 0 the idle name, 1 the value read-out, 2 the curve read-out (message thread). */
    void setLabelText (int mode);
    /** The read-out of the dragged handle, else of the one nearest the pointer (message thread). */
    juce::String getValueText();

    /** The curve editor in the centre (message thread). */
    CurveControl& getCurveControl() noexcept { return curve; }
    /** The motion switch beside the knob (message thread). */
    MotionButton& getMotionButton() noexcept { return motionButton; }
    /** The label below the knob (message thread). */
    juce::Label& getLabel() noexcept { return label; }
    /** The dot's position on the scale, 0..1 (message thread). */
    float getIndicatorValue() const noexcept { return indicatorValue; }
    /** The circle the handles, the arc and the dot sit on (message thread). */
    juce::Rectangle<float> getArcBounds() const noexcept { return arcBounds; }
    /** The outline ring (message thread). */
    juce::Rectangle<float> getRingBounds() const noexcept { return ringBounds; }
    /** The radius of the handles' circle (message thread). */
    float getRadius() const noexcept { return radius; }
    /** The label and the switch follow; hiding closes a running drag (message thread). */
    void visibilityChanged() override;
    /** Ring, arc, dot and handles (message thread). */
    void paint (juce::Graphics&) override;
    /** Lays out the ring, the arc and the curve control (message thread). */
    void resized() override;

protected:
    Vandrel& processor;
    kelo::CustomState& state;

private:
    juce::Point<float> arcPoint (float position) const;
    juce::Path handleShape (int shape, float position) const;

    const juce::String paramBase, name;
    juce::Rectangle<float> ringBounds, arcBounds;
    float radius = 0.0f;
    float sourceValue = 0.0f;
    float indicatorValue = 0.0f;
    juce::Point<float> indicatorPoint;
    CurveControl curve;
    MotionButton motionButton;
    juce::Label label;
    std::unique_ptr<kelo::CustomStateListener> themeListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainDynamicKnob)
};
