#pragma once

// What the heap-call tests of both formats share: the run, the parameters a
// host automates and how each block moves them.
#include "HeapCallCounter.h"
#include "HostTestSupport.h"

namespace host_test::heap_calls
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
/** First-use work (a thread's first parameter change, a first note) happens before counting starts. */
constexpr int warmUpBlocks = 32;
constexpr int countedBlocks = 64;

/** The automated parameter's value in a block: switches flip on and off twice
    per round of four blocks, continuous values move every block. */
float automationValue (int block);

/** Parameters a host automates: one by its name, or every one whose name ends so. */
struct Automation
{
    const char* label;
    const char* name;
    bool byEnding = false;
};

const std::vector<Automation>& automations();

juce::StringArray matchingNames (const juce::StringArray& names, const Automation& automation);

void PrintTo (const Automation& automation, std::ostream* out);
std::string automationLabel (const ::testing::TestParamInfo<Automation>& automation);

/** Four chains ("Proc" values) that hold the 28 effects between them, seven each. */
struct EffectChainCase
{
    const char* label;
    const char* order;
};

const std::vector<EffectChainCase>& everyEffectInFourChains();

/** "Proc" values a host restores one after another while the plug-in plays: the effects
    with large buffers enter and leave, the seven heaviest among them. */
const std::vector<juce::String>& chainChanges();
void PrintTo (const EffectChainCase& chain, std::ostream* out);
std::string effectChainLabel (const ::testing::TestParamInfo<EffectChainCase>& chain);

::testing::AssertionResult noHeapCalls (HeapCallCounter::Counts counts);

/** With the plug-in's window open, a pause after each block lets the message thread run. */
constexpr int editorPauseMs = 3;

/** Indices of the parameters a host automates that the editor shows: the
    automations above, but "5. RANDOM", which rewrites the others. */
std::vector<int> parametersTheEditorShows (const juce::StringArray& names);

/** A run takes no more locks than a reference run; locks the parameters' own
    listeners take are in both. Passes where locks are not counted. */
::testing::AssertionResult noMoreLocks (HeapCallCounter::Counts counts, HeapCallCounter::Counts reference);

/** False, with the reason printed, where this build cannot count. */
bool canCount();

} // namespace host_test::heap_calls
