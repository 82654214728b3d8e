/*
 * Turns a start and end position and a modulation value into a drawn dial. A changed handle, a
 * curve edit, a new source value and a resize all lead to updateIndicator, which works out the
 * dot's place and asks for a repaint. The handles and the arc are read afresh from the range in
 * paint. Dot, arc and handles share the circle that resized lays out, so their places mean nothing
 * before the first layout, and their angles must be changed together.
 */
#include "MainDynamicKnob.h"
#include "ValueTexts.h"
#include "VandrelLookAndFeel.h"
#include "kelo/MessageThreadCall.h"

namespace knobShape
{
// The scale sweeps clockwise from just left of the bottom.
constexpr float arcSweep = RangeGesture::arcSweep;
constexpr float arcGapHalf = RangeGesture::arcGapHalf;
constexpr float pi = juce::MathConstants<float>::pi;

constexpr float ringThickness = 2.0f;
constexpr float arcThickness = 10.0f;
constexpr float dotDiameter = 5.5f;
constexpr float handleOutline = 1.75f;

enum HandleShape { endBar = 0, startAnticlockwise = 1, startClockwise = 2 };

// The inset comes from the width, so a flat box could get a negative height: 120 by 30 with an
// inset of 20 gives 30 - 40 = -10, which becomes 0.
static juce::Rectangle<float> insetBy (int w, int h, int inset)
{
    return juce::Rectangle<int> (inset, inset, juce::jmax (0, w - 2 * inset), juce::jmax (0, h - 2 * inset)).toFloat();
}
} // namespace knobShape

MainDynamicKnob::MainDynamicKnob (Vandrel& p, const juce::String& base, const juce::String& n)
    : RangeControl (p.getParameterMap(), base, RangeGesture::Kind::rotary, 0.01f),
      processor (p),
      state (p.getCustomState()),
      paramBase (base),
      name (n),
      curve (base, p.getCustomState())
{
    // Both callbacks are in place before attach, so a handle change reported from then on already
    // moves the dot.
    range.handlePoint = [this] (int handle) { return arcPoint (range.getValue (handle)); };
    range.onHandleChanged = [this] (int, float) { updateIndicator(); };
    range.attach();

    // Without both ids there is no range to show: the knob stays bare.
    if (! range.isComplete())
        return;

    addAndMakeVisible (curve);
    label.setJustificationType (juce::Justification::centred);
    setLabelText (0);
    curve.onChange = [this] { updateIndicator(); };

    // The listener holds a SafePointer instead of a bare this, because a repaint carried to the
    // message thread may come due after the knob is deleted.
    const juce::Component::SafePointer<MainDynamicKnob> self (this);
    themeListener = std::make_unique<kelo::CustomStateListener> (state, "Dark", [self] (const juce::var&)
    {
        kelo::callOnMessageThread<MainDynamicKnob> (self, [] (MainDynamicKnob& k) { k.repaint(); });
    });
}

MainDynamicKnob::~MainDynamicKnob()
{
    gesture.cancelDrag();
    state.removeListener (this, {});
    themeListener.reset();
    // The callback holds a bare this, so it is cleared before the members it would reach are torn
    // down.
    curve.onChange = nullptr;
}

void MainDynamicKnob::addToParent (juce::Component& parent)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // JUCE puts later siblings in front, so this order lays the switch over the knob and the label
    // over both.
    for (auto* c : { static_cast<juce::Component*> (this), static_cast<juce::Component*> (&motionButton), static_cast<juce::Component*> (&label) })
    {
        c->setVisible (true);
        parent.addAndMakeVisible (c);
    }
}

void MainDynamicKnob::setLabelBounds (juce::Rectangle<int> bounds)
{
    label.setBounds (bounds);
}

void MainDynamicKnob::setSourceValue (float x)
{
    // NaN would pass through jlimit unchanged and spoil the dot's position, so it is caught first.
    // 1.3 becomes 1, but infinity becomes 0, not 1.
    sourceValue = std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f;
    updateIndicator();
}

//==============================================================================
juce::Point<float> MainDynamicKnob::arcPoint (float position) const
{
    return RangeGesture::arcPoint (arcBounds.getCentre(), radius, position);
}

void MainDynamicKnob::updateIndicator()
{
    // The position is kept for getIndicatorValue and the point for paint. The point also depends
    // on the circle, so it goes stale when only the size changes.
    indicatorValue = range.getIndicatorPosition (sourceValue, curve.getCoefficient());
    indicatorPoint = arcPoint (indicatorValue);
    repaint();
}

void MainDynamicKnob::setLabelText (int mode)
{
    const auto text = mode == 1 ? getValueText()
                    : mode == 2 ? curve.getText()
                                : ValueTexts::rangeKnobName (name);
    label.setText (text, juce::dontSendNotification);
}

juce::String MainDynamicKnob::getValueText()
{
    auto* parameter = range.getParameter (gesture.readoutHandle());
    if (parameter == nullptr)
        return {};

    const auto plain = parameter->convertFrom0to1 (parameter->getValue());
    // A non-zero interval means that the parameter moves in steps, which the text formatting is
    // told.
    const auto stepped = parameter->getNormalisableRange().interval != 0.0f;
    return ValueTexts::knobValue (plain, parameter->getLabel(), parameter->getCurrentValueAsText(), stepped);
}

//==============================================================================
void MainDynamicKnob::visibilityChanged()
{
    RangeControl::visibilityChanged();
    // Hiding a component takes its children along but not its siblings, so the label and the
    // switch must be switched here.
    label.setVisible (isVisible());
    motionButton.setVisible (isVisible());
}

//==============================================================================
void MainDynamicKnob::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Both insets follow the width, as the art is drawn for square knobs.
    ringBounds = knobShape::insetBy (w, h, w / 6);
    arcBounds = knobShape::insetBy (w, h, w / 12);
    radius = arcBounds.getWidth() * 0.5f;

    // At 120 by 120 the ring is inset by 20 and the arc by 10, which gives a radius of 50. The
    // curve control is inset by 36 and gets the middle 48 by 48.
    const auto m = (int) (0.3f * (float) w);
    curve.setVisible (range.isComplete());
    curve.setBounds (m, m, juce::jmax (0, w - 2 * m), juce::jmax (0, h - 2 * m));

    // Comes last because the dot's point is computed from the new centre and radius.
    updateIndicator();
}

// The shapes straddle the circle, 4.5 pixels to either side. At the top, a tip to the right points
// clockwise and one to the left anticlockwise, and the rotation keeps that sense. Position 0 turns
// by half a circle plus arcGapHalf, which is where the arc in paint begins too.
juce::Path MainDynamicKnob::handleShape (int shape, float position) const
{
    const auto centre = arcBounds.getCentre();
    const auto tx = centre.x, ty = centre.y - radius;
    const auto y0 = ty - 4.5f;

    juce::Path p;
    if (shape == knobShape::endBar)
    {
        p.addRectangle (tx - 1.5f, y0, 3.0f, 9.0f);
    }
    else if (shape == knobShape::startClockwise)
    {
        p.addTriangle (tx - 1.5f, y0, tx - 1.5f, y0 + 9.0f, tx + 5.5f, y0 + 4.5f);
    }
    else
    {
        p.addTriangle (tx + 1.5f, y0, tx + 1.5f, y0 + 9.0f, tx - 5.5f, y0 + 4.5f);
    }

    // Built at the top of the circle, then carried round to the handle's place.
    p.applyTransform (juce::AffineTransform::rotation (position * knobShape::arcSweep + knobShape::pi + knobShape::arcGapHalf, centre.x, centre.y));
    return p;
}

void MainDynamicKnob::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr || ! range.isComplete())
        return;

    const auto start = range.getValue (RangeGesture::startHandle);
    const auto end = range.getValue (RangeGesture::endHandle);
    // A range whose start lies above its end changes colour and turns the start triangle
    // anticlockwise, so the tip still points towards the end. Equal values count as rising.
    const auto falling = start > end;
    const auto rangeColour = lf->colour (falling ? 14 : 15);
    const auto markColour = lf->palette.isDark ? juce::Colours::white : lf->colour (4);
    const auto centre = arcBounds.getCentre();

    g.setColour (rangeColour.withAlpha ((juce::uint8) 0x99));
    g.drawEllipse (ringBounds, knobShape::ringThickness);

    // Arc angles count clockwise from the top; a half-turn makes them count from the bottom.
    juce::Path arc;
    // The same sweep and gap as in handleShape keep the arc's ends under the handles: 0.25 to 0.75
    // covers half the sweep.
    arc.addCentredArc (centre.x, centre.y, radius, radius, knobShape::pi,
                       start * knobShape::arcSweep + knobShape::arcGapHalf, end * knobShape::arcSweep + knobShape::arcGapHalf, true);
    g.setColour (rangeColour);
    g.strokePath (arc, juce::PathStrokeType (knobShape::arcThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (markColour);
    g.fillEllipse (juce::Rectangle<float> (knobShape::dotDiameter, knobShape::dotDiameter).withCentre (indicatorPoint));

    const juce::PathStrokeType outline (knobShape::handleOutline, juce::PathStrokeType::mitered, juce::PathStrokeType::square);
    for (const auto& [shape, position] : { std::pair<int, float> { knobShape::endBar, end },
                                           std::pair<int, float> { falling ? knobShape::startAnticlockwise : knobShape::startClockwise, start } })
    {
        const auto path = handleShape (shape, position);
        g.fillPath (path);
        g.strokePath (path, outline);
    }

    // The label is not a child, yet it is styled here, so the repaint after a theme change also
    // brings its text colour up to date.
    label.setFont (getMediumFont().withHeight (22.0f));
    label.setColour (juce::Label::textColourId, lf->colour (4));
}
