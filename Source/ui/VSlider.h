#pragma once

#include "CurveControl.h"
#include "MotionButton.h"
#include "PluginTooltip.h"
#include "RangeGesture.h"
#include "Source/PluginProcessor.h"
#include "kelo/ParameterAttachment.h"
#include <JuceHeader.h>
#include <array>
#include <memory>

/** The knob of one effect parameter: it carries the start (base+"S"), end
    (base+"E") and static (base+"C") values of the base id at once, with the
    motion switch (custom state base+"M") and the curve (base+"U").

    While motion is on it shows the arc from the start to the end handle and a
    dot that travels along it with the global amount, bent by the curve, where
    the processor puts the parameter; while motion is off it shows and edits
    the static value alone. The mouse follows the range controls' gestures
    (RangeGesture) with the static value as the single handle while motion is off.

    The caption label, the hidden second label and the motion switch belong to
    the knob but are children of the effect view (addToParent). */
class VSlider : public juce::Component,
                public BubbleObstacle,
                public kelo::CustomState::Listener,
                public Vandrel::GlobalAmountListener
{
public:
    static constexpr int startHandle = 0, endHandle = 1, staticHandle = 2;

    /** Binds base+"S", "E", "C"; every one of them must be registered (message thread). */
    VSlider (Vandrel& processor, const juce::String& baseId, const juce::String& label);
    /** Leaves the amount listeners and every custom-state key; closes a running gesture (message thread). */
    ~VSlider() override;

    /** Makes the knob, the motion switch and the caption visible children of the
        view and adds the second label hidden (message thread). */
    void addToParent (juce::Component& parent);
    /** Gives the caption and the second label the same bounds in the view (message thread). */
    void setLabelBounds (juce::Rectangle<int> bounds);
    /** Places the motion switch in the view (message thread). */
    void setMotionButtonBounds (juce::Rectangle<int> bounds);
    /** The motion switch's bounds in the knob's own coordinates (message thread). */
    juce::Rectangle<int> getMotionButtonArea() const;

    /** The read-out of the dragged handle, the static one while motion is off,
        else of the handle nearest the pointer (message thread). */
    juce::String getValueText();
    /** The caption: 0 the name, 1 the value read-out, 2 the curve read-out (message thread). */
    void updateCaption (int mode);
    /** The handle (start or end) drawn nearer to a point, start on a tie (message thread). */
    int getNearestHandle (juce::Point<float> point);

    /** Stores a handle's knob-side position and moves its drawing (message thread). */
    void setHandleValue (int index, float position);
    /** Recomputes the travelling dot from start, end, curve and amount (message thread). */
    void updateIndicator();

    /** The parameter base id (any thread). */
    const juce::String& getBaseId() const noexcept { return baseId; }
    /** The display name the view gave (any thread). */
    const juce::String& getLabel() const noexcept { return label; }
    /** The caption under the knob (message thread). */
    juce::Label captionLabel;
    /** The second label over the caption, hidden but for the recording knob (message thread). */
    juce::Label recLabel;

    /** True while base+"M" is false (message thread). */
    bool isMotionOff() const noexcept { return motionOff; }
    /** The static range's ends sum to zero: the arc grows from 12 o'clock (message thread). */
    bool isBipolar() const noexcept { return bipolar; }
    /** A handle's knob-side position, 0..1 (message thread). */
    float getPosition (int index) const noexcept { return values[(size_t) index]; }
    /** Where a handle is drawn (message thread). */
    juce::Point<float> getHandlePoint (int index) const noexcept { return handlePos[(size_t) index]; }
    /** Where the travelling dot is drawn (message thread). */
    juce::Point<float> getIndicatorPoint() const noexcept { return indicatorPos; }
    /** The thin outline ring (message thread). */
    juce::Rectangle<float> getRingArea() const noexcept { return ringArea; }
    /** The square whose inscribed circle the handles run on (message thread). */
    juce::Rectangle<float> getKnobArea() const noexcept { return knobArea; }
    /** The handles' orbit radius (message thread). */
    float getRadius() const noexcept { return radius; }
    /** The curve editor in the centre (message thread). */
    CurveControl& getCurveControl() noexcept { return curveControl; }
    /** The motion switch, a child of the view (message thread). */
    MotionButton& getMotionButton() noexcept { return motionButton; }
    /** The parameter behind a handle (message thread). */
    juce::RangedAudioParameter* getParameter (int index) const noexcept { return parameters[(size_t) index]; }

    /** The knob's scale runs against its parameter for these base ids (any thread). */
    static bool isMirrored (const juce::String& baseId);

    // Mouse (message thread).
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** The caption and the motion switch follow; hiding closes a running drag (message thread). */
    void visibilityChanged() override;
    /** A move to another parent, or none, closes a running drag (message thread). */
    void parentHierarchyChanged() override;
    /** Ring, arc, markers and dot, or the motion switch's hover text (message thread). */
    void paint (juce::Graphics&) override;
    /** Lays out ring, orbit, handles and the curve control (message thread). */
    void resized() override;

    /** base+"M" or "ShSemi" changed; carried to the message thread (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;
    /** The processor's amount moved (message thread). */
    void globalAmountChanged (float amount) override;

protected:
    /** Draws the static arc from 12 o'clock whatever the range (message thread). */
    void setBipolar (bool on) { bipolar = on; repaint(); }

    /** The processor the knob works on (message thread). */
    Vandrel& processor;
    kelo::CustomState& customState;

private:
    class Handles;

    void applyCustomState (const juce::String& id, const juce::var& value);
    void updateCurveVisibility();
    void motionButtonStateChanged();
    juce::Point<float> orbitPoint (float position) const;
    float toKnobSide (float plain) const;
    float toPlain (float position) const;
    void drawHandleMarker (juce::Graphics&, float position, int shape, juce::Colour colour) const;
    void drawStaticMarker (juce::Graphics&, float position, juce::Colour colour) const;

    const juce::String baseId, label;
    juce::NormalisableRange<float> range;
    std::array<float, 3> defaults { 0.0f, 0.0f, 0.0f };
    bool motionOff = false;
    bool bipolar = false;
    const bool mirrored;
    juce::Rectangle<float> ringArea, knobArea;
    float radius = 0.0f;
    std::array<float, 3> values { 0.0f, 1.0f, 1.0f };
    std::array<juce::Point<float>, 3> handlePos;
    float amount = 0.0f;
    juce::Point<float> indicatorPos;
    std::array<std::unique_ptr<kelo::ParameterAttachment>, 3> attachments;
    std::array<juce::RangedAudioParameter*, 3> parameters {};
    CurveControl curveControl;
    MotionButton motionButton;
    bool motionButtonHovered = false;
    std::unique_ptr<kelo::CustomStateListener> darkListener;
    bool isPitchKnob = false, semitone = false, isSmoothKnob = false;

    std::unique_ptr<Handles> handles;
    std::unique_ptr<RangeGesture> gesture;
    const juce::Component::SafePointer<VSlider> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VSlider)
};
