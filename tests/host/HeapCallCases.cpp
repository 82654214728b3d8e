/*
 * Supplies the tables, name matching and verdicts for tests that count heap calls and mutex locks
 * over a run of blocks. A test picks an entry from a table, matchingNames turns it into the
 * plug-in's real parameter names, and automationValue gives the value to set in each block. The
 * Counts from the run then go to noHeapCalls, or to noMoreLocks with those of a reference run. The
 * label and PrintTo functions only affect how GoogleTest names and prints the cases. Tests ask
 * canCount first, since a build without hooks has nothing to judge.
 */
#include "HeapCallCases.h"

#include <sstream>

namespace host_test::heap_calls
{

float automationValue (int block)
{
    // Neighbouring values differ even where the round wraps from 0.75 to 0, so each block brings a
    // change: block 5 gives 5 % 4 = 1, hence 1.0.
    constexpr float values[] = { 0.0f, 1.0f, 0.25f, 0.75f };
    return values[(size_t) block % std::size (values)];
}

const std::vector<Automation>& automations()
{
    // Built on the first call, so test registration during static initialisation can use it
    // whatever order the source files are initialised in.
    static const std::vector<Automation> all {
        { "MacroControl", "1. MACRO CONTROL" },
        { "GlobalMix", "2. GLOBAL MIX" },
        { "GlobalOutput", "3. GLOBAL OUTPUT" },
        { "Bypass", "4. BYPASS" },
        { "Random", "5. RANDOM" },
        { "EffectEnables", " Enable", true },
        { "ModulationStarts", " Start", true },
        { "ModulationEnds", " End", true },
        { "LfoWave", "LFO Wave" },
        { "LfoRateSync", "LFO Rate Sync" },
        { "FollowerAttack", "Follower Attack" },
        { "SidechainDetection", "Sidechain Detection" },
        { "SequencerQuarter", "Sequencer 1/4" },
        { "GateHalf", "Gate 1/2" },
        { "SequencerStop", "Sequencer Stop" },
    };
    return all;
}

// Keeps the order of the names and any duplicates; an empty result means that the plug-in has no
// such parameter. The space that starts an ending such as " Enable" is part of the match.
juce::StringArray matchingNames (const juce::StringArray& names, const Automation& automation)
{
    juce::StringArray matching;
    for (const auto& name : names)
        if (automation.byEnding ? name.endsWith (automation.name) : name == automation.name)
            matching.add (name);
    return matching;
}

void PrintTo (const Automation& automation, std::ostream* out)
{
    *out << "\"" << automation.name << "\"" << (automation.byEnding ? " (every name ending so)" : "");
}

// GoogleTest accepts only letters, digits and underscores here and needs unique results, so a name
// like "Sequencer 1/4" cannot serve.
std::string automationLabel (const ::testing::TestParamInfo<Automation>& automation)
{
    return automation.param.label;
}

const std::vector<EffectChainCase>& everyEffectInFourChains()
{
    static const std::vector<EffectChainCase> chains {
        { "Effects0to6", "[0, 1, 2, 3, 4, 5, 6]" },
        { "Effects7to13", "[7, 8, 9, 10, 11, 12, 13]" },
        { "Effects14to20", "[14, 15, 16, 17, 18, 19, 20]" },
        { "Effects21to27", "[21, 22, 23, 24, 25, 26, 27]" },
    };
    return chains;
}

const std::vector<juce::String>& chainChanges()
{
    // The order matters: effect 14 is in the first chain, absent from the next three and back in
    // the fifth, while "[]" empties the chain in between.
    static const std::vector<juce::String> chains {
        "[14, 18, 21, 10, 12, 25, 20]", "[3, 22, 23]", "[]", "[20, 24, 18]", "[23, 14]", "[22, 3, 21]",
    };
    return chains;
}

void PrintTo (const EffectChainCase& chain, std::ostream* out)
{
    *out << chain.order;
}

std::string effectChainLabel (const ::testing::TestParamInfo<EffectChainCase>& chain)
{
    return chain.param.label;
}

::testing::AssertionResult noHeapCalls (HeapCallCounter::Counts counts)
{
    if (counts.allocations == 0 && counts.frees == 0)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << counts.allocations << " allocations and " << counts.frees
                                                 << " frees in " << countedBlocks << " blocks";
    // Where no sites are recorded the message ends after the counts.
    if (counts.numSites > 0)
    {
        // Each << on an AssertionResult starts a new stream, so the hex format is kept here.
        std::ostringstream sites;
        sites << "; first made at module offsets (addr2line -fCe <module>):" << std::hex;
        for (int i = 0; i < counts.numSites; ++i)
            sites << " 0x" << counts.sites[i];
        failure << sites.str();
    }
    return failure;
}

std::vector<int> parametersTheEditorShows (const juce::StringArray& names)
{
    std::vector<int> indices;
    for (const auto& automation : automations())
        if (juce::String (automation.name) != "5. RANDOM")
            for (const auto& name : matchingNames (names, automation))
                indices.push_back (names.indexOf (name));
    // Each index is that of the first equal name, so the list passed in must be in parameter
    // order.
    return indices;
}

::testing::AssertionResult noMoreLocks (HeapCallCounter::Counts counts, HeapCallCounter::Counts reference)
{
    // Listening editor controls took hundreds of locks per block; JUCE itself may
    // take a stray one or two more or fewer from one run to the next under load.
    if (counts.locks < reference.locks + countedBlocks)
        return ::testing::AssertionSuccess();
    // Reached from one extra lock per counted block on average: with a reference of 100, 163 still
    // passes and 164 fails.
    return ::testing::AssertionFailure() << counts.locks << " mutex locks in " << countedBlocks
                                         << " blocks, " << reference.locks << " without the window";
}

bool canCount()
{
    const char* reason = "";
    if (HeapCallCounter::isSupported (reason))
        return true;
    std::cout << "Heap calls are not counted in this build: " << reason << std::endl;
    return false;
}

} // namespace host_test::heap_calls
