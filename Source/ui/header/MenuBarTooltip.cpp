/*
 * Polls for the component under the mouse and shows a small text bubble for two of the header's
 * controls. A tick that finds a change to one of them sets the text, shows the bubble, places it
 * and repaints; another component, or none, empties the text and hides it. Placement works in the
 * parent's coordinates, so the bubble gets no bounds until it has a parent.
 */
#include "MenuBarTooltip.h"
#include "../VandrelLookAndFeel.h"
#include "kelo/CustomStateToggle.h"

namespace menuBarTip
{
constexpr int bubbleHeight = 24;
constexpr int belowMiddle = 40;
constexpr int edgeMargin = 15;
} // namespace menuBarTip

MenuBarTooltip::MenuBarTooltip (juce::Component* left, juce::Component* right, juce::Component* random,
                                juce::Component* lockToggle, juce::Component* erase)
    : logoLeft (left), logoRight (right), randomButton (random), eraseButton (erase), randomLockToggle (lockToggle)
{
    // The logo halves and the erase button are watched only to be passed over.
    juce::ignoreUnused (logoLeft, logoRight, eraseButton);
    setAlwaysOnTop (true);
    // The bubble only shows; the buttons under it keep their clicks.
    setInterceptsMouseClicks (false, false);
    startTimer (50);
}

MenuBarTooltip::~MenuBarTooltip()
{
    stopTimer();
}

void MenuBarTooltip::setComponentUnderMouseSource (PluginTooltip::ComponentUnderMouseSource source)
{
    componentUnderMouse = std::move (source);
}

void MenuBarTooltip::timerCallback()
{
    auto* under = componentUnderMouse ? componentUnderMouse() : PluginTooltip::findComponentUnderMainMouse();
    if (under == hovered)
        return;

    // Over a component without a text this is reset to null below, so moving from there to a
    // button still counts as a change.
    hovered = under;

    // The mouse is over the toggle's inner button, not the wrapper, so the inner one is compared.
    auto* lockButton = dynamic_cast<kelo::CustomStateToggle*> (randomLockToggle);
    if (under != nullptr && under == randomButton)
        text = "Randomize";
    else if (under != nullptr && lockButton != nullptr && under == &lockButton->getToggleButton())
        text = "Random Lock";
    else
    {
        // The logo halves, the erase button and the settings button have the editor's bubble.
        hovered = nullptr;
        text = {};
        setVisible (false);
        return;
    }

    setVisible (true);
    place();
    repaint();
}

void MenuBarTooltip::place()
{
    auto* parent = getParentComponent();
    if (parent == nullptr || hovered == nullptr || dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    // Rounded up so a fraction of a pixel does not cut the text, plus 10 pixels on either side.
    const auto width = (int) std::ceil (getRegularFont().withHeight (22.0f).getStringWidthFloat (text)) + 20;
    const auto target = parent->getLocalArea (hovered->getParentComponent(), hovered->getBounds());
    const auto W = parent->getWidth(), H = parent->getHeight();

    auto x = target.getX() + (target.getWidth() - width) / 2;
    // For a button at y 20, 22 high: 20 + (22 - 24) / 2 + 40 = 59, which puts the bubble's middle
    // at 71, 40 below the button's middle at 31.
    auto y = target.getY() + (target.getHeight() - menuBarTip::bubbleHeight) / 2 + menuBarTip::belowMiddle;
    x = x < menuBarTip::edgeMargin ? menuBarTip::edgeMargin : juce::jmin (x, W - menuBarTip::edgeMargin - width);
    y = y < menuBarTip::edgeMargin ? menuBarTip::edgeMargin : juce::jmin (y, H - menuBarTip::edgeMargin - menuBarTip::bubbleHeight);

    setBounds (x, y, juce::jmin (width, W - 2 * menuBarTip::edgeMargin), juce::jmin (menuBarTip::bubbleHeight, H - 2 * menuBarTip::edgeMargin));
}

void MenuBarTooltip::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    const auto w = getWidth(), h = getHeight();
    g.setColour (lf->colour (22));
    g.fillRoundedRectangle ({ 2.0f, 1.0f, (float) juce::jmax (w - 4, 0), (float) juce::jmax (h - 2, 0) }, 4.0f);

    g.setColour (lf->colour (10));
    // At the full height of 24 this gives 22, the size the width was measured with; the lower
    // limit keeps the font height positive when the bubble has no height.
    g.setFont (getRegularFont().withHeight (juce::jlimit (0.1f, 10000.0f, (float) (h - 2))));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}
