#pragma once

#include "kelo/CustomState.h"
#include <JuceHeader.h>
#include <functional>
#include <memory>

/** The mode panels' small rotary knob: a value arc growing clockwise from
    6 o'clock, a pointer across its end, the value's text in the middle and,
    for the Detection knobs, a ring meter of the input level. The owning panel
    adds and places the name label; the knob only restyles it while painting.
    Message thread only, apart from the theme listener's posting. */
class SequencerKnob : public juce::Slider
{
public:
    /** Rotary, vertical drag, no text box; repaints on "Dark" (message thread). */
    explicit SequencerKnob (kelo::CustomState& state);
    ~SequencerKnob() override;

    /** Stores the meter level clamped to 0..1 (NaN and below zero read 0) and repaints (message thread). */
    void setMeterLevel (float level);

    /** Finishes a drag that no release will finish (its panel is going), so the
        attachment closes the host's gesture while it still listens (message thread). */
    void endDrag();
    /** Tracks the drag (message thread). */
    void startedDragging() override { dragging = true; }
    /** Tracks the drag's end (message thread). */
    void stoppedDragging() override { dragging = false; }

    /** Ring, meter, value arc, pointer and text (message thread). */
    void paint (juce::Graphics&) override;
    /** Derives the ring and arc areas from the width (message thread). */
    void resized() override;

    /** A name label that leaves control characters out when it draws its text:
        the Detection label's text starts with one, which the typeface would
        show as a box. */
    class NameLabel : public juce::Label
    {
    public:
        /** The text without control characters, in the label's font and colour (message thread). */
        void paint (juce::Graphics&) override;
        /** The text as drawn (any thread). */
        static juce::String printable (const juce::String& text);
    };

    /** The knob's name, placed by the panel. */
    NameLabel nameLabel;
    /** The centre text for a value; one decimal when empty. */
    std::function<juce::String (double)> valueToText;
    /** Ring-meter level; 1.5 until the first update, which draws a full ring. */
    float meterLevel = 1.5f;
    /** Whether the ring meter is drawn. */
    bool showMeter = false;

    /** The areas resized derives (message thread). */
    juce::Rectangle<float> getRingArea() const noexcept { return ringArea; }
    juce::Rectangle<float> getArcArea() const noexcept { return arcArea; }
    float getArcRadius() const noexcept { return arcRadius; }

    /** Arcs sweep a hair under a full turn, so the maximum never closes the ring. */
    static constexpr float epsilon = 0.000314236f;
    static constexpr float sweep = 6.282557f;

    /** The pointer's angle for a value proportion p, clockwise from 12 o'clock (any thread). */
    static float pointerAngle (float p) noexcept { return p * sweep + juce::MathConstants<float>::pi + epsilon; }
    /** The centre text of a value: valueToText, else one decimal (message thread). */
    juce::String getValueText (double value) const;

private:
    std::unique_ptr<kelo::CustomStateListener> darkListener;
    juce::Rectangle<float> ringArea, arcArea;
    float arcRadius = 0.0f;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerKnob)
};
