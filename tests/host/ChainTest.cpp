// Seven of the heaviest effects chained in the loaded module: the output stays
// finite and sounds, the module reports the chain's latency, and the dry path
// (bypass) arrives exactly that late, as a host's delay compensation expects.
#include "StateEditing.h"
#include "support/Eventually.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"

namespace chain_test
{

using namespace host_test;

namespace
{
// Reverb, Retro Reverb, Pitch+, OTT, Pitch, Analog Chorus, Warp.
const juce::String heavyChain { "[14, 18, 21, 10, 12, 25, 20]" };

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Two seconds of blocks. */
std::vector<int> twoSeconds() { return std::vector<int> ((size_t) (2 * sampleRate / blockSize), blockSize); }

/** An impulse at sample 0 on the main channels, silence on the side chain. */
Channels impulseInput (int numChannels, int length)
{
    Channels in ((size_t) numChannels, std::vector<float> ((size_t) length, 0.0f));
    in[0][0] = in[1][0] = 1.0f;
    return in;
}

/** The index of the largest sample of the first channel. */
int peakIndex (const Channels& out)
{
    const auto& c = out[0];
    return (int) (std::max_element (c.begin(), c.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }) - c.begin());
}

/** The host's copy of the latency follows the plug-in's report through its message
    loop: let it run until the host sees a latency other than the one before the chain
    changed (the start-up preset's), within a generous bound (a loaded machine, or an
    emulator, runs it late). */
template <typename ReadLatency>
int latencyOnceReported (ReadLatency&& read, int before)
{
    testwait::pumpUntil ([&] { return read() > 0 && read() != before; });
    return read();
}

class Vst3Chain : public Vst3Module {};
class Vst2Chain : public Vst2Module {};
} // namespace

TEST_F (Vst3Chain, SevenHeavyEffectsStayFiniteAndReportTheirLatency)
{
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);
    const auto startUpLatency = instance->getLatencySamples();
    setComponentState (*instance, withCustomValues (componentState (*instance), { { "Proc", heavyChain } }));

    // The global amount moves through the whole run, so every knob's setter is busy.
    auto* macro = findParameter (*instance, "1. MACRO CONTROL");
    ASSERT_NE (macro, nullptr);
    macro->setValue (0.8f);
    const auto out = process (*instance, makeInput (2, instance->getTotalNumInputChannels() - 2, (int) (2 * sampleRate), sampleRate),
                              twoSeconds());
    EXPECT_TRUE (allFinite (out));
    EXPECT_TRUE (sounds (out));

    const auto latency = latencyOnceReported ([&] { return instance->getLatencySamples(); }, startUpLatency);
    EXPECT_GT (latency, 0);

    findParameter (*instance, "4. BYPASS")->setValue (1.0f);
    process (*instance, Channels ((size_t) instance->getTotalNumInputChannels(), std::vector<float> (blockSize * 40, 0.0f)),
             std::vector<int> (40, blockSize));
    const auto bypassed = process (*instance, impulseInput (instance->getTotalNumInputChannels(), latency + 4 * blockSize),
                                   std::vector<int> ((size_t) (latency / blockSize + 4), blockSize));
    EXPECT_EQ (peakIndex (bypassed), latency);
    instance->releaseResources();
}

TEST_F (Vst2Chain, SevenHeavyEffectsStayFiniteAndReportTheirLatency)
{
    const auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (sampleRate, blockSize);
    const auto startUpLatency = (int) plugin->effect->initialDelay;
    plugin->setChunk (withCustomValues (plugin->getChunk(), { { "Proc", heavyChain } }));

    const auto names = plugin->parameterNames();
    plugin->effect->setParameter (plugin->effect, names.indexOf ("1. MACRO CONTROL"), 0.8f);
    const auto out = plugin->process (makeInput (2, plugin->effect->numInputs - 2, (int) (2 * sampleRate), sampleRate), twoSeconds());
    EXPECT_TRUE (allFinite (out));
    EXPECT_TRUE (sounds (out));

    const auto latency = latencyOnceReported ([&] { return (int) plugin->effect->initialDelay; }, startUpLatency);
    EXPECT_GT (latency, 0);

    plugin->effect->setParameter (plugin->effect, names.indexOf ("4. BYPASS"), 1.0f);
    // The bypass switch is applied on the plug-in's message thread, a moment later: blocks
    // until the output shows it, the input delayed by the latency.
    const auto inputs = plugin->effect->numInputs;
    int peak = -1;
    testwait::eventually ([&]
    {
        plugin->process (Channels ((size_t) inputs, std::vector<float> (blockSize * 40, 0.0f)), std::vector<int> (40, blockSize));
        peak = peakIndex (plugin->process (impulseInput (inputs, latency + 4 * blockSize),
                                           std::vector<int> ((size_t) (latency / blockSize + 4), blockSize)));
        return peak == latency;
    });
    EXPECT_EQ (peak, latency);
}

} // namespace chain_test
