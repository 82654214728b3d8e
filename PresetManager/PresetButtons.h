#pragma once

#include "PresetManagerLookAndFeel.h"

namespace PresetManager
{

/** What the preset library's buttons share: an empty name, the pointing-hand
    cursor, and drawing only under a PresetManagerLookAndFeel (the nearest one
    among the button and its parents). Threads: message thread only. */
class PresetButtonBase : public juce::Button
{
public:
    /** An empty-named button with the hand cursor, optionally buffered to an image (message thread). */
    explicit PresetButtonBase (bool bufferedToImage);

    /** The preset look and feel this button draws with, or nullptr (message thread). */
    PresetManagerLookAndFeel* getPresetLookAndFeel();

    using Icon = std::unique_ptr<juce::Drawable> PresetManagerLookAndFeel::*;

protected:
    /** One of the look and feel's icons tinted with palette colour normal, or over
        while highlighted, fitted into area; the area's negative sizes count as zero (message thread). */
    void paintIcon (juce::Graphics&, Icon, int normal, int over, bool highlighted,
                    juce::Rectangle<int> area, juce::RectanglePlacement placement);
};

/** Import (load icon) or save (save icon); palette 13, 14 under the mouse. */
class SaveLoadButton : public PresetButtonBase
{
public:
    /** The save icon when isSave, else the load icon (message thread). */
    explicit SaveLoadButton (bool isSave);
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    const bool isSave;
};

/** Previous (isLeft) or next preset: the grey triangles tinted 13 / 14. */
class LeftRightButton : public PresetButtonBase
{
public:
    /** The previous-preset triangle when isLeft, else the next one (message thread). */
    explicit LeftRightButton (bool isLeft);
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    const bool isLeft;
};

/** A cross inside a 10 x 8 margin, 13 / 14: closes the browser or the mode selector. */
class CloseButton2 : public PresetButtonBase
{
public:
    /** (message thread) */
    CloseButton2();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** Three lines stretched inside an 11 x 9 margin, 13 / 14: opens a menu. */
class IconMenuButton2 : public PresetButtonBase
{
public:
    /** Component id "openCLose" (message thread). */
    IconMenuButton2();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** Three lines stretched over the whole button, 13 / 14: a pack's or row's edit menu. */
class IconMenuButton : public PresetButtonBase
{
public:
    /** Component id "presetEditPack" (message thread). */
    IconMenuButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The bar's save button: the disk, 13 / 14. */
class SaverButton : public PresetButtonBase
{
public:
    /** (message thread) */
    SaverButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The browser's create-pack button: the framed plus, 13 / 14. */
class CreateNewButton : public PresetButtonBase
{
public:
    /** (message thread) */
    CreateNewButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The browser's save button: the disk, 17 / 18. */
class Save2Button : public PresetButtonBase
{
public:
    /** (message thread) */
    Save2Button();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The browser's delete button: the bin, 17 / 18. */
class TrashButton : public PresetButtonBase
{
public:
    /** (message thread) */
    TrashButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The browser's random-preset button: the hexagon, 17 / 18. */
class RandomPresetButton : public PresetButtonBase
{
public:
    /** (message thread) */
    RandomPresetButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The search field's magnifier, stretched, palette 17 in both states. */
class SearchButton : public PresetButtonBase
{
public:
    /** (message thread) */
    SearchButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** Two crossed lines of thickness 3, palette 17, white under the mouse. */
class XButton : public PresetButtonBase
{
public:
    /** (message thread) */
    XButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** A colour-tag swatch: a disc in colour, or the empty swatch when not filled. */
class ColorPresetButton : public PresetButtonBase
{
public:
    /** (message thread) */
    ColorPresetButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    juce::Colour colour { 0x00000000 };
    bool filled = true;
};

/** The "any tag" swatch of the colour filter. */
class ColorEmptyButton : public PresetButtonBase
{
public:
    /** (message thread) */
    ColorEmptyButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    bool highlight = false;
};

/** "cancel" or "confirm", green with an arrow while the mouse is over it; a click
    leaves the keyboard focus where it was (the prompt's name field). */
class CancelConfirmButton : public PresetButtonBase
{
public:
    /** "cancel" or "confirm", unless another text is given (message thread). */
    explicit CancelConfirmButton (bool isCancel, const juce::String& text = {});
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    const bool isCancel;
    const juce::String text;
    bool hovered = false;
    std::unique_ptr<juce::Drawable> arrow;
};

/** A web link drawn by the look and feel's drawShopButton. */
class ShopButton : public PresetButtonBase
{
public:
    /** (message thread) */
    ShopButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    bool accent = true;
};

/** A text entry of the pack edit panel: grey text, white on grey under the mouse. */
class RenImExDelButton : public PresetButtonBase
{
public:
    /** (message thread) */
    explicit RenImExDelButton (const juce::String& labelText);
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    const juce::String label;
    bool hovered = false;
};

/** A pack tile's show/hide eye on a dark rounded plate. */
class EyeOfTheTiger : public PresetButtonBase
{
public:
    /** (message thread) */
    EyeOfTheTiger();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    bool shown = false;
    bool hovered = false;
    std::unique_ptr<juce::Drawable> hideEye, showEye;
};

//==============================================================================
/** A black, rounded hover text; its text is kept in lower case. */
class CustomPresetTooltip : public juce::Component
{
public:
    /** Stores the text in lower case; the owner repaints (message thread). */
    void setText (const juce::String& newText) { text = newText.toLowerCase(); }
    const juce::String& getText() const noexcept { return text; }

    /** Draws the text; when it changed since the last paint, asks for one more (message thread). */
    void paint (juce::Graphics&) override;

    juce::String text, lastText;
};

} // namespace PresetManager
