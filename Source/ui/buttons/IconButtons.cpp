/*
 * Button bodies that set their cursor once and afterwards only react to JUCE. Painting looks up
 * the editor's look and feel, takes an icon or drawing routine from it and fills the local bounds,
 * or draws nothing under any other look and feel. Two classes replace mouseDown without calling
 * the base, so JUCE never sees the button as pressed and its own click does not follow on release;
 * their callbacks run from the press instead.
 */
#include "IconButtons.h"
#include "ButtonDrawing.h"

namespace { using Icon = VandrelLookAndFeel::Icon; }

SettingsBtn::SettingsBtn() : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SettingsBtn::mouseDown (const juce::MouseEvent&)
{
    if (onPress)
        onPress();
}

void SettingsBtn::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = ButtonDrawing::findLookAndFeel (*this))
    {
        const auto which = lf->palette.isDark ? Icon::settingsDark : Icon::settingsLight;
        // Opacity is worked out against the header's surface, not the panel's as for the card
        // icons below, since it depends on what lies behind the icon. Hovering skips that and
        // draws at 1.0; JUCE's button repaints itself on enter and exit, so reading isMouseOver()
        // here is enough.
        ButtonDrawing::drawCentred (g, lf->getIcon (which), getLocalBounds().toFloat(),
                                    isMouseOver() ? 1.0f : lf->dimmedOpacity (which, lf->surfaces().header, 0.5f));
    }
}

//==============================================================================
// The card's icons are quiet in the light theme, where full black would shout,
// but never fainter than a shape needs to be made out.
static constexpr float cardIconLightOpacity = 0.33f;

PresetButton::PresetButton() : juce::Button ("PRESET")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PresetButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The icon area is inset by one pixel a side, so a 20 x 20 button draws into 18 x 18.
    if (auto* lf = ButtonDrawing::findLookAndFeel (*this))
        ButtonDrawing::drawThemedIcon (g, *lf, Icon::presetLight, Icon::presetDark,
                                       getLocalBounds().reduced (1).toFloat(), cardIconLightOpacity,
                                       lf->surfaces().panel);
}

DragButton::DragButton() : juce::Button ("DRAG")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void DragButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = ButtonDrawing::findLookAndFeel (*this))
        ButtonDrawing::drawThemedIcon (g, *lf, Icon::dragLight, Icon::dragDark,
                                       getLocalBounds().toFloat(), cardIconLightOpacity,
                                       lf->surfaces().panel);
}

RandomButton::RandomButton() : juce::Button ("RANDOM")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void RandomButton::mouseDown (const juce::MouseEvent& e)
{
    // A right press without onRightClick set does nothing; it does not fall through to onClick.
    // Every other mouse button takes the onClick branch.
    if (e.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick();
    }
    else if (onClick)
    {
        // Called directly rather than through JUCE's click, so listeners added with addListener
        // are not told of it.
        onClick();
    }
}

void RandomButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = ButtonDrawing::findLookAndFeel (*this))
        ButtonDrawing::drawThemedIcon (g, *lf, Icon::randomLight, Icon::randomDark,
                                       getLocalBounds().toFloat(), cardIconLightOpacity,
                                       lf->surfaces().panel);
}

//==============================================================================
LogoButton::LogoButton (int k) : juce::Button ({}), kind (k)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LogoButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = ButtonDrawing::findLookAndFeel (*this))
        lf->drawLogo (g, kind, getLocalBounds().toFloat(), isMouseOver());
}

LeftRightButton::LeftRightButton (bool left) : juce::Button ({}), isLeft (left)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LeftRightButton::paintButton (juce::Graphics& g, bool, bool)
{
    // No hover state is passed on, so the arrow looks the same with the mouse over it.
    if (auto* lf = ButtonDrawing::findLookAndFeel (*this))
        lf->drawPageArrow (g, getLocalBounds().toFloat(), isLeft, false);
}
