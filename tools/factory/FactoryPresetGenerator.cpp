// Build-time generator of the factory library: reads the preset tables of
// resources/factory, makes each preset through the processor's own save path
// and packs the presets, their tag files and the pack images into one archive
// laid out like the data folders, for the modules to carry.
//
//   vandrel_factory_presets --out library.zip [--list parameters.txt] TABLE...
#include "PackImages.h"
#include "PresetRowApplier.h"
#include "PresetTable.h"
#include "PreviousFormat.h"
#include "PresetManager/FactoryLibrary.h"
#include "PresetManager/PresetLibrary.h"
#include "Source/Parameters.h"
#include "Source/StateLists.h"
#include "kelo/Platform.h"
#include <iostream>
#include <map>

namespace
{
using FactoryTable::RowError;

const juce::String previousFormatPack { "V1 Presets" };

/** The factory pack names in list order. */
juce::StringArray factoryPackNames()
{
    juce::StringArray names;
    for (const auto& folder : Vandrel2::getFactoryPackFolders())
        names.add (folder.getFileName());
    return names;
}

/** The entry of a preset tree with this id, in whichever section holds it. */
juce::ValueTree entryOf (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& section : tree)
        if (const auto entry = section.getChildWithProperty (Vandrel2::StateIds::id, id); entry.isValid())
            return entry;
    return {};
}

bool holdsId (const juce::ValueTree& tree, const juce::String& id)
{
    return entryOf (tree, id).isValid();
}

/** Texts alike, numbers within what a saved text keeps. */
bool sameValue (const juce::var& a, const juce::var& b)
{
    return a.isString() ? a.toString() == b.toString()
                        : std::abs ((double) a - (double) b) <= 1.0e-4 * (1.0 + std::abs ((double) a));
}

/** What a fresh processor holds once it has loaded the file. */
juce::ValueTree loadedBack (const juce::File& file, const FactoryTable::PresetRow& row, const char* what)
{
    Vandrel fresh;
    if (! fresh.loadPresetFile (file))
        throw RowError ((row.origin.describe() + ": " + what + " does not load").toStdString());
    return fresh.createPresetState();
}

/** Entries whose values differ between two preset trees; the ids the migration
    drops on purpose, and those the first version's file does not hold, are left out. */
juce::StringArray differences (const juce::ValueTree& wanted, const juce::ValueTree& loaded, const juce::ValueTree& oldFile)
{
    const auto& dropped = StateLists::idsRemovedIn03();
    juce::StringArray ids;
    for (const auto& section : wanted)
    {
        const auto other = loaded.getChildWithName (section.getType());
        for (const auto& entry : section)
        {
            const auto id = entry.getProperty (Vandrel2::StateIds::id).toString();
            const auto oldId = id.replace ("F24", "Filt");
            if (dropped.contains (id) || ! (holdsId (oldFile, id) || holdsId (oldFile, oldId) || holdsId (oldFile, id + "C")))
                continue;
            const auto a = entry.getProperty (Vandrel2::StateIds::value);
            const auto b = other.getChildWithProperty (Vandrel2::StateIds::id, id).getProperty (Vandrel2::StateIds::value);
            if (! sameValue (a, b))
                ids.add (id);
        }
    }
    return ids;
}

juce::MemoryBlock pngBytes (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

class Generator
{
public:
    explicit Generator (juce::File scratchFolder) : scratch (std::move (scratchFolder)) {}

    void add (const FactoryTable::PresetRow& row)
    {
        if (! factoryPackNames().contains (row.pack))
            throw RowError ((row.origin.describe() + ": pack '" + row.pack + "' is none of the factory packs ("
                             + factoryPackNames().joinIntoString (", ") + ")").toStdString());
        if (row.name.containsAnyOf ("/\\:*?\"<>|") || row.name.trim() != row.name)
            throw RowError ((row.origin.describe() + ": the name cannot be a file name").toStdString());

        const auto path = row.pack + "/" + row.getFileName();
        for (const auto& [existing, origin] : presetOrigins)
            if (existing.equalsIgnoreCase (path))
                throw RowError ((row.origin.describe() + ": a second preset of this name in the pack (first at " + origin + ")").toStdString());
        presetOrigins[path] = row.origin.describe();

        Vandrel processor;
        PresetRowApplier::apply (processor, row);

        const auto file = scratch.getChildFile ("presets").getChildFile (row.pack).getChildFile (row.getFileName());
        file.getParentDirectory().createDirectory();

        if (row.pack == previousFormatPack)
            writePreviousFormat (processor, row, file);
        else if (! processor.savePreset (file.getFullPathName()))
            throw RowError ((row.origin.describe() + ": the processor could not save it").toStdString());
        else
            checkSettingsLoad (processor, row, file);

        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        entries.push_back ({ PresetManager::FactoryLibrary::presetsPrefix + path, bytes });
        entries.push_back ({ PresetManager::FactoryLibrary::settingsPrefix + Vandrel2::customTagsFolder + "/"
                                 + PresetManager::PresetLibrary::getTagKey (juce::File ("/" + path)),
                             juce::MemoryBlock (row.tag.toRawUTF8(), row.tag.getNumBytesAsUTF8()) });
    }

    void addPackImages()
    {
        const auto names = factoryPackNames();
        for (int i = 0; i < names.size(); ++i)
            entries.push_back ({ PresetManager::FactoryLibrary::settingsPrefix + Vandrel2::thumbnailsFolder + "/" + names[i] + ".png",
                                 pngBytes (PackImages::draw (i)) });
    }

    bool writeArchive (const juce::File& target)
    {
        std::sort (entries.begin(), entries.end(), [] (const auto& a, const auto& b) { return a.path < b.path; });
        return PresetManager::FactoryLibrary::writeArchive (entries, target);
    }

    int numPresets() const { return (int) presetOrigins.size(); }

private:
    void writePreviousFormat (Vandrel& processor, const FactoryTable::PresetRow& row, const juce::File& file)
    {
        const auto current = processor.createPresetState();
        const auto old = PreviousFormat::fromCurrent (current, row.origin, [&row] (const juce::String& knob)
        {
            for (const auto& k : row.knobs)
                if (k.id == knob)
                    return true;
            return false;
        });
        if (! old.createXml()->writeTo (file))
            throw RowError ((row.origin.describe() + ": could not write " + file.getFullPathName()).toStdString());

        // The file must come back as the row through the migration, or it is no
        // preset of the first version.
        const auto lost = differences (current, loadedBack (file, row, "the previous-format file"), old);
        if (! lost.isEmpty())
            throw RowError ((row.origin.describe() + ": the first version's format cannot carry " + lost.joinIntoString (", ")).toStdString());
    }

    /** A setting that a preset's load leaves out (the modes' own settings, apart from
        an LFO preset's) would be saved and never heard: the row is refused instead. */
    static void checkSettingsLoad (Vandrel& processor, const FactoryTable::PresetRow& row, const juce::File& file)
    {
        const auto wanted = processor.createPresetState(), loaded = loadedBack (file, row, "the saved file");
        for (const auto& setting : row.settings)
        {
            const auto a = entryOf (wanted, setting.id).getProperty (Vandrel2::StateIds::value);
            const auto b = entryOf (loaded, setting.id).getProperty (Vandrel2::StateIds::value);
            if (a.isVoid() || ! sameValue (a, b))
                throw RowError ((setting.origin.describe() + ": a preset's load does not carry " + setting.id
                                 + (row.mode.isEmpty() ? juce::String() : " in a " + row.mode + " preset")).toStdString());
        }
    }

    juce::File scratch;
    std::vector<PresetManager::FactoryLibrary::Entry> entries;
    std::map<juce::String, juce::String> presetOrigins;
};

int run (const juce::StringArray& args)
{
    juce::File out, list;
    juce::Array<juce::File> tables;
    for (int i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--out" && i + 1 < args.size())
            out = juce::File (args[++i]);
        else if (args[i] == "--list" && i + 1 < args.size())
            list = juce::File (args[++i]);
        else
            tables.add (juce::File (args[i]));
    }
    if (out == juce::File())
    {
        std::cerr << "usage: vandrel_factory_presets --out library.zip [--list parameters.txt] TABLE...\n";
        return 2;
    }

    // The processors made here read and write the data folders: a scratch one,
    // never the user's.
    const auto scratch = juce::File::createTempFile ("vandrel-factory");
    scratch.createDirectory();
    kelo::platform::setCommonApplicationDataFolderOverride (scratch.getChildFile ("data"));
    struct Cleanup { juce::File folder; ~Cleanup() { kelo::platform::setCommonApplicationDataFolderOverride ({}); folder.deleteRecursively(); } } cleanup { scratch };

    if (list != juce::File())
    {
        Vandrel processor;
        list.replaceWithText (PresetRowApplier::describeParameters (processor));
    }

    try
    {
        Generator generator (scratch.getChildFile ("library"));
        for (const auto& table : tables)
            for (const auto& row : FactoryTable::parseFile (table))
                generator.add (row);
        generator.addPackImages();

        if (! generator.writeArchive (out))
        {
            std::cerr << "error: could not write " << out.getFullPathName() << "\n";
            return 1;
        }
        std::cout << "factory library: " << generator.numPresets() << " presets in " << out.getFileName() << "\n";
    }
    catch (const RowError& e)
    {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return run (args);
}
