/*
 * Draws a pack's picture and name and reports presses to its owner through callbacks. The tile
 * does not change its own shown state: onClick tells the owner, and setShown brings the new state
 * back to the frame, the picture and the eye. The picture and name are painted below the child
 * components and the frame above them, so the frame stays visible around an open edit menu.
 */
#include "FileItemPack.h"
#include "FileItemPackPreview.h"
#include "PackNameText.h"

namespace PresetManager
{
namespace
{
// Used for drawing the name and for measuring it in getTooltip; with two different fonts the
// bubble would misjudge which names are cut.
juce::Font packTileNameFont() { return mediumFont (19.0f); }
} // namespace

FileItemPack::FileItemPack (const PresetLibrary& lib) : library (lib)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (menuButton);
    addChildComponent (closeButton);
    addChildComponent (editPanel);
    addChildComponent (eye);
    eye.setComponentID ("eye");

    menuButton.onClick = [this]
    {
        editPanel.setVisible (true);
        closeButton.setVisible (true);
        menuButton.setVisible (false);
        repaint();
    };
    closeButton.onClick = [this] { closeEditPanel(); };
    eye.onClick = [this]
    {
        if (onClick)
            onClick (file);
        // Taken from isShown after the owner has reacted, so the eye matches the tile even when
        // the owner left the state as it was.
        eye.shown = isShown;
        eye.repaint();
    };
    // An owner that assigns its own onImageChanged replaces this handler and with it the reload of
    // the picture.
    onImageChanged = [this] (const juce::File&)
    {
        picture.reload (library, file);
        repaint();
    };
}

void FileItemPack::setFile (const juce::File& packFolder)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    file = packFolder;
    picture.load (library, file);
    repaint();
}

void FileItemPack::setShown (bool shown)
{
    isShown = shown;
    eye.shown = shown;
    eye.repaint();
    repaint();
}

void FileItemPack::closeEditPanel()
{
    editPanel.setVisible (false);
    closeButton.setVisible (false);
    menuButton.setVisible (true);
    repaint();
}

void FileItemPack::paint (juce::Graphics& g)
{
    const auto hovered = isMouseOver (false) || eye.isMouseOver();
    // The eye is made transparent instead of hidden, so it still receives the mouse; isMouseOver
    // (false) leaves out children, hence the separate test.
    eye.setAlpha (hovered ? 1.0f : 0.0f);
    picture.request();

    juce::Graphics::ScopedSaveState saved (g);
    PackTilePainting::paintPicture (g, getLocalBounds(), picture, isShown, editPanel.isVisible());

    if (findPresetLook (*this) != nullptr)
    {
        g.setColour (juce::Colours::white);
        g.setFont (packTileNameFont());
        drawPackName (g, file.getFileName(), getNameArea(), juce::Justification::centredLeft);
    }
}

juce::Rectangle<int> FileItemPack::getNameArea() const
{
    // The name ends 103 pixels right of the picture's left edge, 6 before the menu button at 109.
    return { PackTilePainting::pictureLeft (getWidth()) + 8, getHeight() - 30, 95, 27 };
}

juce::String FileItemPack::getTooltip()
{
    return fullNameWhenCut (file.getFileName(), packTileNameFont(), (float) getNameArea().getWidth());
}

void FileItemPack::paintOverChildren (juce::Graphics& g)
{
    if (findPresetLook (*this) != nullptr)
        PackTilePainting::paintFrame (g, getLocalBounds(), isShown);
}

void FileItemPack::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto a = h - 30, b = PackTilePainting::pictureLeft (w) + 100;
    menuButton.setBounds (b + 9, a + 7, 14, 12);
    closeButton.setBounds (b + 9, a + 7, 14, 12);
    editPanel.setBounds (0, 25, juce::jmax (0, w), juce::jmax (0, h - 50));
    eye.setBounds (PackTilePainting::pictureLeft (w) + 1, h - 162, 32, 25);
    eye.setVisible (true);
    setComponentID ("goto");
}

void FileItemPack::mouseDown (const juce::MouseEvent&)
{
    // A press on a shown pack skips onClick, which the eye calls in either state; onOpen follows
    // in both cases.
    if (! isShown && onClick)
        onClick (file);
    if (onOpen)
        onOpen (file);
}

void FileItemPack::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}
} // namespace PresetManager
