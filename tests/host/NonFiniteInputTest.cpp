// A block of NaN or inf from the host, on the main input and the side chain, through
// the loaded modules: each effect and a chain sound again within 0.5 s, as loud as a
// twin instance that never received the block.
#include "StateEditing.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"
#include <optional>

namespace non_finite_host_test
{

using namespace host_test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int settleBlocks = 20, recoveryBlocks = 47, windowBlocks = 5; // 0.5 s after the burst
constexpr int segmentBlocks = settleBlocks + 1 + recoveryBlocks + windowBlocks;

struct Case
{
    const char* name;
    const char* chain;
};

// Effects that fell silent for good after one such block, and a chain of them. The
// Reverb stays out: each instance draws its diffusion at random, so no twin sounds
// like it (the in-process test seeds both alike).
const Case cases[] { { "Delay", "[3]" },
                     { "Filter 24", "[6]" },
                     { "Pitch+", "[21]" },
                     { "Mod Filter", "[27]" },
                     { "a chain", "[2, 4, 7, 12, 18, 24, 26]" } };

const float kinds[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity() };

/** One segment of noise on every input channel: the macro's settling time, the burst
    block (of `bad` when given), 0.5 s and the compared window. */
Channels segment (int numChannels, int seed, std::optional<float> bad)
{
    juce::Random random (seed);
    Channels in ((size_t) numChannels, std::vector<float> ((size_t) (segmentBlocks * blockSize)));
    for (auto& channel : in)
        for (auto& x : channel)
            x = 0.3f * (random.nextFloat() * 2.0f - 1.0f);
    if (bad)
        for (auto& channel : in)
            std::fill_n (channel.begin() + settleBlocks * blockSize, blockSize, *bad);
    return in;
}

/** The level in dB of the window at the segment's end, over the main output. */
double windowDb (const Channels& out)
{
    double sum = 0.0;
    for (size_t c = 0; c < 2; ++c)
        for (int i = (segmentBlocks - windowBlocks) * blockSize; i < segmentBlocks * blockSize; ++i)
            sum += (double) out[c][(size_t) i] * out[c][(size_t) i];
    return 10.0 * std::log10 (sum / (2.0 * windowBlocks * blockSize) + 1.0e-20);
}

/** For each macro value in turn, the burst given to `hit` alone; the kind of burst
    changes with the macro and the case, so that the cases meet every kind at every value. */
template <typename SetMacro, typename Process>
void expectRecovery (int caseIndex, int numInputs, SetMacro&& setMacro, Process&& process)
{
    const float macros[] { 0.0001f, 0.5f, 1.0f };
    for (int m = 0; m < 3; ++m)
    {
        setMacro (macros[m]);
        const auto bad = kinds[(caseIndex + m) % 3];
        const auto [hit, twin] = process (segment (numInputs, m, bad), segment (numInputs, m, {}));
        EXPECT_TRUE (allFinite (hit)) << cases[caseIndex].name;
        EXPECT_NEAR (windowDb (hit), windowDb (twin), 1.0)
            << cases[caseIndex].name << ", macro " << macros[m] << ", after a block of " << bad;
    }
}

std::vector<int> segmentBlockLengths() { return std::vector<int> ((size_t) segmentBlocks, blockSize); }

class Vst3NonFinite : public Vst3Module {};
class Vst2NonFinite : public Vst2Module {};
} // namespace

TEST_F (Vst3NonFinite, EffectsAndAChainComeBackAfterABlockOfNonFiniteInput)
{
    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        std::unique_ptr<juce::AudioPluginInstance> instances[] { createInstance(), createInstance() };
        for (auto& instance : instances)
        {
            ASSERT_NE (instance, nullptr);
            instance->prepareToPlay (sampleRate, blockSize);
            setComponentState (*instance, withCustomValues (componentState (*instance), { { "Proc", cases[i].chain } }));
        }
        auto& hit = *instances[0];
        auto& twin = *instances[1];
        expectRecovery (
            i, hit.getTotalNumInputChannels(),
            [&] (float macro) { for (auto* p : { &hit, &twin }) findParameter (*p, "1. MACRO CONTROL")->setValue (macro); },
            [&] (const Channels& burst, const Channels& clean)
            { return std::pair { process (hit, burst, segmentBlockLengths()), process (twin, clean, segmentBlockLengths()) }; });
        for (auto& instance : instances)
            instance->releaseResources();
    }
}

TEST_F (Vst2NonFinite, EffectsAndAChainComeBackAfterABlockOfNonFiniteInput)
{
    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        std::unique_ptr<Vst2Effect> plugins[] { createEffect(), createEffect() };
        for (auto& plugin : plugins)
        {
            ASSERT_NE (plugin, nullptr);
            plugin->prepare (sampleRate, blockSize);
            plugin->setChunk (withCustomValues (plugin->getChunk(), { { "Proc", cases[i].chain } }));
        }
        auto& hit = *plugins[0];
        auto& twin = *plugins[1];
        const auto macroIndex = hit.findParameter ("1. MACRO CONTROL");
        ASSERT_GE (macroIndex, 0);
        expectRecovery (
            i, hit.effect->numInputs,
            [&] (float macro) { for (auto* p : { &hit, &twin }) p->effect->setParameter (p->effect, macroIndex, macro); },
            [&] (const Channels& burst, const Channels& clean)
            { return std::pair { hit.process (burst, segmentBlockLengths()), twin.process (clean, segmentBlockLengths()) }; });
    }
}

} // namespace non_finite_host_test
