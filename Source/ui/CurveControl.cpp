/*
 * Draws a range's curve and edits its amount, which lives in custom state under the base name plus
 * "U". The mouse handlers only write to the state; the amount and its coefficient change in
 * apply() alone, which the constructor and the state's callback both use. Amounts pass through
 * limited() both when a drag writes them and when they come back.
 */
#include "CurveControl.h"
#include "ValueTexts.h"
#include "VandrelLookAndFeel.h"
#include "Source/main/ModulatedParameter.h"
#include "kelo/MessageThreadCall.h"

namespace
{
constexpr float amountLimit = 0.95f;
// Amount per pixel of vertical drag; ctrl is four times finer.
constexpr float coarseStep = 0.005f;
constexpr float fineStep = 0.00125f;
// The drawn curve's points between its two ends.
constexpr int curveSegments = 29;

// jlimit lets NaN through, as every comparison with it is false, so a non-finite amount becomes 0,
// the straight line.
float limited (float u) noexcept
{
    return std::isfinite (u) ? juce::jlimit (-amountLimit, amountLimit, u) : 0.0f;
}
} // namespace

CurveControl::CurveControl (const juce::String& paramBase, kelo::CustomState& s)
    : state (s), key (paramBase + "U")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    state.addListener (this, key);
    apply (state.getValue (key));
}

CurveControl::~CurveControl()
{
    state.removeListener (this, {});
}

float CurveControl::coefficientOf (float u) noexcept
{
    // The processor's own coefficient, within the control's narrower limits.
    return ModulatedParameter::curveCoefficient (limited (u));
}

juce::String CurveControl::getText() const
{
    return ValueTexts::curve (amount);
}

void CurveControl::customStateChanged (const juce::String&, const juce::var& value)
{
    // The value is captured by copy, as the caller's reference may be gone by the time the call
    // runs.
    kelo::callOnMessageThread<CurveControl> (self, [value] (CurveControl& c) { c.apply (value); });
}

void CurveControl::apply (const juce::var& value)
{
    // A missing key is void and reads as 0: the straight line.
    amount = limited ((float) (double) value);
    // Set before onChange, so an owner that reads the getters there sees the new curve.
    coefficient = coefficientOf (amount);
    if (onChange)
        onChange();
    repaint();
}

//==============================================================================
void CurveControl::mouseDown (const juce::MouseEvent&)
{
    dragStartAmount = amount;
}

void CurveControl::mouseDrag (const juce::MouseEvent& e)
{
    // Measured from the press, not from the last event: from 0.2, 100 pixels up give 0.7, or 0.325
    // with ctrl. Pressing ctrl midway rescales the whole drag.
    const auto rise = (float) (e.getMouseDownY() - e.y);
    const auto step = e.mods.isCtrlDown() ? fineStep : coarseStep;
    state.setValue (key, limited (dragStartAmount + rise * step), false);
}

void CurveControl::mouseDoubleClick (const juce::MouseEvent&)
{
    state.setValue (key, 0.0, false);
}

//==============================================================================
void CurveControl::resized()
{
    // At a height of 44, h is 40: y = 0 lands at 42 and y = 1 at 2.
    const auto w = (float) juce::jmax (0, getWidth() - 4);
    const auto h = (float) juce::jmax (0, getHeight() - 4);
    // The unit square with y upwards, inset by 2 pixels.
    transform = juce::AffineTransform (w, 0.0f, 2.0f, 0.0f, -h, h + 2.0f);
}

void CurveControl::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    const auto k = coefficient;
    juce::Path curve;
    curve.startNewSubPath (0.0f, 0.0f);
    // Computes the 28 inner points; the two ends are exact, so the line meets both corners.
    for (int i = 1; i < curveSegments; ++i)
    {
        const auto x = (float) i / (float) curveSegments;
        curve.lineTo (x, ModulatedParameter::mapThroughCurve (x, k, 0.0f, 1.0f));
    }
    curve.lineTo (1.0f, 1.0f);
    curve.applyTransform (transform);

    g.setColour (lf->palette.isDark ? juce::Colours::white : lf->colour (4));
    g.strokePath (curve, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
