// Heap calls the loaded VST2 module makes on the host's processing thread once
// it has warmed up: none while it processes, none while the host calls
// setParameter from that thread, as VST2 hosts automate.
#include "HeapCallCases.h"
#include "StateEditing.h"
#include "Vst2Plugin.h"
#include "HostWindows.h"
#include <thread>

namespace vst2_heap_call_test
{

using namespace host_test;
using namespace host_test::heap_calls;

namespace
{
class Vst2HeapCalls : public Vst2Module
{
protected:
    void SetUp() override
    {
        Vst2Module::SetUp();
        if (HasFatalFailure())
            return;
        if (! canCount())
            GTEST_SKIP();

        plugin = createEffect();
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (sampleRate, blockSize);
        counter = std::make_unique<HeapCallCounter> (reinterpret_cast<const void*> (plugin->effect->dispatcher));
        ASSERT_TRUE (counter->isWatching());

        buffers = std::make_unique<Vst2Buffers> (*plugin, blockSize);
        input = makeInput (2, 2, blockSize, sampleRate);
    }

    void TearDown() override
    {
        counter.reset();
    }

    /** Warms up, then counts; each block the parameter, if any, moves first (processing thread). */
    HeapCallCounter::Counts countWhileProcessing (int automated, const std::function<void (int)>& beforeBlock = {})
    {
        HeapCallCounter::Counts counts;
        runOnProcessingThread ([&]
        {
            counts = countBlocks ([&] (int block)
            {
                if (automated >= 0)
                    plugin->effect->setParameter (plugin->effect, automated, automationValue (block));
                if (beforeBlock)
                    beforeBlock (block);
            });
        });
        return counts;
    }

    /** The blocks of one count, each after the host's work for it (processing thread). */
    HeapCallCounter::Counts countBlocks (const std::function<void (int)>& beforeBlock)
    {
        for (int block = 0; block < warmUpBlocks + countedBlocks; ++block)
        {
            if (block == warmUpBlocks)
                counter->start();
            beforeBlock (block);
            for (size_t c = 0; c < buffers->in.size(); ++c)
                std::copy (input[c].begin(), input[c].end(), buffers->in[c].begin());
            buffers->process (*plugin, blockSize);
        }
        return counter->stop();
    }

    std::unique_ptr<Vst2Effect> plugin;
    std::unique_ptr<HeapCallCounter> counter;
    std::unique_ptr<Vst2Buffers> buffers;
    Channels input;
};

TEST_F (Vst2HeapCalls, CounterSeesTheModuleAndNotTheHost)
{
    counter->start();
    {
        juce::MemoryBlock hostOwn (1000, true);
    }
    EXPECT_TRUE (noHeapCalls (counter->stop())) << "the host's own calls were counted";

    counter->start();
    plugin->getChunk();
    const auto moduleCounts = counter->stop();
    EXPECT_GT (moduleCounts.allocations, 0);
    EXPECT_GT (moduleCounts.frees, 0);
}

TEST_F (Vst2HeapCalls, NoneWhileProcessing)
{
    EXPECT_TRUE (noHeapCalls (countWhileProcessing (-1)));
}

/** A note that starts at the block's start and ends in its middle, as effProcessEvents takes it. */
struct Vst2Notes
{
    Vst2Notes()
    {
        for (auto* event : { &on, &off })
        {
            event->type = kVstMidiType;
            event->byteSize = (int) sizeof (VstMidiEvent);
        }
        off.deltaFrames = blockSize / 2;
    }

    void setNote (int note)
    {
        on.midiData[0] = 0x90;
        on.midiData[1] = off.midiData[1] = (unsigned char) note;
        on.midiData[2] = 100;
        off.midiData[0] = 0x80;
    }

    // VstEvents with room for two events.
    int numEvents = 2;
    VstIntPtr reserved = 0;
    VstEvent* events[2] { reinterpret_cast<VstEvent*> (&on), reinterpret_cast<VstEvent*> (&off) };
    VstMidiEvent on {}, off {};
};

TEST_F (Vst2HeapCalls, NoneWhileTheTransportPlaysAndNotesArrive)
{
    PlayingTransport transport { sampleRate };
    setHostTransport (&transport);
    Vst2Notes notes;

    const auto counts = countWhileProcessing (-1, [&] (int block)
    {
        transport.advance (blockSize);
        notes.setNote (60 + block % 12);
        plugin->call (effProcessEvents, 0, 0, &notes);
    });
    setHostTransport (nullptr);
    EXPECT_TRUE (noHeapCalls (counts));
}

class Vst2Automation : public Vst2HeapCalls,
                       public ::testing::WithParamInterface<Automation> {};

TEST_P (Vst2Automation, NoHeapCalls)
{
    const auto names = plugin->parameterNames();
    const auto matching = matchingNames (names, GetParam());
    ASSERT_FALSE (matching.isEmpty()) << "no parameter \"" << GetParam().name << "\"";
    for (const auto& name : matching)
        EXPECT_TRUE (noHeapCalls (countWhileProcessing (names.indexOf (name)))) << name;
}

// Every effect in the chain while the global amount moves all their knobs.
class Vst2EffectChain : public Vst2HeapCalls,
                        public ::testing::WithParamInterface<EffectChainCase> {};

TEST_P (Vst2EffectChain, NoHeapCalls)
{
    plugin->setChunk (withCustomValues (plugin->getChunk(), { { "Proc", GetParam().order } }));
    const auto names = plugin->parameterNames();
    EXPECT_TRUE (noHeapCalls (countWhileProcessing (names.indexOf ("1. MACRO CONTROL"))));
}

// Chains set from the host's message thread while the plug-in plays (see the VST3 case).
TEST_F (Vst2HeapCalls, NoneWhileChainsChangeOnTheMessageThread)
{
    const auto initial = plugin->getChunk();
    const auto& chains = chainChanges();
    HeapCallCounter::Counts counts;
    std::atomic<size_t> restores { 0 };
    size_t seen = 0;
    runOnProcessingThreadWhileIdling ([&]
    {
        // Each block follows a restore, so every chain change meets the blocks.
        counts = countBlocks ([&] (int) { waitForNext (restores, seen); });
    }, [&]
    {
        plugin->setChunk (withCustomValues (initial, { { "Proc", chains[restores % chains.size()] } }));
        ++restores;
    });
    EXPECT_GE (restores.load(), chains.size());
    EXPECT_TRUE (noHeapCalls (counts));
}

#if JUCE_LINUX
// The plug-in's window open in a host window while the host calls
// setParameter from the processing thread and effEditIdle from its message
// thread: the processing thread makes no heap call and takes no lock more
// than with the window closed.
TEST_F (Vst2HeapCalls, NoneWithTheEditorOpenWhileTheHostAutomates)
{
    const XDisplay x;
    if (x.display == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run";
    const IgnoredXErrors ignored;
    const ParentWindow parent (x.display);

    const auto automated = parametersTheEditorShows (plugin->parameterNames());
    ASSERT_GT (automated.size(), 100u);

    const auto count = [&]
    {
        HeapCallCounter::Counts counts;
        runOnProcessingThreadWhileIdling ([&]
        {
            counts = countBlocks ([&] (int block)
            {
                for (const auto index : automated)
                    plugin->effect->setParameter (plugin->effect, index, automationValue (block));
                std::this_thread::sleep_for (std::chrono::milliseconds (editorPauseMs));
            });
        }, [&] { plugin->call (effEditIdle); });
        return counts;
    };
    // The first run after loading may take a lock or two fewer; the reference is a later one.
    count();
    const auto closed = count();

    const auto idle = [&] { plugin->call (effEditIdle); };
    const auto shown = [&] { return hasDescendantOfSize (x.display, parent.window, 1062, 683); };
    ASSERT_NE (plugin->call (effEditOpen, 0, 0, reinterpret_cast<void*> (parent.window)), 0);
    ASSERT_TRUE (pumpUntil (shown, idle)) << "the window never showed";
    const auto open = count();
    plugin->call (effEditClose);
    EXPECT_TRUE (pumpUntil ([&] { return ! shown(); }, idle));

    EXPECT_TRUE (noHeapCalls (open));
    EXPECT_TRUE (noMoreLocks (open, closed));
}
#endif

INSTANTIATE_TEST_SUITE_P (EveryEffect, Vst2EffectChain, ::testing::ValuesIn (everyEffectInFourChains()),
                          effectChainLabel);

INSTANTIATE_TEST_SUITE_P (HostAutomation, Vst2Automation, ::testing::ValuesIn (automations()),
                          automationLabel);
} // namespace

} // namespace vst2_heap_call_test
