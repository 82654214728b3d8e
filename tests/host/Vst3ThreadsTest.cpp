// The real VST3 module driven by four of the host's threads at once, as a Linux
// DAW drives it in a session: the audio thread processes, with host automation
// in every block; an automation thread moves parameters, which reach the
// plug-in through the process call and through the controller on the GUI
// thread; a third thread saves and restores the component's state; and the GUI
// thread opens and closes the plug-in's window, serving its run loop meanwhile.
// The plug-in's own message thread runs beside them whenever no window is open.
// Built with ThreadSanitizer (scripts/sanitizers.sh) this must report nothing;
// in every build the output stays finite and every saved state reads back.
#include "HostTestSupport.h"

#if JUCE_LINUX

#include "BareVst3Host.h"
#include "HostWindows.h"
#include "StateEditing.h"
#include <iostream>
#include <set>
#include <thread>
#include <unordered_map>

namespace vst3_threads_test
{

using namespace host_test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Reverb, Retro Reverb, Pitch+, OTT, Pitch, Analog Chorus, Warp: a chain with latency.
const juce::String heavyChain { "[14, 18, 21, 10, 12, 25, 20]" };

/** The newest value per parameter, handed from one of the host's threads to
    another with relaxed atomics only, so that nothing but the plug-in's own
    synchronisation orders the threads for ThreadSanitizer. */
class ValueTable
{
public:
    explicit ValueTable (size_t size) : values (new std::atomic<double>[size]()), dirty (new std::atomic<bool>[size]()), count (size) {}

    /** (any thread) */
    void set (size_t index, double value) noexcept
    {
        values[index].store (value, std::memory_order_relaxed);
        dirty[index].store (true, std::memory_order_relaxed);
    }

    /** Calls f (index, value) for every value set since the last call (one taking thread). */
    template <typename Function>
    void take (Function&& f)
    {
        for (size_t i = 0; i < count; ++i)
            if (dirty[i].exchange (false, std::memory_order_relaxed))
                f (i, values[i].load (std::memory_order_relaxed));
    }

private:
    std::unique_ptr<std::atomic<double>[]> values;
    std::unique_ptr<std::atomic<bool>[]> dirty;
    size_t count;
};

/** Runs a function again and again on a thread of its own until stopped. */
class Loop
{
public:
    Loop (std::atomic<bool>& stopFlag, std::function<void()> body)
        : thread ([&stopFlag, body = std::move (body)] { while (! stopFlag.load (std::memory_order_relaxed)) body(); }) {}
    ~Loop() { thread.join(); }

private:
    std::thread thread;
};

void sleepMs (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }

//==============================================================================
TEST (Vst3Threads, ProcessingAutomationStatesAndTheEditorAtOnceRaceNothing)
{
    if (modulePaths().vst3.isEmpty())
        FAIL() << "no VST3 module given (--vst3=BUNDLE)";
    const XDisplay x;
    if (x.display == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run";
    const IgnoredXErrors ignored;

    BareVst3Host host (juce::File (modulePaths().vst3));
    ASSERT_TRUE (host.getError().isEmpty()) << host.getError();
    ASSERT_TRUE (host.activate (sampleRate, blockSize));

    const auto& parameters = host.getParameters();
    ASSERT_GT (parameters.size(), 100u);
    std::unordered_map<Steinberg::Vst::ParamID, size_t> indexOf;
    for (size_t i = 0; i < parameters.size(); ++i)
        indexOf[parameters[i].id] = i;

    const auto* random = host.findParameter ("5. RANDOM");
    const auto* bypass = host.findParameter ("4. BYPASS");
    ASSERT_NE (random, nullptr);
    ASSERT_NE (bypass, nullptr);
    const auto randomIndex = indexOf[random->id], bypassIndex = indexOf[bypass->id];

    // States to restore in turn, made before the threads start: every other one
    // chains effects with latency, so restores change what the host reads, and
    // each has another modulation mode, so an open window changes its panels.
    const auto initial = host.getState();
    const std::vector<juce::MemoryBlock> snapshots {
        initial,
        withCustomValues (initial, { { "Proc", heavyChain }, { "ROn", "1" } }),
        withCustomValues (initial, { { "ROn", "3" } }),
        withCustomValues (initial, { { "Proc", heavyChain }, { "ROn", "4" } }),
    };
    for (const auto& snapshot : snapshots)
        ASSERT_FALSE (snapshot.isEmpty());

    ValueTable toAudio (parameters.size()), toGui (parameters.size()), fromAudio (parameters.size());
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, badBlocks { 0 }, badStates { 0 }, restores { 0 };

    {
        // The audio thread: the transport plays for two seconds, then stands for one.
        const Loop audio (stop, [&, changes = std::vector<BareChange>()] () mutable
        {
            changes.clear();
            toAudio.take ([&] (size_t i, double v) { changes.push_back ({ parameters[i].id, v }); });
            const auto n = blocks.load (std::memory_order_relaxed);
            const bool playing = n % 282 < 188;
            const auto fromPlugin = [&] (const BareChange& c)
            {
                const auto found = indexOf.find (c.id);
                if (found != indexOf.end())
                    fromAudio.set (found->second, c.value);
            };
            if (! host.process (changes, playing, fromPlugin))
                badBlocks.fetch_add (1, std::memory_order_relaxed);
            blocks.fetch_add (1, std::memory_order_relaxed);
            sleepMs (2);
        });

        // The automation thread: a random parameter every millisecond, "5. RANDOM"
        // pressed every 300 ms and "4. BYPASS" on for a moment every two seconds.
        const Loop automation (stop, [&, r = juce::Random (11), tick = 0] () mutable
        {
            const auto i = (size_t) r.nextInt ((int) parameters.size());
            if (i != randomIndex && i != bypassIndex)
            {
                const auto v = (double) r.nextFloat();
                toAudio.set (i, v);
                toGui.set (i, v);
            }
            if (tick % 300 == 0 || tick % 300 == 20)
            {
                const auto v = tick % 300 == 0 ? 1.0 : 0.0;
                toAudio.set (randomIndex, v);
                toGui.set (randomIndex, v);
            }
            if (tick % 2000 == 1000 || tick % 2000 == 1200)
            {
                const auto v = tick % 2000 == 1000 ? 1.0 : 0.0;
                toAudio.set (bypassIndex, v);
                toGui.set (bypassIndex, v);
            }
            ++tick;
            sleepMs (1);
        });

        // The saving thread: the component's state every 25 ms, and every fourth
        // time the next snapshot restored; the GUI thread then brings the
        // controller along, as hosts do after a restore.
        const Loop saving (stop, [&, k = 0] () mutable
        {
            const auto state = host.getState();
            juce::String text;
            if (! readStateBlob (state, true, text) || ! isPluginState (text, expectedVersion (true)))
                badStates.fetch_add (1, std::memory_order_relaxed);
            if (++k % 4 == 0)
            {
                host.setState (snapshots[(size_t) (k / 4) % snapshots.size()]);
                restores.store (k / 4, std::memory_order_relaxed);
            }
            sleepMs (25);
        });

        // The GUI thread: the window open for a second, then closed for a second;
        // a slow machine (an emulator) gets another minute for the first opening
        // and the first restore.
        int openings = 0, restoresSeen = 0, latencyChanges = 0;
        std::set<int> latencies;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) threadTestSeconds() * 1000;
        const auto latest = end + 60000;
        auto nextToggle = juce::Time::getMillisecondCounter();
        for (auto now = nextToggle; now < end || ((openings == 0 || restoresSeen == 0) && now < latest); now = juce::Time::getMillisecondCounter())
        {
            if (now >= nextToggle)
            {
                // Past its time the case only waits for a first opening.
                if (host.isEditorOpen())
                    host.closeEditor();
                else if ((now < end || openings == 0) && host.openEditor (x.display))
                    ++openings;
                nextToggle = juce::Time::getMillisecondCounter() + 1000;
            }

            host.runEventLoop (5);
            toGui.take ([&] (size_t i, double v) { host.setParamNormalized (parameters[i].id, v); });
            fromAudio.take ([&] (size_t i, double v) { host.setParamNormalized (parameters[i].id, v); });

            const auto restored = restores.load (std::memory_order_relaxed);
            if (restored != restoresSeen)
            {
                restoresSeen = restored;
                host.setComponentState (snapshots[(size_t) restored % snapshots.size()]);
            }

            // A host reads the latency when told it changed, and whenever it plans its graph.
            if ((host.takeRestartFlags() & Steinberg::Vst::kLatencyChanged) != 0)
                ++latencyChanges;
            latencies.insert (host.getLatencySamples());
            host.getParamNormalized (parameters[(size_t) (blocks.load (std::memory_order_relaxed)) % parameters.size()].id);
        }
        if (host.isEditorOpen())
            host.closeEditor();
        stop.store (true);

        EXPECT_GT (openings, 0);
        EXPECT_GT (restoresSeen, 0);
        std::cout << blocks.load() << " blocks, " << openings << " window openings, " << restoresSeen << " restores, "
                  << latencyChanges << " latency changes told, " << latencies.size() << " latencies read" << std::endl;
    }

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (badBlocks.load(), 0);
    EXPECT_EQ (badStates.load(), 0);
    host.deactivate();
}
} // namespace

} // namespace vst3_threads_test

#endif
