// Writes a seed corpus for every fuzz target from the processor itself: states,
// presets and texts exactly as this version saves them.
//   vandrel_fuzz_seeds DIR   fills DIR/<target>/
#include "FuzzHarness.h"
#include "Source/ProcessorId.h"
#include "Source/SettingsFile.h"
#include "tests/support/OversizedPictures.h"
#include <iostream>

namespace
{
bool write (const juce::File& dir, const juce::String& name, const juce::MemoryBlock& data)
{
    return dir.createDirectory() && dir.getChildFile (name).replaceWithData (data.getData(), data.getSize());
}

bool write (const juce::File& dir, const juce::String& name, const juce::String& text)
{
    return write (dir, name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

juce::String xmlText (const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

bool writeProcessorSeeds (const juce::File& root, Vandrel& processor, const juce::String& name)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    bool ok = write (root.getChildFile ("state"), name + ".bin", state)
           && write (root.getChildFile ("preset"), name + ".kelo", xmlText (processor.createPresetState()));

    for (int id = 0; id < NumProcessorIds; ++id)
        ok = ok && write (root.getChildFile ("module"), name + "-" + juce::String (id) + ".xml",
                          fuzz::encodeModuleInput (id, xmlText (processor.createModuleState (id))));
    return ok;
}
/** Documents that must be refused whole: nesting past the limits, a DOCTYPE with
    entities, a root cut off; written as state blobs, presets and settings files. */
bool writeHostileSeeds (const juce::File& root, const juce::String& presetText)
{
    const auto repeated = [] (const char* t, int n) { return juce::String::repeatedString (t, n); };
    const auto at = presetText.indexOf ("<Vandrel2");
    const std::pair<const char*, juce::String> documents[] = {
        { "deep-xml", presetText.replace ("</PARAMSv2>", repeated ("<e>", 70) + repeated ("</e>", 70) + "</PARAMSv2>") },
        { "deep-json", presetText.replace ("value=\"[", "value=\"" + repeated ("[", 40) + "[") },
        { "entities", "<?xml version=\"1.0\"?><!DOCTYPE Vandrel2 [<!ENTITY a \"xxxxxxxxxx\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                      "<Vandrel2 version=\"2.2\">&b;&b;</Vandrel2>" },
        { "doctype", presetText.substring (0, at) + "<!DOCTYPE Vandrel2>" + presetText.substring (at) },
        { "cut", presetText.substring (0, presetText.lastIndexOf ("</Vandrel2>")) },
    };

    bool ok = true;
    for (const auto& [name, text] : documents)
    {
        juce::MemoryOutputStream blob;
        blob.write ("VC2!", 4);
        blob.writeInt ((int) text.getNumBytesAsUTF8());
        blob << text;
        blob.writeByte (0);
        ok = ok && write (root.getChildFile ("state"), juce::String ("hostile-") + name + ".bin", blob.getMemoryBlock())
                && write (root.getChildFile ("preset"), juce::String ("hostile-") + name + ".kelo", text)
                && write (root.getChildFile ("settings"), juce::String ("hostile-") + name + ".kelo", text);
    }
    return ok;
}

/** A few pixels with gradients and edges, so that the encoders write real image data. */
juce::Image drawSeedPicture (juce::Image::PixelFormat format)
{
    juce::Image image (format, 32, 24, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::darkblue.withAlpha (0.5f), 32.0f, 24.0f, false));
    g.fillAll();
    g.setColour (juce::Colours::white);
    g.drawLine (0.0f, 23.0f, 31.0f, 2.0f, 2.0f);
    return image;
}

juce::MemoryBlock encoded (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** Pictures in every format the plug-in decodes from disk, as JUCE writes them. */
bool writeImageSeeds (const juce::File& dir)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    juce::JPEGImageFormat roughJpeg;
    roughJpeg.setQuality (0.2f);

    const auto argb = drawSeedPicture (juce::Image::ARGB);
    const auto rgb = drawSeedPicture (juce::Image::RGB);
    bool ok = write (dir, "argb.png", encoded (png, argb))
           && write (dir, "rgb.png", encoded (png, rgb))
           && write (dir, "fine.jpg", encoded (jpeg, rgb))
           && write (dir, "rough.jpg", encoded (roughJpeg, rgb))
           && write (dir, "tiny.gif", testimages::tinyGif())
           && write (dir, "frames.gif", testimages::gif (16, 16, { { 40, 30 }, { 24, 24, [] (int x, int y) { return (x + y) % 4; } } }));

    // Pictures that would cost far more memory than they weigh: a frame larger
    // than its screen, headers past the limit over real first rows.
    for (const auto& picture : testimages::oversizedPictures())
        ok = ok && write (dir, picture.name, picture.bytes);
    return ok;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 || ! juce::File::isAbsolutePath (argv[1]))
    {
        std::cerr << "usage: vandrel_fuzz_seeds ABSOLUTE_DIR\n";
        return 2;
    }

    const juce::File root (argv[1]);
    auto& harness = fuzz::Harness::get();
    auto& processor = harness.processor();

    // The fresh instance, then a full chain of random effects with random values.
    bool ok = writeProcessorSeeds (root, processor, "fresh");
    processor.randomiseAllSlots();
    processor.randomiseAllEffects();
    ok = ok && writeProcessorSeeds (root, processor, "random");
    ok = ok && writeHostileSeeds (root, xmlText (processor.createPresetState()));

    const auto settings = root.getChildFile ("settings");
    SavedSettings changed;
    changed.dark = true;
    changed.width = SettingsFile::designWidth;
    changed.height = SettingsFile::designHeight;
    changed.safety = false;
    changed.smoothingOn = changed.alwaysOn = changed.midiCCOn = true;
    changed.tooltipsOn = false;
    ok = ok && write (settings, "builtin.kelo", SettingsFile::createDocument (SavedSettings())->toString())
            && write (settings, "changed.kelo", SettingsFile::createDocument (changed)->toString());

    // Bindings of real ids, some sharing a controller, as the state stores them.
    kelo::MidiLearn::MappingList mappings;
    const auto& ids = processor.getRegisteredIds();
    for (size_t i = 0; i < ids.size(); i += 37)
        mappings.push_back ({ ids[i], (int) (i % 130) });
    ok = ok && write (root.getChildFile ("midimap"), "bindings.txt", kelo::MidiLearn::mappingsToText (mappings));
    ok = ok && writeImageSeeds (root.getChildFile ("image"));

    if (! ok)
    {
        std::cerr << "could not write the seeds below " << root.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
