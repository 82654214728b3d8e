/*
 * Binds a rotary slider to one host parameter and draws it by hand. The constructor looks the
 * parameter up and attaches it, and paint turns the slider's current value into the angle shared
 * by arc and marker. Paint also sets the name label's text, font and colour, so the label follows
 * hover and value through the knob's own repaints.
 */
#include "VSliderStatic.h"
#include "VandrelLookAndFeel.h"

namespace staticSweep
{
// The full circle but for a hair, from 6 o'clock clockwise.
constexpr float sweep = 6.2831225f;
// Half of what sweep leaves of a full turn: 6.2831853 - 6.2831225 is about 0.0000628. Added to
// both angles, it keeps the arc's ends from meeting at position 1.
constexpr float gapHalf = 0.0000314713f;
constexpr float pi = juce::MathConstants<float>::pi;
} // namespace staticSweep

VSliderStatic::VSliderStatic (const kelo::ParameterMap& map, kelo::CustomState&, const juce::String& id, const juce::String& name)
    : paramId (id), label (name)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    setComponentID (paramId);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The name label swaps to the value text on hover, which needs a repaint on enter and exit.
    setRepaintsOnMouseActivity (true);

    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setText (label, juce::dontSendNotification);
    // The label is the knob's sibling in the view, so clicks on it pass to whatever lies beneath.
    nameLabel.setInterceptsMouseClicks (false, false);

    parameter = map.getParameter (paramId);
    jassert (parameter != nullptr); // the views only build knobs on registered ids
    // With an unregistered id the knob stays unattached in a release build, and paint then keeps
    // showing the name.
    if (parameter != nullptr)
        attachment = std::make_unique<kelo::SliderParameterAttachment> (*parameter, *this);
}

VSliderStatic::~VSliderStatic()
{
    attachment.reset();
}

void VSliderStatic::addToParent (juce::Component& parent)
{
    setVisible (true);
    parent.addAndMakeVisible (this);
    parent.addAndMakeVisible (nameLabel);
}

void VSliderStatic::setLabelBounds (juce::Rectangle<int> bounds)
{
    nameLabel.setBounds (bounds);
}

void VSliderStatic::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    const auto w = getWidth(), h = getHeight();
    // At a width of 60 the ring is inset by 11 and the knob square by 5: the arc runs at radius
    // 25, around a ring of radius 19.
    const auto ringInset = (int) ((float) w / 5.3f), knobInset = w / 12;
    const auto ringArea = juce::Rectangle<int> (ringInset, ringInset, juce::jmax (0, w - 2 * ringInset), juce::jmax (0, h - 2 * ringInset)).toFloat();
    const auto knobArea = juce::Rectangle<int> (knobInset, knobInset, juce::jmax (0, w - 2 * knobInset), juce::jmax (0, h - 2 * knobInset)).toFloat();
    const auto radius = knobArea.getWidth() * 0.5f;
    const auto centre = knobArea.getCentre();
    const auto p = (float) valueToProportionOfLength (getValue());
    // A non-finite proportion is drawn as 0 and never reaches the path geometry.
    const auto position = std::isfinite (p) ? juce::jlimit (0.0f, 1.0f, p) : 0.0f;
    const auto colour = lf->colour (0);
    const auto dotColour = lf->palette.isDark ? juce::Colours::white : lf->colour (4);

    g.setColour (lf->knobRingColour (colour));
    g.drawEllipse (ringArea, 2.0f);

    juce::Path arc;
    // The rotation by pi moves angle zero from 12 to 6 o'clock, so position 0.25 ends the arc at 9
    // o'clock. The marker below adds the same pi.
    arc.addCentredArc (centre.x, centre.y, radius, radius, staticSweep::pi, staticSweep::gapHalf, position * staticSweep::sweep + staticSweep::gapHalf, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (11.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The marker is built at the top of the orbit and carried round to the value.
    juce::Path marker;
    marker.addRectangle (centre.x - 1.5f, centre.y - radius - 4.665f, 3.0f, 9.33f);
    marker.applyTransform (juce::AffineTransform::rotation (position * staticSweep::sweep + staticSweep::pi + staticSweep::gapHalf, centre.x, centre.y));
    g.setColour (dotColour);
    g.fillPath (marker);
    g.strokePath (marker, juce::PathStrokeType (1.75f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));

    nameLabel.setFont (getRegularFont().withHeight (juce::jlimit (0.1f, 10000.0f, (float) nameLabel.getHeight())));
    nameLabel.setColour (juce::Label::textColourId, lf->colour (12));
    const auto showValue = parameter != nullptr && isMouseOverOrDragging();
    nameLabel.setText (showValue ? parameter->getCurrentValueAsText() : label, juce::dontSendNotification);
}
