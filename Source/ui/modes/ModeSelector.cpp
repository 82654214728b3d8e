/*
 * Presents six modes as a menu and keeps the highlight in step with the "ROn" key. A click only
 * writes the mode number and triggers the close button; the highlight follows by way of the
 * listener, which posts showMode to the message thread to set the selected flags. Mode numbers
 * index the table in buttonForMode, while screenOrder separately decides the stacking, so entries
 * can move on screen without changing stored values.
 */
#include "ModeSelector.h"
#include "ModePanelParts.h"
#include "kelo/MessageThreadCall.h"

ModeSelectMenuButton::ModeSelectMenuButton (const juce::String& n) : juce::ToggleButton (n), name (n)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ModeSelectMenuButton::setFont (const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

void ModeSelectMenuButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseEnter (e);
    // The base class tracks its own hover state; this flag exists for paint, which combines it
    // with selected.
    hovered = true;
    repaint();
}

void ModeSelectMenuButton::mouseExit (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseExit (e);
    hovered = false;
    repaint();
}

void ModeSelectMenuButton::paint (juce::Graphics& g)
{
    // Overrides paint itself and not paintButton, so the button's toggle state has no effect on
    // the drawing.
    if (auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel()))
        lf->drawModeMenuItem (g, getLocalBounds().toFloat(), hovered || selected, name, font);
}

//==============================================================================
namespace
{
// The "ROn" value each entry writes, in the order of the members.
constexpr int macroMode = 0, sequencerMode = 1, followerMode = 2, gateMode = 3, lfoMode = 4, sidechainMode = 5;
} // namespace

const std::array<int, 6>& ModeSelector::screenOrder() noexcept
{
    // Has to list each mode once: resized places only the entries named here.
    static const std::array<int, 6> order { macroMode, lfoMode, followerMode, sidechainMode, gateMode, sequencerMode };
    return order;
}

ModeSelector::ModeSelector (Vandrel& processor, juce::Component& presetBar)
    : customState (processor.getCustomState())
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    for (const auto* id : { "Dark", "ROn" })
    {
        // Registers before reading, so a write that falls in between still arrives through the
        // listener.
        customState.addListener (this, id);
        if (juce::String (id) == "ROn")
            showMode (customState.getValue (id));
    }

    for (int mode = macroMode; mode <= sidechainMode; ++mode)
    {
        auto* button = buttonForMode (mode);
        addAndMakeVisible (button);
        button->onClick = [this, mode]
        {
            customState.setValue ("ROn", mode, false);
            // JUCE delivers triggerClick later as a message, so the menu hides after this handler
            // has returned.
            closeButton.triggerClick();
        };
    }
    addAndMakeVisible (closeButton);
    closeButton.onClick = [this] { setVisible (! isVisible()); };

    // Drawn like the preset bar's own close button.
    closeButton.setLookAndFeel (&presetBar.getLookAndFeel());
}

ModeSelector::~ModeSelector()
{
    customState.removeListener (this, {});
    closeButton.setLookAndFeel (nullptr);
}

ModeSelectMenuButton* ModeSelector::buttonForMode (int mode) noexcept
{
    // The order must match the mode constants: 4 gives the LFO entry. showMode relies on the null
    // for numbers outside 0 to 5.
    ModeSelectMenuButton* const buttons[] = { &macroButton, &sequencerButton, &followerButton, &gateButton, &lfoButton, &sidechainButton };
    return juce::isPositiveAndBelow (mode, 6) ? buttons[mode] : nullptr;
}

void ModeSelector::customStateChanged (const juce::String& id, const juce::var&)
{
    if (id != "ROn")
        return;
    kelo::callOnMessageThread<ModeSelector> (self, [] (ModeSelector& s) { s.showMode (s.customState.getValue ("ROn")); });
}

void ModeSelector::showMode (const juce::var& value)
{
    // A void or textual value could convert to 0 and wrongly light up Macro. It becomes -1
    // instead, which has no button, so the previous highlight stays.
    const auto isNumber = value.isInt() || value.isInt64() || value.isDouble() || value.isBool();
    const auto mode = isNumber ? (int) value : -1;
    if (buttonForMode (mode) == nullptr)
        return;

    // Shown at the next paint: the selector is normally hidden right after the write.
    for (int m = macroMode; m <= sidechainMode; ++m)
        buttonForMode (m)->selected = m == mode;
}

void ModeSelector::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    g.setColour (lf->colour (5));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);
    ModePanelParts::drawTitle (g, *lf, "Select Mode", getWidth());
}

void ModeSelector::resized()
{
    const auto w = getWidth(), h = getHeight();
    // At a height of 400 the first entry starts at (400 - 222) / 2 = 89, the second at 130 and the
    // sixth at 294.
    auto y = (h - 222) / 2;
    for (const auto mode : screenOrder())
    {
        auto* button = buttonForMode (mode);
        button->setBounds (0, y, w, 37);
        button->setFont (getRegularFontWide().withHeight (0.8f * 37.0f));
        y += 37 + 4;
    }
    closeButton.setBounds (0, 0, 40, 33);
}
