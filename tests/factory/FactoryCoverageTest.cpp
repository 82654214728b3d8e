// What the factory library as a whole promises a new user: how many presets each
// pack holds, that every effect and every modulation mode is shown more than once,
// and that names stay unique and usable as file names. Read from the presets the
// program carries, after the processor has loaded each one, so the check sees what
// ships, the V1 files through their migration included.
#include "PresetRenders.h"
#include "Source/EffectCatalogue.h"
#include "Source/Parameters.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include <gtest/gtest.h>
#include <set>

using presetrenders::Preset;

namespace
{
/** A carried preset as the processor holds it once loaded. */
struct Loaded
{
    Preset preset;
    std::vector<int> chain;
    int mode = 0;
};

const std::vector<Loaded>& loaded()
{
    static const auto list = []
    {
        std::vector<Loaded> result;
        for (const auto& preset : presetrenders::all())
        {
            Vandrel processor;
            Loaded entry { preset, {}, 0 };
            if (processor.loadPresetFile (preset.file()))
            {
                const auto& state = processor.getCustomState();
                for (const auto& slot : EffectChain::normaliseOrder (state.getValue (ParamIds::Proc)))
                    if (slot >= 0 && slot < NumProcessorIds)
                        entry.chain.push_back (slot);
                entry.mode = (int) state.getValue (ParamIds::ROn);
            }
            result.push_back (std::move (entry));
        }
        return result;
    }();
    return list;
}

std::vector<Loaded> inPack (const juce::String& pack)
{
    std::vector<Loaded> result;
    for (const auto& entry : loaded())
        if (entry.preset.pack() == pack)
            result.push_back (entry);
    return result;
}

bool holds (const Loaded& entry, int effect)
{
    return std::find (entry.chain.begin(), entry.chain.end(), effect) != entry.chain.end();
}

const juce::String startUpName { "A Fold Before It Starts" };
} // namespace

TEST (FactoryCoverage, EveryPackHoldsItsShareOfTheLibrary)
{
    const struct { const char* pack; size_t count; } packs[] {
        { "1 - Essentials", 18 }, { "2 - Motion", 14 }, { "3 - Multi-FX", 14 },
        { "4 - Glitch", 10 }, { "Anniversary", 6 }, { "V1 Presets", 8 },
    };

    size_t total = 0;
    for (const auto& [pack, count] : packs)
    {
        const auto presets = inPack (pack);
        EXPECT_EQ (presets.size(), count) << pack;
        total += presets.size();
        for (const auto& entry : presets)
            EXPECT_FALSE (entry.chain.empty()) << entry.preset.path << ": an empty chain";
    }
    EXPECT_EQ (total, loaded().size()) << "a preset outside the six factory packs";
    EXPECT_GE (total, 70u);
}

TEST (FactoryCoverage, EveryEffectAppearsInAtLeastTwoPresets)
{
    for (int effect = 0; effect < NumProcessorIds; ++effect)
    {
        const auto uses = std::count_if (loaded().begin(), loaded().end(), [effect] (const Loaded& e) { return holds (e, effect); });
        EXPECT_GE (uses, 2) << getDisplayName (effect);
    }
}

TEST (FactoryCoverage, NamesAreUniqueAcrossTheLibraryAndUsableAsFileNames)
{
    std::set<juce::String> seen;
    for (const auto& entry : loaded())
    {
        const auto name = entry.preset.name();
        EXPECT_TRUE (seen.insert (name.toLowerCase()).second) << "\"" << name << "\" twice";
        EXPECT_EQ (juce::File::createLegalFileName (name), name) << entry.preset.path;
        EXPECT_EQ (name.trim(), name) << entry.preset.path;
        EXPECT_LE (name.length(), 32) << entry.preset.path << ": too long for the preset bar";
    }
}

TEST (FactoryCoverage, EachPackShowsWhatItsTitlePromises)
{
    // Essentials: one effect family on its own or two together, but for the start-up chain.
    for (const auto& entry : inPack ("1 - Essentials"))
    {
        if (entry.preset.name() != startUpName)
        {
            EXPECT_LE (entry.chain.size(), 2u) << entry.preset.path;
        }
    }

    // Multi-FX: chains of four to seven.
    for (const auto& entry : inPack ("3 - Multi-FX"))
    {
        EXPECT_GE (entry.chain.size(), 4u) << entry.preset.path;
        EXPECT_LE (entry.chain.size(), 7u) << entry.preset.path;
    }

    // Motion: each of the five modes at least twice, and the macro itself.
    std::map<int, int> modes;
    for (const auto& entry : inPack ("2 - Motion"))
        ++modes[entry.mode];
    for (int mode = (int) ModulationMode::Sequencer; mode <= (int) ModulationMode::Sidechain; ++mode)
        EXPECT_GE (modes[mode], 2) << "mode " << mode;
    EXPECT_GE (modes[(int) ModulationMode::Macro], 1);

    // Glitch: its five effects, the sequencer and the gate.
    const auto glitch = inPack ("4 - Glitch");
    for (int effect : { (int) Warp, (int) Repeater, (int) Reverser, (int) Bitcrusher, (int) ShifterPlus })
        EXPECT_TRUE (std::any_of (glitch.begin(), glitch.end(), [effect] (const Loaded& e) { return holds (e, effect); }))
            << getDisplayName (effect);
    for (auto mode : { ModulationMode::Sequencer, ModulationMode::Gate })
        EXPECT_TRUE (std::any_of (glitch.begin(), glitch.end(), [mode] (const Loaded& e) { return e.mode == (int) mode; }))
            << "mode " << (int) mode;
}
