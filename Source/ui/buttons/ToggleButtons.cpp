/*
 * Toggles that read JUCE's toggle state at each paint and keep no copy of it. Two of them let a
 * special release run another action instead of toggling: their mouseUp offers the event to
 * releaseTakenBy first and hands it to JUCE only when that declines. The press is not filtered, so
 * JUCE has already put the button down by then.
 */
#include "ToggleButtons.h"
#include "ButtonDrawing.h"

using ButtonDrawing::findLookAndFeel;
using ButtonDrawing::onOff;
namespace { using Icon = VandrelLookAndFeel::Icon; }

namespace
{
// Gives a release to another action in place of JUCE's release (which would
// toggle) when the action is set and wanted; true when it took the release.
bool releaseTakenBy (juce::Button& b, bool wanted, const std::function<void()>& action)
{
    // An unset action declines too, so a special release without a handler toggles like a plain
    // click.
    if (! wanted || ! action)
        return false;

    // The action may delete the button, so b must not be used after it unless this pointer is
    // still set.
    const juce::Component::SafePointer<juce::Button> alive (&b);
    action();

    // The press left the button drawn down; no release will put it back.
    if (alive != nullptr)
        b.setState (b.isMouseOver() ? juce::Button::buttonOver : juce::Button::buttonNormal);
    // True even when the button is gone: the callers then skip the base mouseUp, which would
    // otherwise run on a deleted object.
    return true;
}
} // namespace

StateTextToggle::StateTextToggle (juce::String tooltipPrefix) : prefix (std::move (tooltipPrefix))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::String StateTextToggle::getTooltip()
{
    // Nothing is put between the two parts, so the prefix must end with its own separator: "Sync:
    // " gives "Sync: ON".
    return prefix + onOff (getToggleState());
}

//==============================================================================
void TailsButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = findLookAndFeel (*this))
        lf->drawTailsIcon (g, getLocalBounds().toFloat(), getToggleState());
}

void AlwaysOnButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = findLookAndFeel (*this))
        lf->drawCircleToggle (g, getLocalBounds().toFloat(), getToggleState());
}

void PingPongButton::paintButton (juce::Graphics& g, bool, bool)
{
    auto* lf = findLookAndFeel (*this);
    if (lf == nullptr)
        return;

    const auto w = getWidth(), h = getHeight();
    const auto m = h / 2;
    const auto x = (float) (w / 2);

    g.setColour (lf->colour (18));
    // The stem stops 3 pixels above the icon: a height of 30 gives m = 15 and a line from 3 to 12.
    // Below a height of 14 the length is held at 0, as a negative one would run upwards.
    g.drawLine (x, 3.0f, x, (float) (3 + juce::jmax (0, m - 6)), 1.5f);

    const auto which = lf->palette.isDark ? Icon::pingPongDark : Icon::pingPongLight;
    // The icon takes the lower half and any odd pixel: at a height of 31 it starts at 15 and is 16
    // high.
    ButtonDrawing::drawCentred (g, lf->getIcon (which), juce::Rectangle<int> (0, m, w, h - m).toFloat(),
                                getToggleState() ? 1.0f : lf->dimmedOpacity (which, lf->surfaces().panel, 0.5f));
}

void SyncButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = findLookAndFeel (*this))
        lf->drawSyncIcon (g, getLocalBounds().toFloat(), getToggleState());
}

//==============================================================================
LockButtonMain::LockButtonMain (int k) : kind (k)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::String LockButtonMain::getTooltip()
{
    // The random lock's "Random Lock" is the header's own bubble; a second one here would show it twice.
    return kind == 1 ? "Preset Lock: " + onOff (getToggleState()) : juce::String();
}

void LockButtonMain::mouseUp (const juce::MouseEvent& e)
{
    // JUCE's command modifier is Ctrl on Windows and Linux but Cmd on macOS.
    if (! releaseTakenBy (*this, e.mods.isCommandDown(), onCtrlClick))
        juce::ToggleButton::mouseUp (e);
}

void LockButtonMain::paintButton (juce::Graphics& g, bool, bool)
{
    auto* lf = findLookAndFeel (*this);
    if (lf == nullptr)
        return;

    // Any kind other than 1 is drawn as the random lock, the same split that getTooltip makes.
    if (kind == 1)
        lf->drawLockIcon (g, getLocalBounds().toFloat(), getToggleState());
    else
        ButtonDrawing::drawCentred (g, lf->getIcon (getToggleState() ? Icon::randomLockOn : Icon::randomLockOff),
                                    getLocalBounds().toFloat());
}

//==============================================================================
EnableButton::EnableButton()
{
    setName ("ENABLE");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void EnableButton::mouseUp (const juce::MouseEvent& e)
{
    // JUCE's release event still carries the button being let go, so this test holds for a right
    // release.
    if (! releaseTakenBy (*this, e.mods.isRightButtonDown(), onRightClick))
        juce::ToggleButton::mouseUp (e);
}

void EnableButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* lf = findLookAndFeel (*this))
        lf->drawRoundToggleSmall (g, getLocalBounds(), getToggleState());
}
