// One session through both modules: given the same state, the same transport,
// the same blocks (one longer than the prepared size, some shorter) and the
// same parameter moves between them, the VST3 and the VST2 module give the very
// same output, sample for sample.
#include "StateEditing.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"
#include <numeric>

namespace format_equivalence_test
{

using namespace host_test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int preparedSize = 512;

/** Host block lengths, over and over: full, short, longer than prepared, odd. */
std::vector<int> hostBlocks()
{
    const int pattern[] { 512, 512, 100, 3 * preparedSize, 512, 37, 475, 512, 512, 300 };
    std::vector<int> blocks;
    int total = 0;
    for (size_t i = 0; total < 96000; ++i)
    {
        blocks.push_back (pattern[i % std::size (pattern)]);
        total += blocks.back();
    }
    return blocks;
}

/** The chain and its switches, in the state both modules load: a Reverser, the synced
    LFO effects, Distortion and Filter 12 with knobs in motion under the macro. No
    effect that draws random numbers per instance. */
juce::MemoryBlock sessionState (const juce::MemoryBlock& blob)
{
    return withCustomValues (blob, { { "Proc", "[22, 16, 0, 11, 13, 4, 5]" }, { "ROn", "0" },
                                     { "DstDrvM", "true" }, { "F12CutM", "true" }, { "VerMixM", "true" } });
}

/** Host moves (normalised) made before the first block. */
const std::pair<const char*, float> settings[] {
    { "Tremolo Amount Start", 0.95f }, { "Tremolo Amount End", 0.95f }, { "Tremolo Amount Static", 0.95f },
    { "Tremolo Shape", 1.0f }, { "Autopan Sync", 1.0f }, { "Autopan Amount Static", 0.9f },
    { "Autopan Amount Start", 0.9f }, { "Autopan Amount End", 0.9f }, { "Phaser Sync", 1.0f },
    { "Distortion Drive Start", 0.1f }, { "Distortion Drive End", 0.6f }, { "3. GLOBAL OUTPUT", 0.7f },
};

/** The macro the host automates: the value it hands over before block i. */
float macroBefore (size_t block)
{
    return 0.15f + 0.7f * (float) ((block * 7) % 23) / 22.0f;
}

/** A transport at 137 bpm, started mid-bar. */
PlayingTransport transportAtStart()
{
    PlayingTransport t { sampleRate };
    t.bpm = 137.0;
    t.samplePosition = 30011;
    return t;
}

struct Render
{
    /** Before block i: a move of the macro (message thread, the host's automation). */
    std::function<void (float)> moveMacro;
    /** One host block of the input from start on; appends its output (processing thread). */
    std::function<void (const Channels&, int start, int length, Channels& output)> processBlock;
};

Channels render (Render& r)
{
    const auto blocks = hostBlocks();
    const auto total = std::accumulate (blocks.begin(), blocks.end(), 0);
    const auto input = makeInput (2, 2, total, sampleRate);
    Channels output (2);
    int start = 0;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        if (i % 3 == 0)
            r.moveMacro (macroBefore (i));
        r.processBlock (input, start, blocks[i], output);
        start += blocks[i];
    }
    return output;
}

::testing::AssertionResult sameOutput (const Channels& vst3, const Channels& vst2)
{
    if (vst3.size() != vst2.size())
        return ::testing::AssertionFailure() << vst3.size() << " against " << vst2.size() << " channels";
    float peak = 0.0f;
    for (size_t c = 0; c < vst3.size(); ++c)
    {
        if (vst3[c].size() != vst2[c].size())
            return ::testing::AssertionFailure() << "channel " << c << ": " << vst3[c].size() << " against " << vst2[c].size() << " samples";
        for (size_t i = 0; i < vst3[c].size(); ++i)
        {
            if (vst3[c][i] != vst2[c][i])
                return ::testing::AssertionFailure() << "channel " << c << " parts at sample " << i << ": VST3 " << vst3[c][i] << ", VST2 " << vst2[c][i];
            peak = std::max (peak, std::abs (vst3[c][i]));
        }
    }
    if (peak < 0.01f)
        return ::testing::AssertionFailure() << "both silent";
    return ::testing::AssertionSuccess();
}

class Formats : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vst3.SetUp();
        vst2.SetUp();
    }

    /** Each format's fixture, loaded side by side in one test. */
    struct Vst3Loader : Vst3Module
    {
        using Vst3Module::SetUp;
        using Vst3Module::createInstance;
        using Vst3Module::componentState;
        using Vst3Module::setComponentState;
        using Vst3Module::findParameter;
        using Vst3Module::process;
        void TestBody() override {}
    } vst3;

    struct Vst2Loader : Vst2Module
    {
        using Vst2Module::SetUp;
        using Vst2Module::createEffect;
        void TestBody() override {}
    } vst2;
};
} // namespace

TEST_F (Formats, OneSessionGivesTheSameOutputThroughBothModules)
{
    Channels vst3Output, vst2Output;
    {
        const auto instance = vst3.createInstance();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, preparedSize);
        Vst3Loader::setComponentState (*instance, sessionState (Vst3Loader::componentState (*instance)));
        for (const auto& [name, value] : settings)
        {
            auto* p = Vst3Loader::findParameter (*instance, name);
            ASSERT_NE (p, nullptr) << name;
            p->setValue (value);
        }
        auto* macro = Vst3Loader::findParameter (*instance, "1. MACRO CONTROL");
        ASSERT_NE (macro, nullptr);

        TransportPlayHead playHead { transportAtStart() };
        instance->setPlayHead (&playHead);
        Render r { [macro] (float v) { macro->setValue (v); },
                   [&] (const Channels& input, int start, int length, Channels& output)
                   {
                       Channels block;
                       for (const auto& c : input)
                           block.emplace_back (c.begin() + start, c.begin() + start + length);
                       const auto out = Vst3Loader::process (*instance, block, { length });
                       for (size_t c = 0; c < output.size(); ++c)
                           output[c].insert (output[c].end(), out[c].begin(), out[c].end());
                       playHead.transport.advance (length);
                   } };
        runOnProcessingThread ([&] { vst3Output = render (r); });
        instance->setPlayHead (nullptr);
    }
    {
        const auto plugin = vst2.createEffect();
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (sampleRate, preparedSize);
        plugin->setChunk (sessionState (plugin->getChunk()));
        const auto names = plugin->parameterNames();
        for (const auto& [name, value] : settings)
        {
            const auto i = names.indexOf (name);
            ASSERT_GE (i, 0) << name;
            plugin->effect->setParameter (plugin->effect, i, value);
        }
        const auto macro = names.indexOf ("1. MACRO CONTROL");
        ASSERT_GE (macro, 0);

        auto transport = transportAtStart();
        setHostTransport (&transport);
        Vst2Buffers buffers (*plugin, 3 * preparedSize);
        auto* e = plugin->effect;
        Render r { [e, macro] (float v) { e->setParameter (e, macro, v); },
                   [&] (const Channels& input, int start, int length, Channels& output)
                   {
                       for (size_t c = 0; c < buffers.in.size(); ++c)
                           std::copy_n (input[c].begin() + start, length, buffers.in[c].begin());
                       buffers.process (*plugin, length);
                       for (size_t c = 0; c < output.size(); ++c)
                           output[c].insert (output[c].end(), buffers.out[c].begin(), buffers.out[c].begin() + length);
                       transport.advance (length);
                   } };
        runOnProcessingThread ([&] { vst2Output = render (r); });
        setHostTransport (nullptr);
    }

    EXPECT_TRUE (sameOutput (vst3Output, vst2Output));
}

} // namespace format_equivalence_test
