/*
 * Fills a user's library with the pieces it lacks: files from text, images drawn in code and the
 * carried factory library. Each piece is checked and written by itself, so one that fails does not
 * stop the next. Images are encoded in memory before they reach the disk. The list of files
 * written shares its stock image names with the code that writes them, and the removal of
 * leftovers relies on that list.
 */
#include "FirstRunContent.h"
#include "FactoryInstall.h"
#include "kelo/FileWrites.h"
#include "kelo/ProductFiles.h"

namespace PresetManager::FirstRunContent
{
namespace
{
    bool writePng (const juce::File& target, const juce::Image& image)
    {
        // Encoding into memory first means that a failed encoding leaves the target untouched.
        juce::MemoryOutputStream bytes;
        juce::PNGImageFormat png;
        if (! png.writeImageToStream (image, bytes))
            return false;
        return kelo::replaceFileWithData (target, bytes.getData(), bytes.getDataSize()).wasOk();
    }

    juce::File stockImageFile (const PresetLibrary& library, int index)
    {
        // Names count from 1 with two digits: index 0 is "stock 01.png" and index 7 is "stock
        // 08.png".
        return library.getStockImagesFolder().getChildFile ("stock " + juce::String (index + 1).paddedLeft ('0', 2) + ".png");
    }

    void drawBackground (juce::Graphics& g, juce::Colour top, juce::Colour bottom)
    {
        g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, (float) imageSide, (float) imageSide, false));
        g.fillAll();
    }

    void writeHelpTourMarker (const PresetLibrary& library)
    {
        // "0" asks the editor for the help tour, which then writes "1": only a
        // missing marker is written, so a tour once seen never comes back by itself.
        const auto& settings = library.getSettingsRoot();
        if (! library.isUsable() || settings == juce::File())
            return;

        const auto marker = settings.getChildFile (Vandrel2::helpTourFlagFile);
        // The check alone would leave a gap before the write in which another thread could store
        // "1"; the placement argument covers that case.
        if (! marker.exists() && kelo::makeFolder (settings))
            kelo::replaceFileWithData (marker, "0", 1, kelo::Placement::onlyWhereNothingIs);
    }
}

juce::Image drawDefaultImage()
{
    // A software image lives in plain memory, so it can be drawn away from the message thread.
    juce::Image image (juce::Image::ARGB, imageSide, imageSide, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    drawBackground (g, juce::Colour (0xFF2A2D34), juce::Colour (0xFF121317));

    // Three stacked cards: a pack of presets.
    const auto s = (float) imageSide;
    for (int i = 2; i >= 0; --i)
    {
        const auto inset = s * (0.22f + 0.04f * (float) i);
        const juce::Rectangle<float> card (inset - 6.0f * (float) i, inset - 6.0f * (float) i, s - 2.0f * inset, s - 2.0f * inset);
        g.setColour (juce::Colour (0xFF5A6070).withMultipliedBrightness (1.0f + 0.25f * (float) (2 - i)));
        g.fillRoundedRectangle (card, 10.0f);
    }
    return image;
}

juce::Image drawStockImage (int index)
{
    juce::Image image (juce::Image::ARGB, imageSide, imageSide, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    // The hues are spread evenly round the colour circle: index 2 of 8 gives 0.25. The modulo
    // keeps an index past the last one in range.
    const auto hue = (float) (index % numStockImages) / (float) numStockImages;
    const auto base = juce::Colour::fromHSV (hue, 0.55f, 0.55f, 1.0f);
    drawBackground (g, base.brighter (0.4f), base.darker (0.8f));

    const auto s = (float) imageSide;
    // The seed comes from the index alone, so an image gets the same circles each time it is
    // drawn.
    juce::Random random ((juce::int64) (index + 1) * 7919);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // Between 6 and 10 circles: index 0 draws 6, index 7 draws 8.
    for (int i = 0; i < 6 + index % 5; ++i)
    {
        // The radius is 8 to 33 percent of the side. Subtracting it below puts the centre, not the
        // left edge, at the random point, so a circle may run over the border.
        const auto r = s * (0.08f + 0.25f * random.nextFloat());
        g.fillEllipse (random.nextFloat() * s - r, random.nextFloat() * s - r, 2.0f * r, 2.0f * r);
    }

    // A wave across the tile, its period by the index.
    juce::Path wave;
    const auto cycles = 1.0f + (float) (index % 4);
    // Steps of 4 over a side of 256 give 65 points, the last exactly on the right edge. The wave
    // swings 18 percent of the side about the middle, from about y 82 to 174.
    for (int x = 0; x <= imageSide; x += 4)
    {
        const auto y = s * 0.5f + s * 0.18f * std::sin (juce::MathConstants<float>::twoPi * cycles * (float) x / s);
        x == 0 ? wave.startNewSubPath (0.0f, y) : wave.lineTo ((float) x, y);
    }
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.strokePath (wave, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

void create (const PresetLibrary& library, const juce::String& initPresetText)
{
    if (! library.isUsable())
        return;

    // An empty INIT is what an earlier version's write in place left on a full disk: no preset.
    const auto init = library.getInitPreset();
    if ((! init.existsAsFile() || init.getSize() == 0) && initPresetText.isNotEmpty() && kelo::makeFolder (library.getPresetsRoot()))
        kelo::replaceFileWithData (init, initPresetText.toRawUTF8(), initPresetText.getNumBytesAsUTF8());

    const auto thumbnails = library.getThumbnailsFolder();
    if (! library.getDefaultThumbnail().existsAsFile() && kelo::makeFolder (thumbnails))
        writePng (library.getDefaultThumbnail(), drawDefaultImage());

    const auto stock = library.getStockImagesFolder();
    // The stock images come as a set: a single entry found in the folder is enough to draw none,
    // so images a user deletes do not return while others remain.
    if (listEntries (stock, false, true).isEmpty() && kelo::makeFolder (stock))
        for (int i = 0; i < numStockImages; ++i)
            writePng (stockImageFile (library, i), drawStockImage (i));

    kelo::makeFolder (library.getCustomImagesFolder());
    // This call runs on the caller's thread and may wait for another install to finish.
    FactoryInstall::installCarried (library);
    writeHelpTourMarker (library);
}

// Keep this in step with create: FactoryInstall looks for abandoned temporaries of these files, so
// a file left out here would not have its own removed through this list. The paths are listed
// whether or not the files exist.
juce::Array<juce::File> getFilesWritten (const PresetLibrary& library)
{
    juce::Array<juce::File> files;
    if (! library.isUsable())
        return files;
    files.add (library.getInitPreset());
    files.add (library.getDefaultThumbnail());
    for (int i = 0; i < numStockImages; ++i)
        files.add (stockImageFile (library, i));
    files.add (library.getSettingsRoot().getChildFile (Vandrel2::helpTourFlagFile));
    return files;
}

} // namespace PresetManager::FirstRunContent
