/*
 * Paints the preset library's buttons and its tooltip from shared icons and colours. The base
 * class sets the cursor and the buffering and finds the preset look and feel; most buttons then
 * only tell paintIcon which icon, which two colour numbers and which area to use. The rest draw
 * lines, text or swatches themselves, and some keep their own hover flag and drawables. Apart from
 * the eye button, a button draws nothing until it has the preset look, its own or inherited from a
 * parent.
 */
#include "PresetButtons.h"

namespace PresetManager
{

PresetButtonBase::PresetButtonBase (bool bufferedToImage)
    : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // A buffered button is drawn from its cached image until repaint() is called, so a change to a
    // field that paintButton reads shows only after a repaint.
    setBufferedToImage (bufferedToImage);
}

// Null under any other look, so callers check it. It is looked up at each paint and not kept, so a
// look set later on the button or on a parent is found.
PresetManagerLookAndFeel* PresetButtonBase::getPresetLookAndFeel()
{
    // getLookAndFeel is the button's own, else the nearest parent's, else the default.
    return dynamic_cast<PresetManagerLookAndFeel*> (&getLookAndFeel());
}

// normal and over are colour numbers of the look, not colours; highlighted picks between them.
// icon points to a member of the look, so one function serves every icon the look holds.
void PresetButtonBase::paintIcon (juce::Graphics& g, Icon icon, int normal, int over, bool highlighted,
                                  juce::Rectangle<int> area, juce::RectanglePlacement placement)
{
    auto* lf = getPresetLookAndFeel();
    if (lf == nullptr)
        return;

    // The member must already hold a drawable, as it is dereferenced here.
    auto& drawable = *(lf->*icon);
    const auto isTriangle = icon == &PresetManagerLookAndFeel::nextIcon || icon == &PresetManagerLookAndFeel::previousIcon;
    // The triangle icons have an art colour of their own, the others count as white; drawTinted is
    // told which one goes with the drawable.
    const auto art = isTriangle ? juce::Colour (PresetManagerLookAndFeel::triangleArt) : juce::Colours::white;
    // Callers subtract fixed margins from the button's size, which goes below zero on a small
    // button: a close button 16 wide asks for 16 - 20 = -4 and gets 0.
    const juce::Rectangle<int> fitted (area.getX(), area.getY(), juce::jmax (area.getWidth(), 0), juce::jmax (area.getHeight(), 0));

    PresetManagerLookAndFeel::drawTinted (g, drawable, fitted.toFloat(), art, lf->colour (highlighted ? over : normal), placement);
}

namespace
{
    // centred keeps the icon's proportions inside the area; stretched fills the area both ways,
    // whatever the proportions.
    const auto centred = juce::RectanglePlacement (juce::RectanglePlacement::centred);
    const auto stretched = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
SaveLoadButton::SaveLoadButton (bool save) : PresetButtonBase (true), isSave (save) {}
void SaveLoadButton::paintButton (juce::Graphics& g, bool over, bool)
{
    paintIcon (g, isSave ? &PresetManagerLookAndFeel::saveIcon : &PresetManagerLookAndFeel::loadIcon, 13, 14, over, getLocalBounds(), centred);
}

LeftRightButton::LeftRightButton (bool left) : PresetButtonBase (true), isLeft (left) {}
void LeftRightButton::paintButton (juce::Graphics& g, bool over, bool)
{
    paintIcon (g, isLeft ? &PresetManagerLookAndFeel::previousIcon : &PresetManagerLookAndFeel::nextIcon, 13, 14, over, getLocalBounds(), centred);
}

CloseButton2::CloseButton2() : PresetButtonBase (true) {}
void CloseButton2::paintButton (juce::Graphics& g, bool over, bool)
{
    // At the bar's 40 x 30 this leaves a 20 x 14 area around the point (20, 15). The menu button's
    // area has the same centre, so the icon stays in place when the bar swaps the two.
    paintIcon (g, &PresetManagerLookAndFeel::closeIcon, 13, 14, over, { 10, 8, getWidth() - 20, getHeight() - 16 }, centred);
}

IconMenuButton2::IconMenuButton2() : PresetButtonBase (false) { setComponentID ("openCLose"); }
void IconMenuButton2::paintButton (juce::Graphics& g, bool over, bool)
{
    // At 40 x 30 the icon is stretched to exactly 18 x 12.
    paintIcon (g, &PresetManagerLookAndFeel::menuIcon, 13, 14, over, { 11, 9, getWidth() - 22, getHeight() - 18 }, stretched);
}

IconMenuButton::IconMenuButton() : PresetButtonBase (false) { setComponentID ("presetEditPack"); }
void IconMenuButton::paintButton (juce::Graphics& g, bool over, bool)
{
    paintIcon (g, &PresetManagerLookAndFeel::menuIcon, 13, 14, over, getLocalBounds(), stretched);
}

SaverButton::SaverButton() : PresetButtonBase (true) {}
void SaverButton::paintButton (juce::Graphics& g, bool over, bool)
{
    paintIcon (g, &PresetManagerLookAndFeel::diskIcon, 13, 14, over, getLocalBounds(), centred);
}

CreateNewButton::CreateNewButton() : PresetButtonBase (true) {}
void CreateNewButton::paintButton (juce::Graphics& g, bool over, bool)
{
    paintIcon (g, &PresetManagerLookAndFeel::createIcon, 13, 14, over, getLocalBounds(), centred);
}

Save2Button::Save2Button() : PresetButtonBase (true) {}
void Save2Button::paintButton (juce::Graphics& g, bool over, bool)
{
    paintIcon (g, &PresetManagerLookAndFeel::diskIcon, 17, 18, over, getLocalBounds(), centred);
}

TrashButton::TrashButton() : PresetButtonBase (true) {}
void TrashButton::paintButton (juce::Graphics& g, bool over, bool)
{
    paintIcon (g, &PresetManagerLookAndFeel::trashIcon, 17, 18, over, getLocalBounds(), centred);
}

RandomPresetButton::RandomPresetButton() : PresetButtonBase (true) {}
void RandomPresetButton::paintButton (juce::Graphics& g, bool over, bool)
{
    paintIcon (g, &PresetManagerLookAndFeel::randomIcon, 17, 18, over, getLocalBounds(), centred);
}

SearchButton::SearchButton() : PresetButtonBase (true) {}
void SearchButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The same colour number twice and a fixed false: this icon does not react to the mouse.
    paintIcon (g, &PresetManagerLookAndFeel::searchIcon, 17, 17, false, getLocalBounds(), stretched);
}

//==============================================================================
XButton::XButton() : PresetButtonBase (true) {}
void XButton::paintButton (juce::Graphics& g, bool over, bool)
{
    auto* lf = getPresetLookAndFeel();
    if (lf == nullptr)
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (over ? juce::Colours::white : lf->colour (17));
    // y grows downwards, so this is the rising diagonal and the next line the falling one. Both
    // run corner to corner, and their thick ends are cut off at the button's bounds.
    g.drawLine (0.0f, h, w, 0.0f, 3.0f);
    g.drawLine (0.0f, 0.0f, w, h, 3.0f);
}

ColorPresetButton::ColorPresetButton() : PresetButtonBase (true) {}
void ColorPresetButton::paintButton (juce::Graphics& g, bool over, bool)
{
    auto* lf = getPresetLookAndFeel();
    if (lf == nullptr)
        return;

    // A filled button shows its own colour and ignores the mouse; only the empty swatch takes the
    // hover state.
    if (filled)
    {
        g.setColour (colour);
        g.fillEllipse (getLocalBounds().toFloat());
    }
    else
    {
        lf->drawEmptyColourSwatch (g, getLocalBounds(), over, true);
    }
}

ColorEmptyButton::ColorEmptyButton() : PresetButtonBase (false) {}
void ColorEmptyButton::paintButton (juce::Graphics& g, bool over, bool)
{
    // highlight is passed on from the field, where an unfilled ColorPresetButton always passes
    // true.
    if (auto* lf = getPresetLookAndFeel())
        lf->drawEmptyColourSwatch (g, getLocalBounds(), over, highlight);
}

//==============================================================================
CancelConfirmButton::CancelConfirmButton (bool cancel, const juce::String& label)
    : PresetButtonBase (true), isCancel (cancel), text (label.isNotEmpty() ? label : juce::String (cancel ? "cancel" : "confirm")), arrow (PresetManagerLookAndFeel::makeDrawable ("pm-next.svg"))
{
    // The prompt's name field keeps the keyboard: after a refused name the user types on.
    setMouseClickGrabsKeyboardFocus (false);
}

// Painting reads this flag instead of the over argument. The base call must stay, since it keeps
// juce::Button's own over and down state up to date.
void CancelConfirmButton::mouseEnter (const juce::MouseEvent& e) { hovered = true;  repaint(); juce::Button::mouseEnter (e); }
void CancelConfirmButton::mouseExit (const juce::MouseEvent& e)  { hovered = false; repaint(); juce::Button::mouseExit (e); }

void CancelConfirmButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The look only decides whether to draw: the colours below are fixed and drawTinted is called
    // without an object.
    if (getPresetLookAndFeel() == nullptr)
        return;

    const auto state = hovered ? juce::Colour (0xff65ff82) : juce::Colours::white;
    g.setColour (state);
    g.setFont (getPresetRegularFont().withHeight (22.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);

    // An 8 x 8 arrow at the left edge: at a height of 30 it spans y 12 to 20, centred one pixel
    // below the middle. The last argument is 1 while hovered and 0 otherwise.
    PresetManagerLookAndFeel::drawTinted (g, *arrow, juce::Rectangle<int> (0, getHeight() / 2 - 3, 8, 8).toFloat(),
                                          juce::Colour (PresetManagerLookAndFeel::triangleArt), state,
                                          juce::RectanglePlacement::centred, hovered ? 1.0f : 0.0f);
}

ShopButton::ShopButton() : PresetButtonBase (true) {}
void ShopButton::paintButton (juce::Graphics& g, bool over, bool)
{
    if (auto* lf = getPresetLookAndFeel())
        lf->drawShopButton (g, getLocalBounds(), over, accent);
}

RenImExDelButton::RenImExDelButton (const juce::String& labelText) : PresetButtonBase (false), label (labelText) {}

void RenImExDelButton::mouseEnter (const juce::MouseEvent& e) { hovered = true;  repaint(); juce::Button::mouseEnter (e); }
void RenImExDelButton::mouseExit (const juce::MouseEvent& e)  { hovered = false; repaint(); juce::Button::mouseExit (e); }

// Hovering inverts the button: colour 2 moves from the text to the background and the text turns
// white.
void RenImExDelButton::paintButton (juce::Graphics& g, bool, bool)
{
    auto* lf = getPresetLookAndFeel();
    if (lf == nullptr)
        return;

    if (hovered)
        g.fillAll (lf->colour (2));
    g.setColour (hovered ? juce::Colours::white : lf->colour (2));
    g.setFont (getPresetRegularFont().withHeight (17.0f));
    g.drawText (label, getLocalBounds(), juce::Justification::centred, true);
}

// Both drawables are made once with the button, so the preset art has to be given before then;
// painting only picks one of them.
EyeOfTheTiger::EyeOfTheTiger()
    : PresetButtonBase (false),
      hideEye (PresetManagerLookAndFeel::makeDrawable ("pm-eye-hide.svg")),
      showEye (PresetManagerLookAndFeel::makeDrawable ("pm-eye-show.svg"))
{
}

void EyeOfTheTiger::mouseEnter (const juce::MouseEvent& e) { hovered = true;  repaint(); juce::Button::mouseEnter (e); }
void EyeOfTheTiger::mouseExit (const juce::MouseEvent& e)  { hovered = false; repaint(); juce::Button::mouseExit (e); }

void EyeOfTheTiger::paintButton (juce::Graphics& g, bool, bool)
{
    // The cast selects the overload of withAlpha that takes 0 to 255, here 204 of 255 or 80 per
    // cent opaque; the float one takes 0 to 1.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    // Grey is left for one case only, an eye that is neither shown nor hovered.
    const auto state = (hovered || shown) ? juce::Colours::white : juce::Colour (0xff727272);
    // The margins are 6 at each side, 7 above and 5 below: a 30 x 28 button gives an 18 x 16 area.
    // Below 12 pixels the size stays at 0.
    const juce::Rectangle<int> area (6, 7, juce::jmax (getWidth() - 12, 0), juce::jmax (getHeight() - 12, 0));
    PresetManagerLookAndFeel::drawTinted (g, shown ? *showEye : *hideEye, area.toFloat(), juce::Colours::white, state);
}

//==============================================================================
void CustomPresetTooltip::paint (juce::Graphics& g)
{
    const juce::Rectangle<int> area (1, 1, getWidth() - 2, getHeight() - 2);
    g.setColour (juce::Colour (0xff000000));
    g.fillRoundedRectangle (area.toFloat(), 4.0f);
    g.setColour (juce::Colours::white);
    // The text height follows the tooltip's: 20 high gives 16. At 4 or less the limit keeps the
    // font height above zero.
    g.setFont (getPresetRegularFont().withHeight (juce::jlimit (0.1f, 10000.0f, (float) getHeight() - 4.0f)));
    g.drawText (text, area, juce::Justification::centred, true);

    // A new text is drawn once more, after whatever else repaints with it.
    if (text != lastText)
    {
        // repaint() only asks for a later paint. Storing the text makes that second paint find no
        // difference, without which each paint would ask for another for ever.
        repaint();
        lastText = text;
    }
}

} // namespace PresetManager
