#pragma once

// The preset browser's tests: a library on temporary roots, a processor that
// writes what it is asked to save, and pack pictures of one flat colour.
#include "presets/LibraryFixture.h"
#include "UiTestSupport.h"
#include "PresetManager/PresetManagerProcessor.h"
#include "kelo/FileBytes.h"

namespace browsertest
{
struct FakeProcessor : PresetManager::PresetManagerProcessor
{
    juce::StringArray calls;
    juce::Array<juce::File> selectedPacks;
    juce::File current;
    /** Files that load as a damaged preset would: refused, nothing changes. */
    juce::Array<juce::File> refused;

    void setCurrentPreset (juce::String path) override { calls.add ("current"); current = juce::File (path); }
    juce::File getCurrentPresetFile() override { return current; }
    juce::Array<juce::File> getSelectedPacks() override { return selectedPacks; }
    void setSelectedPacks (juce::Array<juce::File> packs) override { selectedPacks = packs; }
    bool savePreset (juce::String path) override
    {
        calls.add ("save");
        return juce::File (path).replaceWithText ("<Vandrel2 version=\"2.2\"/>");
    }
    /** As the processor: the current file loads at once, anything that is no readable preset not at all. */
    bool loadPresetWithFade (const juce::File& f) override
    {
        calls.add ("load");
        if (f != current && (! kelo::isRegularFile (f) || refused.contains (f)))
            return false;
        current = f;
        return true;
    }
    void loadInitPreset() override { calls.add ("init"); }
    bool presetUsesMpe (const std::unique_ptr<juce::XmlElement>&) override { return false; }
    bool getOptionFlag() override { return false; }
};

/** Paints a pack tile or pack row, where it asks for its picture, and waits
    until the picture is made (a tile without a size gets its own first). */
template <typename Item>
const auto& waitForPicture (Item& item)
{
    if (item.getBounds().isEmpty())
        item.setSize (160, 178);
    item.createComponentSnapshot (item.getLocalBounds(), true, 1.0f);
    uitest::pumpUntil ([&item] { return ! item.getPicture().isPending(); });
    return item.getPicture();
}

/** A w x h PNG of one colour. */
inline void writePicture (const juce::File& file, int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::RGB, w, h, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (out.getData(), out.getDataSize());
}
} // namespace browsertest
