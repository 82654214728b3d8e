/*
 * Layers arcs, a pointer and text on a slider. Areas are computed once in resized and only read in
 * paint, so a size must be set before anything shows properly. Meter updates and theme changes
 * merely request a repaint; paint then pulls the value, level and palette together and also
 * restyles the name label. The dragging flag follows the slider's own drag callbacks and tells
 * endDrag whether a gesture is open.
 */
#include "SequencerKnob.h"
#include "../VandrelLookAndFeel.h"
#include "kelo/MessageThreadCall.h"

namespace sequencerKnobShape
{
constexpr float pi = juce::MathConstants<float>::pi;

static juce::Rectangle<float> insetArea (int w, int h, int m)
{
    // The floor of 0 keeps a component smaller than twice its inset from getting a negative size.
    return juce::Rectangle<int> (m, m, juce::jmax (0, w - 2 * m), juce::jmax (0, h - 2 * m)).toFloat();
}

// An arc of the sweep starting at the rotation's zero, stroked without caps.
static void strokeArc (juce::Graphics& g, juce::Rectangle<float> area, float radius, float rotation, float length, float thickness)
{
    juce::Path arc;
    // Angles run clockwise from 12 o'clock, so a rotation of pi starts at 6. A length of 1 ends at
    // 6.282557 + 0.000314 = 6.282871, just short of 2 pi (6.283185).
    arc.addCentredArc (area.getCentreX(), area.getCentreY(), radius, radius, rotation,
                       SequencerKnob::epsilon, length * SequencerKnob::sweep + SequencerKnob::epsilon, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace sequencerKnobShape

juce::String SequencerKnob::NameLabel::printable (const juce::String& text)
{
    juce::String out;
    // Only the drawn copy is filtered; getText still returns the control characters. A tab
    // followed by "Gain" draws as "Gain".
    for (auto c : text)
        if (c >= 0x20 && c != 0x7f)
            out += juce::String::charToString (c);
    return out;
}

void SequencerKnob::NameLabel::paint (juce::Graphics& g)
{
    if (isBeingEdited())
        return;
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (getFont());
    g.drawFittedText (printable (getText()), getBorderSize().subtractedFrom (getLocalBounds()), getJustificationType(),
                      1, getMinimumHorizontalScale());
}

SequencerKnob::SequencerKnob (kelo::CustomState& state)
{
    nameLabel.setJustificationType (juce::Justification::centred);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // The callback holds a SafePointer, which turns null once the knob is deleted, because the
    // repaint may run later than the state change.
    const juce::Component::SafePointer<SequencerKnob> self (this);
    darkListener = std::make_unique<kelo::CustomStateListener> (state, "Dark", [self] (const juce::var&)
    {
        kelo::callOnMessageThread<SequencerKnob> (self, [] (SequencerKnob& k) { k.repaint(); });
    });
}

SequencerKnob::~SequencerKnob()
{
    // Dropped first, so that no theme change calls in while the other members are being destroyed.
    darkListener.reset();
}

void SequencerKnob::setMeterLevel (float level)
{
    // NaN needs its own test: it fails both comparisons in jlimit and would pass through
    // unclamped.
    meterLevel = std::isnan (level) ? 0.0f : juce::jlimit (0.0f, 1.0f, level);
    repaint();
}

void SequencerKnob::endDrag()
{
    // Without an open drag there is no gesture to close, so a second call does nothing: the first
    // release has cleared the flag through stoppedDragging.
    if (! dragging)
        return;

    // The slider ends its drag, and tells its listeners, on a release.
    const auto now = juce::Time::getCurrentTime();
    mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                               juce::MouseInputSource::defaultTiltY, this, this, now, {}, now, 1, false));
}

juce::String SequencerKnob::getValueText (double value) const
{
    // Calling an empty std::function would throw, hence the test. The fallback turns 3.14 into
    // "3.1".
    return valueToText ? valueToText (value) : juce::String (value, 1);
}

void SequencerKnob::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Both insets follow the width: the knobs are square.
    ringArea = sequencerKnobShape::insetArea (w, h, w / 5);
    // Integer division: a width of 60 insets the ring by 12 and the arc by 5, giving diameters of
    // 36 and 50 and an arc radius of 25.
    arcArea = sequencerKnobShape::insetArea (w, h, w / 12);
    arcRadius = arcArea.getWidth() / 2.0f;
}

void SequencerKnob::paint (juce::Graphics& g)
{
    // Every theme colour comes from this look and feel, so under any other the knob stays blank.
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    g.setColour (lf->colour (0).withAlpha ((juce::uint8) 0x99));
    g.drawEllipse (ringArea, 2.0f);

    if (showMeter && ! std::isnan (meterLevel))
    {
        const auto level = meterLevel;
        // One unit outside the ring's edge, the 5-wide meter stroke spans 1.5 inside to 3.5
        // outside and hides the 2-wide ring line beneath it.
        const auto meterRadius = ringArea.getWidth() / 2.0f + 1.0f;

        // The lower half, from 6 o'clock through 9 to 12, warm at the bottom.
        juce::ColourGradient lower (lf->colour (0), 0.0f, ringArea.getBottom(), juce::Colour (0xff53491e), 0.0f, ringArea.getY(), false);
        lower.addColour (0.5, juce::Colour (0xffa08935));
        g.setGradientFill (lower);
        // Capped at half a turn. A level of 0.25 ends at 9 o'clock, and 0.5 or more ends at 12.
        sequencerKnobShape::strokeArc (g, ringArea, meterRadius, sequencerKnobShape::pi, juce::jmin (0.5f, level), 5.0f);

        // The upper half starts a touch before 12 so the halves meet without a gap.
        if (level > 0.5f)
        {
            juce::ColourGradient upper (juce::Colour (0xff53491e), 0.0f, ringArea.getY(), juce::Colour (0xff2c2712), 0.0f, ringArea.getBottom(), false);
            upper.addColour (0.5, juce::Colour (0xff555555));
            g.setGradientFill (upper);
            // A level of 0.75 leaves 0.25, a quarter turn ending just before 3 o'clock. The
            // initial 1.5 leaves 1.0, nearly a whole turn painted over the lower half.
            sequencerKnobShape::strokeArc (g, ringArea, meterRadius, -0.05f, level - 0.5f, 5.0f);
        }
    }

    const auto p = (float) valueToProportionOfLength (getValue());
    g.setColour (lf->colour (0));
    sequencerKnobShape::strokeArc (g, arcArea, arcRadius, sequencerKnobShape::pi, p, 11.0f);

    const auto cx = arcArea.getCentreX(), cy = arcArea.getCentreY();
    juce::Path pointer;
    // Built upright at 12 o'clock, reaching 5 to either side of the arc's centre line, then turned
    // about the centre. At p = 0.5 pointerAngle gives about 2 pi, so the pointer stands at 12
    // again.
    pointer.addRectangle (cx - 1.0f, cy - arcRadius - 5.0f, 2.0f, 10.0f);
    pointer.closeSubPath();
    pointer.applyTransform (juce::AffineTransform::rotation (pointerAngle (p), cx, cy));
    g.setColour (lf->colour (4));
    g.fillPath (pointer);
    g.strokePath (pointer, juce::PathStrokeType (1.75f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));

    // The label's height sets its font size, with a floor of 1 for a label not yet given a height.
    const auto labelFont = getMediumFont().withHeight ((float) juce::jmax (1, nameLabel.getHeight()));
    if (nameLabel.getFont() != labelFont)
        nameLabel.setFont (labelFont);
    nameLabel.setColour (juce::Label::textColourId, lf->colour (4));

    g.setFont (getMediumFont().withHeight (18.0f));
    g.setColour (lf->colour (4));
    g.drawText (getValueText (getValue()),
                juce::Rectangle<float> (arcArea.getX() + 5.0f, arcArea.getY() + (arcArea.getHeight() - 20.0f) / 2.0f,
                                        arcArea.getWidth() - 10.0f, 20.0f),
                juce::Justification::centred, true);
}
