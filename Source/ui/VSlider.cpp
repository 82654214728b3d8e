/*
 * Drives and paints a round knob over three parameters: the start and end of a motion range, and
 * one static value used while motion is off. Mouse events go to a gesture object, which writes
 * through the nested Handles class to the parameter attachments. The attachments' callbacks bring
 * values back to setHandleValue, the one place here where the stored positions change, and it asks
 * for a repaint. The motion key in the custom state picks the pair or the static value, while the
 * global amount, bent by the curve control, places the dot between start and end. Positions follow
 * the size, so resized() works them out again.
 */
#include "VSlider.h"
#include "ValueTexts.h"
#include "VandrelLookAndFeel.h"
#include "Source/PluginHelpers.h"
#include "Source/main/ModulatedParameter.h"
#include "kelo/MessageThreadCall.h"

namespace
{
// With motion on the scale sweeps about 353 degrees around a gap at the bottom.
constexpr float arcSweep = RangeGesture::arcSweep;
constexpr float arcGapHalf = RangeGesture::arcGapHalf;
// With motion off the static value takes the full circle but for a hair.
constexpr float staticSweep = 6.282557f;
// Twice this plus staticSweep is one full turn, 6.282557 + 2 x 0.000314236 = 6.283185, so
// positions 0 and 1 lie on either side of the bottom without meeting.
constexpr float staticGapHalf = 0.000314236f;
constexpr float pi = juce::MathConstants<float>::pi;

constexpr float ringThickness = 2.0f;
constexpr float arcThickness = 11.0f;
constexpr float dotDiameter = 5.5f;
constexpr float markerOutline = 1.75f;

// The triangle's direction tells which way the range runs from start to end. drawHandleMarker
// takes the last shape for any value other than the first two.
enum MarkerShape { endBar, startClockwise, startAnticlockwise };

// A shift drag moves the pair this far per pixel on each event after the first.
constexpr float linkedStep = 0.0004f;

juce::Rectangle<float> insetBy (int w, int h, int inset)
{
    // Sides stop at 0 instead of going negative: at 120 x 30 with an inset of 22 the width is 76,
    // and the height, which would be -14, becomes 0.
    return juce::Rectangle<int> (inset, inset, juce::jmax (0, w - 2 * inset), juce::jmax (0, h - 2 * inset)).toFloat();
}

// Covers both pitch ids, so snapping works on either, while the isPitchKnob flag that changes the
// texts is set for ShPitch alone.
bool isSemitoneKnob (const juce::String& baseId)
{
    return baseId == ParamIds::ShPitch || baseId == ParamIds::ShPitchPlus;
}

// Whole semitones of the pitch knobs' -24..+24 scale, halves away from zero.
float snappedToSemitone (float p) noexcept
{
    // For example 0.52 gives 24.96 - 24 = 0.96, which rounds to 1 semitone and comes back as 25 /
    // 48 = 0.5208.
    return ((float) std::round (p * 48.0f - 24.0f) + 24.0f) / 48.0f;
}
} // namespace

//==============================================================================
/** The knob's three parameters as the gestures see them: knob-side positions
    written through the attachments, mirrored where the knob runs backwards. */
class VSlider::Handles : public RangeGesture::Target
{
public:
    explicit Handles (VSlider& k) : knob (k) {}

    float getPosition (int h) const override { return knob.values[(size_t) h]; }

    // The stored position is not touched here; it changes when the attachment's callback reaches
    // setHandleValue. A handle without a parameter has no attachment, and the write is dropped.
    void writePosition (int h, float position) override
    {
        if (auto& a = knob.attachments[(size_t) h])
            a->setValueAsPartOfGesture (knob.toPlain (RangeGesture::clampPosition (position)));
    }

    void beginGesture (int h) override
    {
        if (auto& a = knob.attachments[(size_t) h])
            a->beginGesture();
    }

    void endGesture (int h) override
    {
        if (auto& a = knob.attachments[(size_t) h])
            a->endGesture();
    }

    // Defaults are kept as plain parameter values, so they go through the same mirroring as live
    // values before the gesture sees them.
    float getResetPosition (int h) const override { return knob.toKnobSide (knob.defaults[(size_t) h]); }
    juce::Point<float> getHandlePoint (int h) const override { return knob.handlePos[(size_t) h]; }

    // This is the parameter's own 0..1 value, not the knob-side position: on a mirrored knob with
    // a linear range, position 0.2 belongs to value 0.8. Use it together with writeParameterValue,
    // and don't mix the pair with getPosition and writePosition.
    float getParameterValue (int h) const override
    {
        auto* p = knob.parameters[(size_t) h];
        return p != nullptr ? p->getValue() : 0.0f;
    }

    void writeParameterValue (int h, float value) override
    {
        auto* p = knob.parameters[(size_t) h];
        // The attachment takes plain values, so the 0..1 value is converted first, without the
        // mirroring that toPlain would add.
        if (auto& a = knob.attachments[(size_t) h]; a != nullptr && p != nullptr)
            a->setValueAsPartOfGesture (p->convertFrom0to1 (RangeGesture::clampPosition (value)));
    }

    float snapPosition (int, float position, bool ctrl) const override
    {
        return ctrl && isSemitoneKnob (knob.baseId) ? snappedToSemitone (position) : position;
    }

    // Read from the knob at the time of the call, so the gesture follows the motion switch without
    // being told; -1 means the start and end pair is in use.
    int getStaticHandle() const override { return knob.motionOff ? staticHandle : -1; }

private:
    VSlider& knob;
};

//==============================================================================
bool VSlider::isMirrored (const juce::String& id)
{
    return id == ParamIds::ModFiltBnkFreqSync || id == ParamIds::ReptRepLengthSync || id == ParamIds::ReptRepLengthFree;
}

VSlider::VSlider (Vandrel& p, const juce::String& base, const juce::String& name)
    : processor (p),
      customState (p.getCustomState()),
      baseId (base),
      label (name),
      mirrored (isMirrored (base)),
      curveControl (base, p.getCustomState())
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto& map = processor.getParameterMap();

    // The static parameter's range converts all three handles. It must be read before the
    // attachments are made below, because their callback goes through toKnobSide.
    if (auto* staticParameter = map.getParameter (PluginHelpers::PID (baseId, Static)))
        range = staticParameter->getNormalisableRange();
    // A range centred on zero counts as bipolar: -24..24 sums to 0, 0..100 does not. Such a knob
    // fills its static arc from the top.
    bipolar = range.start + range.end == 0.0f;

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    curveControl.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    handles = std::make_unique<Handles> (*this);
    gesture = std::make_unique<RangeGesture> (*handles, RangeGesture::Kind::rotary, linkedStep);

    for (int i : { startHandle, endHandle, staticHandle })
    {
        const auto id = PluginHelpers::PID (baseId, i);
        auto* parameter = map.getParameter (id);
        jassert (parameter != nullptr); // the views only build knobs on registered ids
        if (parameter == nullptr)
            continue;

        parameters[(size_t) i] = parameter;
        attachments[(size_t) i] = std::make_unique<kelo::ParameterAttachment> (
            *parameter, [this, i] (float plain) { setHandleValue (i, toKnobSide (plain)); });
        // The stored value comes in through the callback above. The knob has no size at this
        // point, so the handle points become right only after resized().
        attachments[(size_t) i]->sendInitialUpdate();
        defaults[(size_t) i] = RangeGesture::resetValueOf (id, *parameter);
    }

    addAndMakeVisible (curveControl);
    for (auto* l : { &captionLabel, &recLabel })
    {
        l->setJustificationType (juce::Justification::centred);
        l->setText (label, juce::dontSendNotification);
        // The captions are for reading only; a press on one goes to whatever lies beneath it.
        l->setInterceptsMouseClicks (false, false);
    }

    processor.addGlobalAmountListener (this);
    curveControl.onChange = [this] { updateIndicator(); };

    motionButton.onClick = [this]
    {
        // Only the custom state is written. motionOff changes when the state's notification
        // reaches applyCustomState, so a click and a restored state take the same path.
        customState.setValue (PluginHelpers::PID (baseId, Motion), motionButton.getToggleState(), false);
    };
    motionButton.onStateChange = [this] { motionButtonStateChanged(); };

    const auto motionKey = PluginHelpers::PID (baseId, Motion);
    customState.addListener (this, motionKey);
    // The listener is added before the value is read, so a write between the two steps still
    // arrives as a notification.
    applyCustomState (motionKey, customState.getValue (motionKey));

    const auto safe = self;
    // Colours are looked up in paint(), so a theme change needs no more than a repaint. The
    // callback holds the copied pointer rather than the knob itself, since it may be called from
    // another thread.
    darkListener = std::make_unique<kelo::CustomStateListener> (customState, "Dark", [safe] (const juce::var&)
    {
        kelo::callOnMessageThread<VSlider> (safe, [] (VSlider& k) { k.repaint(); });
    });

    if (baseId == ParamIds::ShPitch)
    {
        isPitchKnob = true;
        customState.addListener (this, ParamIds::ShSemi);
        semitone = (bool) customState.getValue (ParamIds::ShSemi);
    }
    isSmoothKnob = baseId == ParamIds::PuSmo;
    // Comes after the semitone flag is read, because the name shown in mode 0 depends on it.
    updateCaption (0);
}

VSlider::~VSlider()
{
    // No release will reach a knob that goes mid-drag; the host must not keep a gesture open.
    gesture->cancelDrag();
    // The knob leaves its listeners and clears the callbacks that capture it before its members
    // are destroyed, so none can run on a half-destroyed knob.
    processor.removeGlobalAmountListener (this);
    customState.removeListener (this, {});
    darkListener.reset();
    curveControl.onChange = nullptr;
    motionButton.onClick = nullptr;
    motionButton.onStateChange = nullptr;
}

//==============================================================================
void VSlider::addToParent (juce::Component& parent)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // The motion button and the captions become siblings of the knob, not children. They therefore
    // don't follow its visibility by themselves; visibilityChanged() passes it on to the button
    // and the main caption.
    for (auto* c : { static_cast<juce::Component*> (this), static_cast<juce::Component*> (&motionButton),
                     static_cast<juce::Component*> (&captionLabel) })
    {
        c->setVisible (true);
        parent.addAndMakeVisible (c);
    }
    recLabel.setVisible (false);
    parent.addChildComponent (recLabel);
}

void VSlider::setLabelBounds (juce::Rectangle<int> bounds)
{
    captionLabel.setBounds (bounds);
    recLabel.setBounds (bounds);
}

void VSlider::setMotionButtonBounds (juce::Rectangle<int> bounds)
{
    motionButton.setBounds (bounds);
}

juce::Rectangle<int> VSlider::getMotionButtonArea() const
{
    auto* parent = motionButton.getParentComponent();
    // The button's bounds are in the parent's coordinates, so they are converted to the knob's
    // own. Before addToParent there is nothing to convert from, and the bounds are returned as
    // they are.
    return parent != nullptr ? getLocalArea (parent, motionButton.getBounds()) : motionButton.getBounds();
}

//==============================================================================
float VSlider::toKnobSide (float plain) const
{
    // The mirrored knobs turn clockwise as their parameter falls.
    const auto v = mirrored ? range.start + range.end - plain : plain;
    // With a mirrored range of 0..10, a plain 3 becomes 0 + 10 - 3 = 7 and so position 0.7;
    // toPlain turns 0.7 into 0.3 and back into 3.
    return RangeGesture::clampPosition (range.convertTo0to1 (juce::jlimit (range.start, range.end, v)));
}

float VSlider::toPlain (float position) const
{
    return range.convertFrom0to1 (mirrored ? 1.0f - position : position);
}

juce::Point<float> VSlider::orbitPoint (float position) const
{
    return RangeGesture::arcPoint (knobArea.getCentre(), radius, position);
}

void VSlider::setHandleValue (int index, float position)
{
    values[(size_t) index] = RangeGesture::clampPosition (position);
    handlePos[(size_t) index] = orbitPoint (values[(size_t) index]);
    // The dot is not drawn while motion is off, so its place needn't be worked out;
    // updateIndicator() asks for the repaint itself.
    if (motionOff)
        repaint();
    else
        updateIndicator();
}

void VSlider::updateIndicator()
{
    const auto s = values[startHandle], e = values[endHandle];
    const auto shaped = ModulatedParameter::mapThroughCurve (amount, curveControl.getCoefficient(), 0.0f, 1.0f);
    // Works in both directions: from start 0.8 to end 0.2, a shaped amount of 0.25 gives 0.8 -
    // 0.15 = 0.65. If the curve yields no finite number, the plain amount is used instead.
    const auto t = s + (e - s) * (std::isfinite (shaped) ? shaped : amount);
    indicatorPos = orbitPoint (RangeGesture::clampPosition (t));
    repaint();
}

int VSlider::getNearestHandle (juce::Point<float> point)
{
    // A tie goes to the start handle, which also decides when both lie on the same point.
    return point.getDistanceFrom (handlePos[endHandle]) < point.getDistanceFrom (handlePos[startHandle]) ? endHandle : startHandle;
}

//==============================================================================
juce::String VSlider::getValueText()
{
    // A drag keeps its own handle even when the pointer is nearer to the other one. The text is
    // then read from the parameter, so a mirrored knob still shows the parameter's true value.
    const auto index = gesture->isDragging() ? gesture->getDragHandle()
                     : motionOff             ? staticHandle
                                             : getNearestHandle (gesture->getLastMousePosition());
    auto* parameter = parameters[(size_t) index];
    if (parameter == nullptr)
        return {};

    auto v = parameter->convertFrom0to1 (parameter->getValue());
    // Semitones are shown as a fraction of the 24-semitone span: +12 becomes 0.5.
    if (isPitchKnob && semitone)
        v /= 24.0f;
    const auto stepped = parameter->getNormalisableRange().interval != 0.0f;
    return ValueTexts::knobValue (v, parameter->getLabel(), parameter->getCurrentValueAsText(), stepped);
}

void VSlider::updateCaption (int mode)
{
    const auto text = mode == 1 ? getValueText()
                    : mode == 2 ? curveControl.getText()
                                : ValueTexts::effectKnobName (label, baseId, isPitchKnob && semitone);
    captionLabel.setText (text, juce::dontSendNotification);
}

//==============================================================================
void VSlider::customStateChanged (const juce::String& id, const juce::var& value)
{
    // Randomisation and state restores write these keys on the host's thread.
    kelo::callOnMessageThread<VSlider> (self, [id, value] (VSlider& k) { k.applyCustomState (id, value); });
}

void VSlider::applyCustomState (const juce::String& id, const juce::var& value)
{
    if (id == ParamIds::ShSemi)
    {
        semitone = (bool) value;
        return;
    }

    // Any id other than the semitone key is taken as the motion key, since the knob registers for
    // no others. A new key needs its own branch above, or it would switch motion.
    motionOff = ! (bool) value;
    // Sent without notification, so that showing the state does not run the button's handlers and
    // write the value back.
    motionButton.setToggleState (! motionOff, juce::dontSendNotification);
    updateCurveVisibility();
    updateIndicator();
}

void VSlider::globalAmountChanged (float a)
{
    amount = std::isfinite (a) ? juce::jlimit (0.0f, 1.0f, a) : 0.0f;
    updateIndicator();
}

void VSlider::updateCurveVisibility()
{
    // Child components paint over their parent, so the curve control would cover the motion text
    // that paint() draws during a hover.
    curveControl.setVisible (! motionOff && ! motionButtonHovered);
}

void VSlider::motionButtonStateChanged()
{
    const auto hovered = motionButton.isOver();
    // The button also reports presses and toggles here; only a change of hover matters.
    if (hovered == motionButtonHovered)
        return;
    motionButtonHovered = hovered;
    updateCurveVisibility();
    repaint();
}

//==============================================================================
void VSlider::mouseMove (const juce::MouseEvent& e)
{
    gesture->mouseMove (RangeGesture::eventFrom (e));
}

void VSlider::mouseDown (const juce::MouseEvent& e)
{
    gesture->mouseDown (RangeGesture::eventFrom (e));
}

void VSlider::mouseDrag (const juce::MouseEvent& e)
{
    gesture->mouseDrag (RangeGesture::eventFrom (e));
}

void VSlider::mouseUp (const juce::MouseEvent& e)
{
    gesture->mouseUp (RangeGesture::eventFrom (e));
}

void VSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    gesture->mouseDoubleClick (RangeGesture::eventFrom (e));
}

void VSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    gesture->mouseWheelMove (RangeGesture::eventFrom (e), wheel.deltaX, wheel.deltaY);
}

void VSlider::parentHierarchyChanged()
{
    // The view was taken out of its card (or put into one): no release may reach the knob.
    gesture->cancelDrag();
}

void VSlider::visibilityChanged()
{
    // A hidden knob may never see the release, so the drag ends here.
    if (! isVisible())
        gesture->cancelDrag();
    captionLabel.setVisible (isVisible());
    motionButton.setVisible (isVisible());
}

//==============================================================================
void VSlider::resized()
{
    const auto w = getWidth(), h = getHeight();
    // All insets come from the width: at 120 x 120 the ring is inset by 22 and is 76 wide, the
    // orbit is inset by 10 with a radius of 50, and the curve control is inset by 36 and is 48
    // wide.
    ringArea = insetBy (w, h, (int) ((float) w / 5.3f));
    knobArea = insetBy (w, h, w / 12);
    radius = knobArea.getWidth() * 0.5f;

    for (int i : { startHandle, endHandle, staticHandle })
        handlePos[(size_t) i] = orbitPoint (values[(size_t) i]);

    const auto m = (int) (0.3f * (float) w);
    curveControl.setBounds (m, m, juce::jmax (0, w - 2 * m), juce::jmax (0, h - 2 * m));
    updateIndicator();
}

void VSlider::drawHandleMarker (juce::Graphics& g, float position, int shape, juce::Colour colour) const
{
    const auto centre = knobArea.getCentre();
    const auto cx = centre.x, ty = centre.y - radius;

    juce::Path p;
    if (shape == endBar)
        p.addRectangle (cx - 1.5f, ty - 4.5f, 3.0f, 9.0f);
    else if (shape == startClockwise)
        p.addTriangle (cx - 1.5f, ty - 4.5f, cx - 1.5f, ty + 4.5f, cx + 5.5f, ty);
    else
        p.addTriangle (cx + 1.5f, ty - 4.5f, cx + 1.5f, ty + 4.5f, cx - 5.5f, ty);

    // Built at the top of the orbit, then carried round to the handle's place.
    p.applyTransform (juce::AffineTransform::rotation (position * arcSweep + pi + arcGapHalf, cx, centre.y));
    g.setColour (colour);
    g.fillPath (p);
    // The outline adds half its 1.75 px width on each side, so the 3 px end bar appears 4.75 px
    // wide.
    g.strokePath (p, juce::PathStrokeType (markerOutline, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}

void VSlider::drawStaticMarker (juce::Graphics& g, float position, juce::Colour colour) const
{
    const auto centre = knobArea.getCentre();
    const auto cx = centre.x, ty = centre.y - radius;

    juce::Path p;
    p.addRectangle (cx - 1.5f, ty - 4.665f, 3.0f, 9.33f);
    // Position 0.5 turns the bar by 3.141279 + 3.141593 + 0.000314 = 6.283185, a full turn, which
    // leaves it at the top; position 0 puts it just past the bottom.
    p.applyTransform (juce::AffineTransform::rotation (position * staticSweep + pi + staticGapHalf, cx, centre.y));
    g.setColour (colour);
    g.fillPath (p);
    g.strokePath (p, juce::PathStrokeType (markerOutline, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}

void VSlider::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    // A caption not yet laid out has height 0; the lower limit keeps the font height above zero.
    const auto font = getRegularFont().withHeight (juce::jlimit (0.1f, 10000.0f, (float) captionLabel.getHeight()));
    for (auto* l : { &captionLabel, &recLabel })
    {
        l->setFont (font);
        l->setColour (juce::Label::textColourId, lf->colour (12));
    }

    const auto s = values[startHandle], e = values[endHandle], c = values[staticHandle];
    // The arc's colour also shows the direction: a start beyond the end gets a different one from
    // a forward range.
    const auto arcColour = motionOff ? lf->colour (0) : lf->colour (s > e ? 14 : 15);
    const auto dotColour = lf->palette.isDark ? juce::Colours::white : lf->colour (4);
    const auto centre = knobArea.getCentre();

    g.setColour (lf->knobRingColour (arcColour));
    g.drawEllipse (ringArea, ringThickness);

    // Arc angles count clockwise from 12 o'clock; a half-turn makes them count from 6.
    juce::Path arc;
    // With start beyond end the arc simply runs backwards. A bipolar static value fills from 12
    // o'clock: nothing at 0.5, a quarter of the sweep clockwise at 0.75 and the same anticlockwise
    // at 0.25. Other static values fill from the bottom.
    if (! motionOff)
        arc.addCentredArc (centre.x, centre.y, radius, radius, pi, s * arcSweep + arcGapHalf, e * arcSweep + arcGapHalf, true);
    else if (bipolar)
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.0f, (c - 0.5f) * arcSweep, true);
    else
        arc.addCentredArc (centre.x, centre.y, radius, radius, pi, staticGapHalf, c * staticSweep + staticGapHalf, true);
    g.setColour (arcColour);
    g.strokePath (arc, juce::PathStrokeType (arcThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (! motionOff)
    {
        g.setColour (dotColour);
        g.fillEllipse (juce::Rectangle<float> (dotDiameter, dotDiameter).withCentre (indicatorPos));
        drawHandleMarker (g, e, endBar, dotColour);
        // Drawn after the dot and the end bar, so the start triangle stays on top where they meet.
        drawHandleMarker (g, s, s > e ? startAnticlockwise : startClockwise, dotColour);
    }
    else
    {
        drawStaticMarker (g, c, dotColour);
    }

    if (motionButtonHovered)
    {
        g.setColour (juce::Colours::black);
        // This comes last, to hide what was drawn before. The arc reaches 11 / 2 = 5.5 px beyond
        // the orbit, so 6 px more covers it.
        g.fillEllipse (knobArea.expanded (6.0f));

        const auto curve = curveControl.getBounds();
        auto area = juce::Rectangle<int> (curve.getX() - 14, curve.getY() - 5, curve.getWidth() + 28, curve.getHeight() + 10);
        // removeFromTop also shortens area, which leaves the lower half for the On/Off text.
        const auto upper = area.removeFromTop (area.getHeight() / 2);
        g.setFont (getRegularFont().withHeight (20.0f));
        g.setColour (lf->colour (10));
        g.drawText ("Motion", upper, juce::Justification::centred, false);
        g.drawText (ValueTexts::onOff (! motionOff), area, juce::Justification::centred, false);
    }
}
