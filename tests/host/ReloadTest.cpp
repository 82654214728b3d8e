// What a host sees across a reload: parameters moved by the host and values
// that travel only in the state (the chain order "Proc" and the mode "ROn",
// written into the saved XML as a session editor would) come back in a fresh
// instance, with the same state and the same sound.
#include "StateEditing.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"
#include <numeric>

namespace reload_test
{

using namespace host_test;

namespace
{
/** Host parameter moves (normalised values), on values that snap to none of these. */
struct Change
{
    const char* name;
    float value;
};

const Change changes[] {
    { "1. MACRO CONTROL", 0.42f },
    { "3. GLOBAL OUTPUT", 0.3f },
    { "Global Output Range Start", 0.25f },
    { "Global Output Range End", 0.6f },
    { "LFO Range Start", 0.2f },
    { "LFO Range End", 0.9f },
};

/** The global parameters come first; an effect's own start and end values follow them, once effects have any. */
constexpr int numGlobalParameters = 46;

/** The names to move: the table, and the first effect start value with its end twin when there is one. */
juce::StringArray namesToMove (const juce::StringArray& names)
{
    juce::StringArray moved;
    for (const auto& change : changes)
        moved.add (change.name);

    for (int i = numGlobalParameters; i < names.size(); ++i)
        if (names[i].endsWith (" Start") && names.contains (names[i].dropLastCharacters (6) + " End"))
        {
            moved.add (names[i]);
            moved.add (names[i].dropLastCharacters (6) + " End");
            break;
        }
    return moved;
}

/** Value i of the moves: the table's, then fixed ones for the effect's pair. */
float moveValue (int i) { return i < (int) std::size (changes) ? changes[i].value : (i % 2 == 0 ? 0.15f : 0.85f); }

const juce::String chainText { "[4, 0, 2, -1, -1, -1, -1]" };
const juce::String modeText { "2" };

/** The state with the chain order and the mode replaced in its XML. */
juce::MemoryBlock withChainAndMode (const juce::MemoryBlock& blob)
{
    return withCustomValues (blob, { { "Proc", chainText }, { "ROn", modeText } });
}

::testing::AssertionResult holdsChainAndMode (const juce::MemoryBlock& blob)
{
    auto xml = parseStateBlob (blob);
    if (xml == nullptr)
        return ::testing::AssertionFailure() << "no state";
    for (const auto& [id, text] : { std::pair<const char*, juce::String> { "Proc", chainText }, { "ROn", modeText } })
    {
        auto* entry = findStateEntry (*xml, "CPARAMSv2", id);
        if (entry == nullptr)
            return ::testing::AssertionFailure() << "no " << id;
        const auto saved = entry->getStringAttribute ("value");
        if (juce::JSON::fromString (saved) != juce::JSON::fromString (text))
            return ::testing::AssertionFailure() << id << " is " << saved << ", expected " << text;
    }
    return ::testing::AssertionSuccess();
}

/** The last block of two renders of the same input, sample for sample within a hair, and not silent. */
::testing::AssertionResult soundTheSame (const Channels& a, const Channels& b, int lastBlock)
{
    if (a.size() != b.size() || a.empty())
        return ::testing::AssertionFailure() << a.size() << " and " << b.size() << " channels";

    float peak = 0.0f;
    for (size_t c = 0; c < a.size(); ++c)
        for (auto i = a[c].size() - (size_t) lastBlock; i < a[c].size(); ++i)
        {
            if (std::abs (a[c][i] - b[c][i]) > 1.0e-5f)
                return ::testing::AssertionFailure() << "channel " << c << " sample " << i << ": " << a[c][i] << " and " << b[c][i];
            peak = std::max (peak, std::abs (a[c][i]));
        }

    if (peak == 0.0f)
        return ::testing::AssertionFailure() << "both are silent";
    return ::testing::AssertionSuccess();
}

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

/** A second of blocks, enough for the detectors of both instances to settle on the same input. */
std::vector<int> renderBlocks() { return std::vector<int> ((size_t) (sampleRate / blockSize) + 1, blockSize); }

const Channels& renderInput()
{
    static const auto blocks = renderBlocks();
    static const auto input = makeInput (2, 2, std::accumulate (blocks.begin(), blocks.end(), 0), sampleRate);
    return input;
}

class Vst3Reload : public Vst3Module {};
class Vst2Reload : public Vst2Module {};

TEST_F (Vst3Reload, FreshInstanceGetsParametersStateAndSound)
{
    const auto first = createInstance();
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (sampleRate, blockSize);

    juce::StringArray names;
    for (auto* p : first->getParameters())
        names.add (p->getName (1024));
    const auto moved = namesToMove (names);

    // Host automation reaches the plug-in in the next process call.
    for (int i = 0; i < moved.size(); ++i)
    {
        auto* parameter = findParameter (*first, moved[i]);
        ASSERT_NE (parameter, nullptr) << moved[i];
        parameter->setValue (moveValue (i));
    }
    // A silent block, so the start-up preset's effects carry no tail into the render.
    const Channels silence (renderInput().size(), std::vector<float> ((size_t) blockSize, 0.0f));
    process (*first, silence, { blockSize });

    setComponentState (*first, withChainAndMode (componentState (*first)));
    ASSERT_TRUE (holdsChainAndMode (componentState (*first)));
    const auto firstSound = process (*first, renderInput(), renderBlocks());

    juce::MemoryBlock session;
    first->getStateInformation (session);
    const auto second = createInstance();
    ASSERT_NE (second, nullptr);
    second->prepareToPlay (sampleRate, blockSize);
    // The same history as the first: one silent block on the start-up preset's
    // chain, so both fade from it to the session's chain alike.
    process (*second, silence, { blockSize });
    second->setStateInformation (session.getData(), (int) session.getSize());

    const auto& firstParameters = first->getParameters();
    const auto& secondParameters = second->getParameters();
    ASSERT_EQ (firstParameters.size(), secondParameters.size());
    for (int i = 0; i < firstParameters.size(); ++i)
        EXPECT_EQ (secondParameters[i]->getValue(), firstParameters[i]->getValue()) << names[i];
    for (int i = 0; i < moved.size(); ++i)
        EXPECT_NEAR (findParameter (*second, moved[i])->getValue(), moveValue (i), 1.0e-5) << moved[i];

    const auto secondState = componentState (*second);
    EXPECT_TRUE (holdsChainAndMode (secondState));
    EXPECT_EQ (withoutStatus (secondState), withoutStatus (componentState (*first)));
    EXPECT_TRUE (soundTheSame (process (*second, renderInput(), renderBlocks()), firstSound, blockSize));

    first->releaseResources();
    second->releaseResources();
}

TEST_F (Vst2Reload, FreshInstanceGetsParametersStateAndSound)
{
    const auto first = createEffect();
    ASSERT_NE (first, nullptr);
    first->prepare (sampleRate, blockSize);

    const auto names = first->parameterNames();
    const auto moved = namesToMove (names);
    for (int i = 0; i < moved.size(); ++i)
    {
        const auto index = names.indexOf (moved[i]);
        ASSERT_GE (index, 0) << moved[i];
        first->effect->setParameter (first->effect, index, moveValue (i));
    }

    first->setChunk (withChainAndMode (first->getChunk()));
    ASSERT_TRUE (holdsChainAndMode (first->getChunk()));
    const auto firstSound = first->process (renderInput(), renderBlocks());

    const auto session = first->getChunk();
    const auto second = createEffect();
    ASSERT_NE (second, nullptr);
    second->prepare (sampleRate, blockSize);
    second->setChunk (session);

    for (int i = 0; i < first->effect->numParams; ++i)
        EXPECT_EQ (second->effect->getParameter (second->effect, i), first->effect->getParameter (first->effect, i)) << names[i];
    for (int i = 0; i < moved.size(); ++i)
        EXPECT_NEAR (second->effect->getParameter (second->effect, names.indexOf (moved[i])), moveValue (i), 1.0e-5) << moved[i];

    EXPECT_EQ (withoutStatus (second->getChunk()), withoutStatus (session));
    EXPECT_TRUE (holdsChainAndMode (second->getChunk()));
    EXPECT_TRUE (soundTheSame (second->process (renderInput(), renderBlocks()), firstSound, blockSize));
}
} // namespace

} // namespace reload_test
