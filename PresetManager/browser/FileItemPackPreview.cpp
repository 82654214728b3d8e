/*
 * Holds the drawing shared by both kinds of pack tile, and the save dialog's tile built on it. A
 * tile's paint asks for the picture, draws it with the name, and leaves the frame to
 * paintOverChildren. One flag, set by setSelected, decides both the dimming of the picture and the
 * colour of the frame. Presses go to the owner, which answers by calling setSelected.
 */
#include "FileItemPackPreview.h"
#include "BrowserLook.h"
#include "PackNameText.h"

namespace PresetManager
{
namespace
{
juce::Font chooserTileNameFont() { return regularFont (17.0f); }
} // namespace

namespace PackTilePainting
{
// Leaves the clip region reduced on return, so the caller must save and restore the graphics
// state; a name drawn afterwards is cut at the same rounded corners.
void paintPicture (juce::Graphics& g, juce::Rectangle<int> tile, const PackTileImage& picture, bool shown, bool editing)
{
    const auto w = tile.getWidth(), h = tile.getHeight(), x0 = pictureLeft (w);

    juce::Path clip;
    clip.addRoundedRectangle ((float) x0 - 1.0f, (float) h - 162.0f, 134.0f, 163.0f, 8.4f, 8.0f, true, true, true, true);
    g.reduceClipRegion (clip);
    g.fillAll (juce::Colours::black);

    const auto& made = picture.getPicture();
    // The picture ends 32 pixels above the tile's bottom, which leaves a black band for the name.
    // Without a valid picture the whole area stays black.
    if (made.tile.isValid())
        g.drawImage (made.tile, { (float) x0 + 1.0f, (float) h - 161.0f, 131.0f, 129.0f },
                     juce::RectanglePlacement::fillDestination | juce::RectanglePlacement::centred);

    if (! shown)
    {
        g.setColour (juce::Colour (0xA6000000));
        g.fillRect (0, 0, made.square.getWidth(), made.square.getHeight());
    }

    // Alpha 0xD9 is 217 of 255, so about 85 percent black covers the picture behind the edit menu.
    if (editing)
        g.fillAll (juce::Colour (0xD9000000));
}

void paintFrame (juce::Graphics& g, juce::Rectangle<int> tile, bool shown)
{
    const auto x0 = (float) pictureLeft (tile.getWidth()), top = (float) tile.getHeight() - 161.0f;
    if (shown)
    {
        g.setColour (juce::Colours::white);
        // A stroke is centred on its outline: this one ends at height - 2 and its 3 pixel line
        // reaches height - 0.5. The grey frame below ends at height - 1 and its 2 pixel line
        // reaches height exactly, so neither is cut at the bottom.
        g.drawRoundedRectangle (x0, top, 132.0f, 159.0f, 7.0f, 3.0f);
    }
    else
    {
        g.setColour (juce::Colour (0x80808080));
        g.drawRoundedRectangle (x0, top, 132.0f, 160.0f, 7.0f, 2.0f);
    }
}
} // namespace PackTilePainting

//==============================================================================
FileItemPackPreview::FileItemPackPreview (const PresetLibrary& lib) : library (lib)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The path stays the same when an image changes, so this calls reload where setFile calls
    // load.
    onImageChanged = [this] (const juce::File&)
    {
        picture.reload (library, file);
        repaint();
    };
}

void FileItemPackPreview::setFile (const juce::File& packFolder)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    file = packFolder;
    picture.load (library, file);
    repaint();
}

void FileItemPackPreview::setSelected (bool selected)
{
    isShown = selected;
    repaint();
}

void FileItemPackPreview::paint (juce::Graphics& g)
{
    if (file == juce::File())
        return;

    picture.request();
    juce::Graphics::ScopedSaveState saved (g);
    PackTilePainting::paintPicture (g, getLocalBounds(), picture, isShown, false);

    if (findPresetLook (*this) != nullptr)
    {
        g.setColour (juce::Colours::white);
        g.setFont (chooserTileNameFont());
        drawPackName (g, file.getFileName(), getNameArea(), juce::Justification::centredLeft);
    }
}

juce::Rectangle<int> FileItemPackPreview::getNameArea() const
{
    // paint and getTooltip both take the width from here, so the bubble judges a cut by the space
    // the name really gets.
    return { PackTilePainting::pictureLeft (getWidth()) + 12, getHeight() - 29, 93, 27 };
}

juce::String FileItemPackPreview::getTooltip()
{
    return fullNameWhenCut (file.getFileName(), chooserTileNameFont(), (float) getNameArea().getWidth());
}

void FileItemPackPreview::paintOverChildren (juce::Graphics& g)
{
    if (file != juce::File() && findPresetLook (*this) != nullptr)
        PackTilePainting::paintFrame (g, getLocalBounds(), isShown);
}

void FileItemPackPreview::mouseDown (const juce::MouseEvent&)
{
    if (file != juce::File() && onClick)
        onClick (file);
}

void FileItemPackPreview::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}
} // namespace PresetManager
