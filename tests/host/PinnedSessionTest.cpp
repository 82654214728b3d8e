// A session saved by an earlier build's modules (tests/host/fixtures) loads
// into today's modules with every parameter's normalised value and the sound
// exactly as it was. With --write-pinned-session=DIR the same cases save such a
// session instead, from whatever modules they are given.
#include "PinnedSession.h"
#include "StateEditing.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"
#include <numeric>

namespace pinned_session_test
{

using namespace host_test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int renderBlocks = 16;

/** Host moves (normalised) that leave no parameter group at its default. */
const std::pair<const char*, float> moves[] {
    { "1. MACRO CONTROL", 0.62f }, { "2. GLOBAL MIX", 0.85f }, { "3. GLOBAL OUTPUT", 0.74f },
    { "Filter 24 Cutoff Start", 0.35f }, { "Filter 24 Cutoff End", 0.82f }, { "Filter 24 Resonance Static", 0.4f },
    { "Delay Sync", 0.0f }, { "Delay Length Free Start", 0.2f }, { "Delay Length Free End", 0.45f },
    { "Delay Feedback Static", 0.55f }, { "Delay Mix Start", 0.3f }, { "Delay Mix End", 0.6f }, { "Delay Ping-Pong", 1.0f },
    { "Distortion Drive Start", 0.2f }, { "Distortion Drive End", 0.5f }, { "Distortion Type", 0.5f },
    { "Distortion Mix Static", 0.7f }, { "Tremolo Sync", 0.0f }, { "Tremolo Rate Free Static", 0.35f },
    { "Tremolo Shape", 1.0f / 3.0f }, { "Phaser Mix Start", 0.25f }, { "Phaser Mix End", 0.5f }, { "Phaser Sync", 0.0f },
    { "EQ High Band Gain", 0.7f }, { "EQ Low Band Gain", 0.9f }, { "Utility Gain Static", 0.45f },
    { "Utility Pan Start", 0.3f }, { "Utility Pan End", 0.7f }, { "Bitcrusher Enable", 0.0f }, { "LFO Rate Sync", 5.0f / 19.0f },
};

/** Custom state only the session carries: a chain of seven, the macro mode, knobs in motion with curves.
    No reverb, noise, oscillator or warp: they draw random numbers per instance, so two
    loads of one session never sound alike even in one build. */
juce::MemoryBlock withCustomState (const juce::MemoryBlock& blob)
{
    return withCustomValues (blob, { { "Proc", "[6, 3, 4, 16, 11, 26, 17]" }, { "ROn", "0" },
                                     { "F24CutM", "true" }, { "F24CutU", "0.4" }, { "DelTfM", "true" },
                                     { "DelMixM", "true" }, { "DelMixU", "-0.3" }, { "DstDrvM", "true" },
                                     { "PhaMixM", "true" }, { "UtPanM", "true" }, { "Dark", "true" } });
}

const Channels& renderInput()
{
    static const auto input = makeInput (2, 2, renderBlocks * blockSize, sampleRate);
    return input;
}

const std::vector<int>& blocks()
{
    static const std::vector<int> b ((size_t) renderBlocks, blockSize);
    return b;
}

/** What today's module must give back of a session; written by the writer, checked otherwise. */
void pinOrCheck (const juce::String& format, const juce::MemoryBlock& session,
                 const std::function<PinnedSession::Result (const juce::MemoryBlock&)>& load)
{
    if (const auto folder = PinnedSession::writeFolder(); folder != juce::File())
    {
        const auto first = load (session), second = load (session);
        ASSERT_TRUE (PinnedSession::sameSamples (second.render, first.render)) << "two loads of one session do not sound the same: nothing to pin";
        ASSERT_TRUE (PinnedSession::write (folder, format, session, first));
        return;
    }

   #if ! (JUCE_LINUX && JUCE_64BIT)
    GTEST_SKIP() << "the session was saved by the x86-64 Linux modules, and its render depends on that platform's maths";
   #endif

    const auto pinned = PinnedSession::read (format);
    ASSERT_TRUE (pinned.has_value()) << "no pinned " << format << " session in " << PinnedSession::fixtureFolder().getFullPathName();
    const auto today = load (pinned->session);

    ASSERT_EQ (today.parameters.size(), pinned->result.parameters.size());
    for (size_t i = 0; i < today.parameters.size(); ++i)
    {
        EXPECT_EQ (today.parameters[i].first, pinned->result.parameters[i].first) << "parameter " << i;
        EXPECT_EQ (today.parameters[i].second, pinned->result.parameters[i].second) << today.parameters[i].first;
    }
    EXPECT_TRUE (PinnedSession::sameSamples (today.render, pinned->result.render));
}

class Vst3PinnedSession : public Vst3Module {};
class Vst2PinnedSession : public Vst2Module {};

TEST_F (Vst3PinnedSession, LoadsWithTheSameValuesAndSound)
{
    juce::MemoryBlock session;
    if (PinnedSession::writeFolder() != juce::File())
    {
        const auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, blockSize);
        for (const auto& [name, value] : moves)
        {
            auto* p = findParameter (*instance, name);
            ASSERT_NE (p, nullptr) << name;
            p->setValue (value);
        }
        process (*instance, renderInput(), { blockSize }); // automation reaches it in a process call
        setComponentState (*instance, withCustomState (componentState (*instance)));
        session = componentState (*instance);
        instance->releaseResources();
    }

    pinOrCheck ("vst3", session, [this] (const juce::MemoryBlock& blob)
    {
        PinnedSession::Result result;
        const auto instance = createInstance();
        if (instance == nullptr)
            return result;
        setComponentState (*instance, blob);
        instance->prepareToPlay (sampleRate, blockSize);
        const auto& parameters = instance->getParameters();
        for (int i = 0; i < std::min (parameters.size(), expectedParameters); ++i)
            result.parameters.push_back ({ parameters[i]->getName (1024), parameters[i]->getValue() });
        result.render = process (*instance, renderInput(), blocks());
        instance->releaseResources();
        return result;
    });
}

TEST_F (Vst2PinnedSession, LoadsWithTheSameValuesAndSound)
{
    juce::MemoryBlock session;
    if (PinnedSession::writeFolder() != juce::File())
    {
        const auto plugin = createEffect();
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (sampleRate, blockSize);
        const auto names = plugin->parameterNames();
        for (const auto& [name, value] : moves)
        {
            const auto i = names.indexOf (name);
            ASSERT_GE (i, 0) << name;
            plugin->effect->setParameter (plugin->effect, i, value);
        }
        plugin->process (renderInput(), { blockSize });
        plugin->setChunk (withCustomState (plugin->getChunk()));
        session = plugin->getChunk();
    }

    pinOrCheck ("vst2", session, [this] (const juce::MemoryBlock& blob)
    {
        PinnedSession::Result result;
        const auto plugin = createEffect();
        if (plugin == nullptr)
            return result;
        plugin->setChunk (blob);
        plugin->prepare (sampleRate, blockSize);
        // The VST2 names are cut to what its hosts show; the full ones are pinned through the VST3 module.
        for (int i = 0; i < plugin->effect->numParams; ++i)
            result.parameters.push_back ({ juce::String (i), plugin->effect->getParameter (plugin->effect, i) });
        result.render = plugin->process (renderInput(), blocks());
        return result;
    });
}
} // namespace

} // namespace pinned_session_test
