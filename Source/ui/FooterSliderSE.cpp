/*
 * Shows a range bar in the footer with its read-out as a percentage. Global amounts arrive through
 * the listener and become the bar's source value; the bar's callbacks repaint the footer.
 */
#include "FooterSliderSE.h"
#include "ValueTexts.h"
#include "VandrelLookAndFeel.h"

FooterSliderSE::VSlider::VSlider (Vandrel& p, const juce::String& base, const juce::String& n)
    : RangeBar (p, base, n, RangeBar::footerStyle)
{
    processor.addGlobalAmountListener (this);
}

FooterSliderSE::VSlider::~VSlider()
{
    // Pairs with the constructor, so the processor holds no pointer to a destroyed bar.
    processor.removeGlobalAmountListener (this);
}

void FooterSliderSE::VSlider::globalAmountChanged (float amount)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    setSourceValue (amount);
}

//==============================================================================
FooterSliderSE::FooterSliderSE (Vandrel& p, const juce::String& base, const juce::String& n,
                                const juce::String& u, LabelPosition position)
    : FooterControl (n, u, position == labelLeft, bar), bar (p, base, n)
{
    addAndMakeVisible (bar);
    // The read-out changes with every drag step, and with the start from any source.
    bar.onDrag = [this] { repaint(); };
    bar.onReadoutChanged = [this] { repaint(); };
}

FooterSliderSE::~FooterSliderSE()
{
    // Both callbacks capture this footer, and the bar is destroyed only after this body, so they
    // are cleared first.
    bar.onDrag = nullptr;
    bar.onReadoutChanged = nullptr;
}

juce::String FooterSliderSE::getValueText() const
{
    return ValueTexts::percent (bar.getReadoutValue());
}
