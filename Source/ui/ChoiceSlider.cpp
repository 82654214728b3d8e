/*
 * Turns a rotary slider into a ring of choices that can be clicked, dragged or wheeled, with an
 * icon or a text for the choice shown. resized lays out the hit areas, mouseMove turns the pointer
 * into hoveredChoice, mouseDown sends that choice through the attachment, and paint and showValue
 * preview it. Hit areas, choices and drawn sectors are numbered differently, so the base areas in
 * resized, the mapping in mouseMove and positionOfChoice must change together. A drag sets
 * dragged, which suppresses the preview until mouseUp.
 */
#include "ChoiceSlider.h"
#include "VandrelLookAndFeel.h"

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
// The lit sector: the same warm yellow in both themes.
const juce::Colour sectorColour (0xFFE9C957);
// Radius of the stroke's centre line: with a thickness of 18 the ring covers 27 to 45 from the
// centre, whatever the component's size.
constexpr float sectorRadius = 36.0f;
constexpr float sectorThickness = 18.0f;

// Both ends count, so a range of 0 to 3 gives 4 choices; a reversed range gives 1.
int countChoices (const juce::NormalisableRange<float>& r)
{
    return (int) (juce::jmax (r.end, r.start) - r.start) + 1;
}

// The playback-speed knob names its choices instead of drawing them.
juce::String speedText (int choice)
{
    return choice == 0 ? "2x" : choice == 1 ? "0.5x" : "1x";
}
} // namespace

// The icon arrays are kept as pointers, not copied, so they must outlive the slider. A null array
// means no icon is drawn.
ChoiceSlider::ChoiceSlider (juce::RangedAudioParameter& p, const juce::String& name,
                            const juce::OwnedArray<juce::Drawable>* light,
                            const juce::OwnedArray<juce::Drawable>* dark)
    : label (name),
      parameter (p),
      range (p.getNormalisableRange()),
      numChoices (countChoices (range)),
      lightIcons (light),
      darkIcons (dark)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    attachment = std::make_unique<kelo::SliderParameterAttachment> (parameter, *this);

    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setText (label, juce::dontSendNotification);
    // Lets hover and clicks over the name reach the slider underneath.
    nameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameLabel);

    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    hitAreas.resize ((size_t) juce::jmax (0, numChoices));
}

ChoiceSlider::~ChoiceSlider()
{
    // The attachment refers to this slider, so it goes first, while the slider is still whole.
    attachment.reset();
}

int ChoiceSlider::getCurrentChoice() const
{
    const auto v = getValue();
    return std::isfinite (v) ? juce::jlimit (0, juce::jmax (0, numChoices - 1), (int) v) : 0;
}

int ChoiceSlider::positionOfChoice (int choice) const noexcept
{
    // Four and five choices start two sectors round, so choice 0 sits low on the left.
    return numChoices == 4 || numChoices == 5 ? (choice + 2) % numChoices : choice;
}

void ChoiceSlider::setStopAtEnd (bool stop)
{
    auto params = getRotaryParameters();
    params.stopAtEnd = stop;
    setRotaryParameters (params);
}

//==============================================================================
void ChoiceSlider::showValue (bool on)
{
    juce::String text = label;
    if (on && hoveredChoice >= 0 && ! dragged)
        text = parameter.getText (range.convertTo0to1 ((float) hoveredChoice), 0);
    else if (on)
        text = parameter.getCurrentValueAsText() + " " + parameter.getLabel();
    nameLabel.setText (text, juce::dontSendNotification);
}

//==============================================================================
void ChoiceSlider::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto cx = w / 2.0f, cy = h / 2.0f;
    // The middle 45 % of the width and 40 % of the height: at 100 x 100, x 27.5 to 72.5 and y 30
    // to 70. mouseMove finds no choice here, so a press can start a drag without selecting.
    centreArea = { 0.275f * w, 0.3f * h, juce::jmax (0.0f, w - 0.55f * w), juce::jmax (0.0f, h - 0.6f * h) };

    juce::Rectangle<float> base;
    if (numChoices == 3)
    {
        const auto strip = juce::Rectangle<float> (-34.0f, cy, cx + 34.0f, juce::jmax (0.0f, h / 3.0f + 4.0f - cy));
        // transformedBy returns the bounding box of the turned corners, so even a strip of height
        // 0 becomes a usable area. At 100 x 100 the strip is 84 long and flat, and its box spans
        // about x 50 to 92 and y -23 to 50, over the first sector.
        base = strip.transformedBy (juce::AffineTransform::rotation (2.0941856f, cx, cy));
    }
    else if (numChoices == 4)
    {
        base = { cx, 0.0f, cx, cy };
    }
    else
    {
        // This corner lies in the last of five sectors, the one positionOfChoice gives choice 2;
        // that is why area 0 means choice 2 in mouseMove.
        base = { 0.0f, 0.0f, 40.0f, 30.0f };
    }

    const auto step = numChoices > 0 ? 1.0f / (float) numChoices : 0.0f;
    for (size_t i = 0; i < hitAreas.size(); ++i)
        hitAreas[i] = base.transformedBy (juce::AffineTransform::rotation ((float) i * step * twoPi, cx, cy));
}

//==============================================================================
void ChoiceSlider::mouseMove (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);

    // Cleared before the search, so the centre and the gaps between areas leave no choice hovered.
    hoveredChoice = -1;
    if (! centreArea.contains (e.position))
    {
        for (size_t i = 0; i < hitAreas.size(); ++i)
        {
            if (hitAreas[i].contains (e.position))
            {
                // Hit area i means choice i for three choices, choice i + 2 for four and five.
                const auto n = numChoices;
                hoveredChoice = n == 4 || n == 5 ? ((int) i + 2) % n : (int) i;
                // The turned boxes can overlap; the lowest index wins.
                break;
            }
        }
    }
    repaint();
}

void ChoiceSlider::mouseExit (const juce::MouseEvent& e)
{
    setStopAtEnd (true);
    juce::Slider::mouseExit (e);
    hoveredChoice = -1;
    repaint();
}

// Uses the choice found by the last mouseMove; with -1 the press only prepares a drag.
void ChoiceSlider::mouseDown (const juce::MouseEvent& e)
{
    setStopAtEnd (true);
    // A complete gesture of its own: the host sees the click's change inside one,
    // and a click on the current choice sends none.
    if (hoveredChoice >= 0 && isEnabled())
        attachment->setValueAsCompleteGesture ((float) hoveredChoice);
    juce::Slider::mouseDown (e);
}

void ChoiceSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Off for the step only, so a drag past the last choice continues at the first.
    setStopAtEnd (false);
    if (isEnabled())
        juce::Slider::mouseDrag (e);
    // Set even when the slider is disabled; from here on paint and showValue follow the current
    // value instead of the hover.
    dragged = true;
    setStopAtEnd (true);
}

void ChoiceSlider::mouseUp (const juce::MouseEvent& e)
{
    if (dragged)
        setStopAtEnd (true);
    juce::Slider::mouseUp (e);
    // Cleared after the base call, so whatever that call triggers still sees the drag.
    dragged = false;
}

void ChoiceSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Lets the wheel wrap round as well. It stays off afterwards until the next press, drag or
    // mouse exit turns it on again.
    setStopAtEnd (false);
    // Wheels send bursts of events: one in four steps, so a flick moves one choice.
    if (wheelCount == 0)
        juce::Slider::mouseWheelMove (e, wheel);
    wheelCount = (wheelCount + 1) % 4;
}

//==============================================================================
juce::Path ChoiceSlider::sectorPath (int position) const
{
    // Arc angles run clockwise from the top. With four choices, choice 0 has position 2 and covers
    // 180 to 270 degrees, the lower left.
    const auto sector = twoPi / (float) numChoices;
    juce::Path p;
    p.addCentredArc ((float) (getWidth() / 2), (float) (getHeight() / 2), sectorRadius, sectorRadius, 0.0f,
                     (float) position * sector, (float) (position + 1) * sector, true);
    return p;
}

void ChoiceSlider::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    if (largeLabel)
    {
        nameLabel.setFont (getMediumFont().withHeight (22.0f));
        nameLabel.setColour (juce::Label::textColourId, lf->colour (4));
    }
    else
    {
        // The lower limit keeps the font height above 0 while the label has no size yet.
        nameLabel.setFont (getRegularFont().withHeight (juce::jlimit (0.1f, 10000.0f, (float) nameLabel.getHeight())));
        nameLabel.setColour (juce::Label::textColourId, lf->colour (12));
    }

    // Other counts get no ring, only the text or icon.
    const auto sectors = numChoices >= 3 && numChoices <= 5;
    const juce::PathStrokeType stroke (sectorThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const auto current = getCurrentChoice();

    if (sectors)
    {
        g.setColour (sectorColour);
        g.strokePath (sectorPath (positionOfChoice (current)), stroke);
    }

    const auto previewing = hoveredChoice >= 0 && ! dragged;
    const auto shown = previewing ? hoveredChoice : current;

    if (parameter.paramID == "VerPitch")
    {
        g.setColour (lf->colour (4));
        g.setFont (getMediumFont().withHeight (readableTextHeight (14.0f, juce::Component::getApproximateScaleFactorForComponent (this))));
        g.drawFittedText (speedText (shown), getLocalBounds(), juce::Justification::centred, 1);
    }
    else if (const auto* icons = lf->palette.isDark ? darkIcons : lightIcons; icons != nullptr)
    {
        // An index outside the array gives null, so a missing icon draws nothing.
        if (auto* icon = (*icons)[shown])
        {
            const auto offset = numChoices == 5 ? juce::Point<float> (27.0f, 30.0f) : juce::Point<float> (19.0f, 19.0f);
            icon->draw (g, 1.0f, juce::AffineTransform::translation (offset));
        }
    }

    // The current choice is already lit, so only a different hovered one gets this second sector.
    if (sectors && previewing && hoveredChoice != current)
    {
        g.setColour (lf->colour (0));
        g.strokePath (sectorPath (positionOfChoice (hoveredChoice)).createPathWithRoundedCorners (5.0f), stroke);
    }
}
