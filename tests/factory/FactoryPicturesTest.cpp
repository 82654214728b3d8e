// Pictures of the factory presets for a person to look at, written on every
// run into the build tree's "renders/factory": a spectrogram of each preset's
// render at macro 0 above macro 1, and a contact sheet of the editor showing
// eight of them. The checks only make sure the pictures were written.
#include "PresetRenders.h"
#include "Spectrogram.h"
#include "TestLoop.h"
#include "Source/PluginEditor.h"
#include "Source/PluginProcessor.h"
#include "ui/ContactSheet.h"
#include "ui/UiTestSupport.h"
#include <gtest/gtest.h>

namespace
{
juce::File picturesFolder()
{
    // Creating a folder that already exists is harmless, so both tests call this and can run in
    // either order or alone.
    auto folder = contactsheet::rendersFolder().getChildFile ("factory");
    folder.createDirectory();
    return folder;
}

// Leaves its colour and font set on the graphics context; callers here draw only images or further
// labels afterwards.
void label (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float size)
{
    g.setColour (juce::Colours::white);
    g.setFont (size);
    g.drawText (text, area, juce::Justification::centredLeft);
}
}

TEST (FactoryPictures, ASpectrogramOfEveryPresetAtMacroZeroAndOne)
{
    const auto folder = picturesFolder();
    constexpr int title = 28, caption = 18;
    for (const auto& preset : presetrenders::all())
    {
        const auto quiet = spectrogram::draw (presetrenders::render (preset, 0).output, testloop::sampleRate);
        const auto full = spectrogram::draw (presetrenders::render (preset, 1).output, testloop::sampleRate);
        // Ten pixels of margin on either side. The width comes from the macro 0 picture alone, so
        // a wider macro 1 picture would be cut off at the edge.
        const auto width = quiet.getWidth() + 20;

        // A software image keeps its pixels in ordinary memory, so drawing needs no native
        // graphics surface.
        juce::Image sheet (juce::Image::RGB, width, title + 2 * (caption + spectrogram::height) + 10, true, juce::SoftwareImageType());
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xFF1A1B20));
        label (g, preset.pack() + " / " + preset.name(), { 10, 0, width - 20, title }, 16.0f);
        int y = title;
        // The first element spells out the pair type because the loop deduces the list's type from
        // it; the second is bare braces.
        for (const auto& [text, picture] : { std::pair<const char*, const juce::Image*> { "macro 0", &quiet }, { "macro 1", &full } })
        {
            label (g, text, { 10, y, width - 20, caption }, 13.0f);
            g.drawImageAt (*picture, 10, y + caption);
            y += caption + spectrogram::height;
        }

        const auto file = folder.getChildFile (preset.pack() + " - " + preset.name() + ".png");
        ASSERT_TRUE (contactsheet::writePng (sheet, file)) << file.getFullPathName();
    }
}

TEST (FactoryPictures, AContactSheetOfTheEditorShowingEightPresets)
{
    const auto& presets = presetrenders::all();
    ASSERT_FALSE (presets.empty());

    // Eight spread over the whole library, so every pack shows where it can.
    std::vector<presetrenders::Preset> chosen;
    const auto count = std::min<size_t> (8, presets.size());
    // Multiplying before dividing spreads the picks evenly: 70 presets give indices 0, 8, 17, 26,
    // 35, 43, 52 and 61. With eight or fewer, each preset is taken once.
    for (size_t i = 0; i < count; ++i)
        chosen.push_back (presets[i * presets.size() / count]);

    constexpr int tileWidth = 793, tileHeight = 510, columns = 4;
    juce::Image sheet (juce::Image::RGB, columns * tileWidth, 2 * (tileHeight + 24), true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xFF1A1B20));

    for (size_t i = 0; i < chosen.size(); ++i)
    {
        // Declared before the editor so that it is destroyed after it; an editor must not outlive
        // its processor.
        Vandrel processor;
        ASSERT_TRUE (processor.loadPresetFile (chosen[i].file())) << chosen[i].path;
        // Set after the load, so a value carried by the preset cannot replace it.
        processor.getParameterMap().setValue ("Amount", 50.0f);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        editor->setSize (tileWidth, tileHeight);
        uitest::deliverPostedCalls();

        // Tiles fill row by row: i = 5 gives column 1, row 1, so x = 793 and y = 534, with the
        // snapshot 24 pixels lower, under its caption.
        const auto x = (int) (i % columns) * tileWidth, y = (int) (i / columns) * (tileHeight + 24);
        g.drawImageAt (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), x, y + 24);
        label (g, chosen[i].pack() + " / " + chosen[i].name(), { x + 8, y, tileWidth - 16, 24 }, 15.0f);
    }

    const auto file = picturesFolder().getChildFile ("editor-contact-sheet.png");
    ASSERT_TRUE (contactsheet::writePng (sheet, file)) << file.getFullPathName();
}
