/*
 * Lays out and paints the two texts of a footer control around a child that the derived class owns
 * and adds. resized() computes the text areas that paint() then uses.
 */
#include "FooterControl.h"
#include "VandrelLookAndFeel.h"

// Only the reference is stored: a derived class passes its own member, which is not constructed
// yet at this point.
FooterControl::FooterControl (const juce::String& n, const juce::String& u, bool left, juce::Component& c)
    : name (n), unit (u), nameOnLeft (left), control (c)
{
}

FooterControl::TextAreas FooterControl::layout (int w, int h, bool left)
{
    // The left column takes up to 88 pixels, the right up to 77 of the rest. At 488 x 30 the areas
    // start at x = 6 and 412, y = 4, before the shift.
    const auto m = juce::jmin (w, 88);
    const auto n = juce::jmin (w - m, 77);
    TextAreas a { { (m - 75) / 2, (h - 22) / 2, 75, 22 }, { w + (n - 75) / 2 - n, (h - 22) / 2, 75, 22 } };

    // Each side's text sits a little toward the outer edge of the footer.
    if (left)
    {
        a.left.translate (-2, 0);
    }
    else
    {
        a.left.translate (5, 0);
        a.right.translate (-5, 0);
    }
    return a;
}

void FooterControl::resized()
{
    areas = layout (getWidth(), getHeight(), nameOnLeft);
    control.setBounds (74, 8, 340, 14);
}

void FooterControl::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    const auto value = getValueText();
    g.setFont (getRegularFont().withHeight ((float) areas.left.getHeight()));
    g.setColour (lf->colour (12));
    g.drawText (nameOnLeft ? name : value, areas.left, juce::Justification::centred, true);
    g.drawText (nameOnLeft ? value : name, areas.right, juce::Justification::centred, true);
}
