/*
 * Binds a bar slider to a host parameter and draws it as track, fill and thumb. The attachment
 * carries values between the two, and each change of the slider repaints the footer's text.
 */
#include "FooterSlider.h"
#include "ValueTexts.h"
#include "VandrelLookAndFeel.h"

void FooterSlider::CustomSlider::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    const auto W = (float) juce::jmax (0, getWidth() - 4);
    const auto H = (float) juce::jmax (0, getHeight() - 4);
    // Goes through the slider's own value mapping, so a skewed range is drawn as the mouse sees
    // it.
    const auto p = (float) valueToProportionOfLength (getValue());

    g.setColour (lf->colour (17));
    g.fillRoundedRectangle (2.0f, 2.0f, W, H, 5.0f);
    g.setColour (lf->colour (0));
    g.fillRoundedRectangle (2.0f, 2.0f, juce::jmax (0.0f, p * W), H, 5.0f);

    g.setColour (lf->palette.isDark ? juce::Colours::white : lf->colour (4));
    // At 340 x 14, W is 336 and H is 10: half way, the fill ends at x = 170 and the thumb starts
    // at 159. The outer limit keeps it on the track at the minimum.
    g.fillEllipse (juce::jmax (2.0f, juce::jmax (0.0f, p * W - 4.0f) - H / 2.0f), 2.0f, 1.02f * H, H);
}

//==============================================================================
FooterSlider::FooterSlider (juce::RangedAudioParameter& parameter, const juce::String& n, const juce::String& u, LabelPosition position)
    : FooterControl (n, u, position == labelLeft, slider)
{
    slider.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    attachment = std::make_unique<kelo::SliderParameterAttachment> (parameter, slider);
    // The attachment turns on the double-click return to the default; the footer has none.
    slider.setDoubleClickReturnValue (false, 0.0);
    slider.setComponentID (parameter.getParameterID());
    // The value text belongs to the footer, which the slider's own repaint does not cover.
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible (slider);
}

FooterSlider::~FooterSlider()
{
    // The attachment refers to the slider, so it goes first.
    attachment.reset();
}

juce::String FooterSlider::getValueText() const
{
    return ValueTexts::footerValue ((float) slider.getValue(), unit, (float) slider.getMinimum());
}
