/*
 * Draws one list row in one of two ways, depending on whether its file is a folder. The kind is
 * not stored: the methods ask the disk through isDirectory. A preset row is drawn in paint, with
 * the tag swatch and picker above it, while a pack row is drawn in paintOverChildren. Tag colours
 * pass through the library: writePresetTag stores a letter, then readPresetTagColour fetches the
 * colour for the swatch.
 */
#include "FileItemPreset.h"
#include "PackNameText.h"

namespace PresetManager
{
namespace
{
// The text is 6 smaller than the row, so a 40 high row gives 34. The lower limit keeps the height
// positive for rows of 6 or less, such as one not laid out yet.
juce::Font packRowNameFont (int rowHeight) { return regularFont (juce::jlimit (0.1f, 10000.0f, (float) rowHeight - 6.0f)); }
} // namespace

FileItemPreset::FileItemPreset (const PresetLibrary& lib)
    : mpeBadge (PresetManagerLookAndFeel::makeDrawable ("pm-mpe.svg")), library (lib)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addChildComponent (tagPanel);
    addAndMakeVisible (tagSwatch);
    tagSwatch.setComponentID ("presetSignleColour");
    tagSwatch.onClick = [this] { if (onTagSwatchClick) onTagSwatchClick(); };

    const auto& letters = PresetLibrary::getTagLetters();
    // Swatches and tag letters are paired by index, so both must keep the same order. Each handler
    // holds its own copy of its letter.
    for (size_t i = 0; i < tagPanel.swatches.size(); ++i)
        tagPanel.swatches[i].onClick = [this, letter = letters[(int) i]]
        {
            writePresetTag (letter);
            tagPanel.setVisible (false);
        };
}

void FileItemPreset::setFile (const juce::File& entry)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    file = entry;
    // An empty file also takes this branch. The picture is cleared because the row may have shown
    // a pack before.
    if (! file.isDirectory())
    {
        readPresetTagColour();
        tagPanel.setVisible (false);
        mpe = file != juce::File() && library.hasMpeMarker (file);
        picture.clear();
    }
    else
    {
        picture.load (library, file);
    }
    repaint();
}

void FileItemPreset::setCurrent (bool current)
{
    isCurrent = current;
    repaint();
}

void FileItemPreset::writePresetTag (const juce::String& letter)
{
    library.writeTag (file, letter);
    // The colour is read back instead of derived from the letter, so the swatch shows what the
    // library has stored.
    readPresetTagColour();
    repaint();
}

void FileItemPreset::readPresetTagColour()
{
    tagSwatch.colour = library.readTagColour (file);
    tagSwatch.repaint();
}

juce::String FileItemPreset::getShownName() const
{
    const auto base = getBaseName (file);
    // A preset with the base name "00 INIT" gives "  INIT"; other names only gain the two spaces.
    return "  " + (base == "00 INIT" ? juce::String ("INIT") : base);
}

void FileItemPreset::paint (juce::Graphics& g)
{
    auto* lf = findPresetLook (*this);
    if (file.isDirectory() || lf == nullptr)
        return;

    const auto hovered = isMouseOver (false);
    // The loaded preset's colour wins over the hover colour. Its text is also fully opaque, while
    // other rows use alpha 0xBF, about 75 percent.
    g.fillAll (isCurrent ? paletteColour (*lf, 16) : hovered ? paletteColour (*lf, 15) : juce::Colours::black);

    auto text = paletteColour (*lf, 14);
    if (! isCurrent)
        text = text.withAlpha ((juce::uint8) 0xBF);
    g.setColour (text);
    g.setFont (mediumFont (22.0f));
    g.drawText (getShownName(), 0, 4, getWidth(), juce::jmax (0, getHeight() - 8), juce::Justification::centredLeft, true);

    // The badge takes the row text's colour, so it reads on every row background.
    if (mpe)
        PresetManagerLookAndFeel::drawTinted (g, *mpeBadge, { badgeX, badgeY, badgeW, badgeH }, juce::Colours::white,
                                              paletteColour (*lf, 14), juce::RectanglePlacement::centred, 0.65f);
}

// Painting over the children lets the black fill cover the tag swatch, which stays a visible child
// on pack rows too.
void FileItemPreset::paintOverChildren (juce::Graphics& g)
{
    if (! file.isDirectory())
        return;

    const auto w = getWidth(), h = getHeight();
    g.reduceClipRegion (0, 0, (int) (w * 0.9984), h);
    g.fillAll (juce::Colours::black);
    picture.request();
    // The strip is made as a row of the list shows it: the middle fifth of the picture, filled and centred.
    if (const auto& strip = picture.getPicture().strip; strip.isValid())
        g.drawImage (strip, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination | juce::RectanglePlacement::centred);
    // The gradient ends beyond the row, at 1.25 times its width, so the right edge is about 80
    // percent along and still slightly dark. The left stays black behind the name.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black, 0.0f, 0.0f, juce::Colours::white.withAlpha (0.0f),
                                             1.25f * (float) w, (float) h, false));
    g.fillAll();

    g.setColour (juce::Colours::white);
    if (findPresetLook (*this) != nullptr)
        g.setFont (packRowNameFont (h));
    // Cut in the middle like the tiles' names, so packs that begin alike read apart.
    drawPackName (g, file.getFileName(), { 0, 7, w, juce::jmax (0, h - 14) }, juce::Justification::centredLeft);
}

juce::String FileItemPreset::getTooltip()
{
    return isPackRow() ? fullNameWhenCut (file.getFileName(), packRowNameFont (getHeight()), (float) getWidth()) : juce::String();
}

// A pack row skips the layout and setFile does none, so a row sized while it held a pack needs
// another resized call once it takes a preset.
void FileItemPreset::resized()
{
    if (file.isDirectory())
        return;
    tagSwatch.setBounds ((int) (getWidth() * 0.95), (getHeight() - 20) / 2, 20, 20);
    // The picker ends at 94.5 percent of the width, just before the swatch at 95: in a 600 wide
    // row it spans 456 to 567 and the swatch starts at 570.
    tagPanel.setBounds ((int) (getWidth() * 0.76), 0, (int) (getWidth() * 0.185), getHeight());
}

void FileItemPreset::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick (file);
}

void FileItemPreset::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}
} // namespace PresetManager
