// The latency a host reads straight after it restores a session and prepares
// the plug-in, before any message loop has run or any block been processed, as
// a host does that loads a session and renders at once: it must already be the
// restored chain's, in either order of the two calls, at every rate, and a
// restore into a running instance must also tell the host that it changed.
#include "StateEditing.h"
#include "support/Eventually.h"
#include "Vst2Plugin.h"

#if JUCE_LINUX
 #include "BareVst3Host.h"
#endif

#include <thread>

namespace latency_test
{

using namespace host_test;

namespace
{
constexpr int blockSize = 512;

struct LatencyCase
{
    double sampleRate;
    const char* chain;
    bool speakerOn;
    int expected;
};

// Pitch+ (id 21) delays by its 0.2 s spectral block less half of it, plus 0.1 s
// of alignment; the speaker emulation (id 24) by 54 samples, and only while it
// is switched on.
const std::vector<LatencyCase>& latencyCases()
{
    static const std::vector<LatencyCase> cases {
        { 48000.0, "[21, 24, -1, -1, -1, -1, -1]", true, 9654 },
        { 48000.0, "[-1, 24, -1, 21, -1, -1, -1]", false, 9600 },
        { 44100.0, "[21, 24, -1, -1, -1, -1, -1]", true, 8874 },
        { 96000.0, "[24, -1, -1, -1, -1, -1, 21]", true, 19254 },
    };
    return cases;
}

const juce::String emptyChain { "[-1, -1, -1, -1, -1, -1, -1]" };

/** The state with this chain and the speaker emulation's switch; empty when the blob is no state. */
juce::MemoryBlock withChain (const juce::MemoryBlock& state, const juce::String& chain, bool speakerOn)
{
    auto xml = parseStateBlob (withCustomValues (state, { { "Proc", chain } }));
    if (xml == nullptr)
        return {};
    if (auto* entry = findStateEntry (*xml, "PARAMSv2", "SpEmEnbl"))
        entry->setAttribute ("value", speakerOn ? "1" : "0");
    else
        return {};
    return withStateXml (state, *xml);
}

juce::String describe (const LatencyCase& c)
{
    return juce::String (c.sampleRate) + " Hz, chain " + c.chain + (c.speakerOn ? "" : ", speaker off");
}

class Vst2Latency : public Vst2Module {};
} // namespace

#if JUCE_LINUX
TEST (Vst3Latency, IsTheRestoredChainsAsSoonAsRestoreAndPrepareReturn)
{
    if (modulePaths().vst3.isEmpty())
        FAIL() << "no VST3 module given (--vst3=BUNDLE)";

    BareVst3Host host (juce::File { modulePaths().vst3 });
    ASSERT_TRUE (host.getError().isEmpty()) << host.getError();
    const auto initial = host.getState();

    for (const auto& c : latencyCases())
    {
        SCOPED_TRACE (describe (c));
        const auto state = withChain (initial, c.chain, c.speakerOn);
        ASSERT_FALSE (state.isEmpty());

        // A session loaded into a fresh instance: setState, then setupProcessing and setActive.
        host.deactivate();
        ASSERT_TRUE (host.setState (state));
        ASSERT_TRUE (host.activate (c.sampleRate, blockSize));
        EXPECT_EQ (host.getLatencySamples(), c.expected) << "restored, then prepared";

        // Another session loaded while the instance runs.
        ASSERT_TRUE (host.setState (withChain (initial, emptyChain, true)));
        EXPECT_EQ (host.getLatencySamples(), 0) << "an empty chain restored while active";

        host.takeRestartFlags();
        ASSERT_TRUE (host.setState (state));
        EXPECT_EQ (host.getLatencySamples(), c.expected) << "restored while active";
        EXPECT_TRUE (testwait::eventually ([&host] { return (host.takeRestartFlags() & Steinberg::Vst::kLatencyChanged) != 0; }))
            << "the host never heard that the latency changed";

        // Processing changes nothing: the audio thread runs the same chain.
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE (host.process ({}, false, {}));
        EXPECT_EQ (host.getLatencySamples(), c.expected) << "after processing";
    }
}
#endif

TEST_F (Vst2Latency, IsTheRestoredChainsAsSoonAsRestoreAndPrepareReturn)
{
    const auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    const auto initial = plugin->getChunk();

    for (const auto& c : latencyCases())
    {
        SCOPED_TRACE (describe (c));
        const auto state = withChain (initial, c.chain, c.speakerOn);
        ASSERT_FALSE (state.isEmpty());

        plugin->call (effMainsChanged, 0, 0);
        plugin->setChunk (state);
        plugin->prepare (c.sampleRate, blockSize);
        EXPECT_EQ (plugin->effect->initialDelay, c.expected) << "restored, then prepared";

        plugin->setChunk (withChain (initial, emptyChain, true));
        EXPECT_EQ (plugin->effect->initialDelay, 0) << "an empty chain restored while resumed";

        takeIoChangedCalls();
        plugin->setChunk (state);
        EXPECT_EQ (plugin->effect->initialDelay, c.expected) << "restored while resumed";
       #if JUCE_LINUX
        // The wrapper calls audioMasterIOChanged from an asynchronous update, which a
        // Linux host's idle calls deliver (on Windows it waits for a message loop the
        // console host here does not drive). Built on the FST headers, which do not
        // know that opcode's number, it passes their placeholder, so hosts rely on
        // initialDelay, checked above.
        EXPECT_TRUE (testwait::eventually ([] { return takeIoChangedCalls() > 0; }, [&plugin]
        {
            plugin->call (effEditIdle);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }))
            << "the host never heard that the latency changed";
       #endif
    }
}

} // namespace latency_test
