// Heap calls the loaded VST3 module makes on the host's processing thread once
// it has warmed up: none while it processes, none while the host automates
// parameters (JUCE's hosting delivers a setValue made on the processing
// thread in the next process call, as a DAW's automation arrives).
#include "HeapCallCases.h"
#include "StateEditing.h"
#include "Vst3Plugin.h"
#include "HostWindows.h"
#include <thread>

namespace vst3_heap_call_test
{

using namespace host_test;
using namespace host_test::heap_calls;

namespace
{
class Vst3HeapCalls : public Vst3Module
{
protected:
    void SetUp() override
    {
        Vst3Module::SetUp();
        if (HasFatalFailure())
            return;
        if (! canCount())
            GTEST_SKIP();

        instance = createInstance();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, blockSize);
        counter = std::make_unique<HeapCallCounter> (addressInModule (*instance));
        ASSERT_TRUE (counter->isWatching());

        buffer.setSize (instance->getTotalNumInputChannels(), blockSize);
        input = makeInput (2, 2, blockSize, sampleRate);
    }

    void TearDown() override
    {
        counter.reset();
        if (instance != nullptr)
            instance->releaseResources();
    }

    /** Warms up, then counts; each block the parameter, if any, moves first (processing thread). */
    HeapCallCounter::Counts countWhileProcessing (juce::AudioProcessorParameter* automated)
    {
        HeapCallCounter::Counts counts;
        runOnProcessingThread ([&] { counts = countBlocks ({ automated }); });
        return counts;
    }

    /** The blocks of one count; beforeBlock runs and the parameters move before each,
        and a pause after each leaves the message thread room to run (processing thread). */
    HeapCallCounter::Counts countBlocks (const std::vector<juce::AudioProcessorParameter*>& automated,
                                         std::chrono::milliseconds pause = {},
                                         const std::function<void()>& beforeBlock = {})
    {
        for (int block = 0; block < warmUpBlocks + countedBlocks; ++block)
        {
            if (block == warmUpBlocks)
                counter->start();
            if (beforeBlock)
                beforeBlock();
            for (auto* parameter : automated)
                if (parameter != nullptr)
                    parameter->setValue (automationValue (block));
            processBlock();
            std::this_thread::sleep_for (pause);
        }
        return counter->stop();
    }

    void processBlock()
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.copyFrom (c, 0, input[(size_t) c].data(), blockSize);
        instance->processBlock (buffer, midi);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<HeapCallCounter> counter;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    Channels input;
};

TEST_F (Vst3HeapCalls, CounterSeesTheModuleAndNotTheHost)
{
    counter->start();
    {
        juce::MemoryBlock hostOwn (1000, true);
    }
    const auto hostCounts = counter->stop();
    EXPECT_TRUE (noHeapCalls (hostCounts)) << "the host's own calls were counted";

    // Saving the state makes the module build its XML.
    counter->start();
    componentState (*instance);
    const auto moduleCounts = counter->stop();
    EXPECT_GT (moduleCounts.allocations, 0);
    EXPECT_GT (moduleCounts.frees, 0);
}

TEST_F (Vst3HeapCalls, NoneWhileProcessing)
{
    EXPECT_TRUE (noHeapCalls (countWhileProcessing (nullptr)));
}

// A host's setValue on the processing thread reaches the plug-in in the next
// process call, not through the message thread: this thread never lets it run.
TEST_F (Vst3HeapCalls, AutomationArrivesInTheProcessCall)
{
    auto* output = findParameter (*instance, "3. GLOBAL OUTPUT");
    ASSERT_NE (output, nullptr);

    float peak = 1.0f;
    runOnProcessingThread ([&]
    {
        output->setValue (0.0f); // -60 dB, which the plug-in treats as silence
        for (int block = 0; block < 40; ++block)
            processBlock();
        peak = buffer.getMagnitude (0, 0, blockSize);
    });
    EXPECT_LT (peak, 1.0e-4f);
}

// A host that plays: the transport runs and a note starts and ends in every block.
TEST_F (Vst3HeapCalls, NoneWhileTheTransportPlaysAndNotesArrive)
{
    TransportPlayHead playHead { { sampleRate } };
    instance->setPlayHead (&playHead);

    HeapCallCounter::Counts counts;
    runOnProcessingThread ([&]
    {
        for (int block = 0; block < warmUpBlocks + countedBlocks; ++block)
        {
            if (block == warmUpBlocks)
                counter->start();
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 60 + block % 12), blockSize / 2);
            processBlock();
            playHead.transport.advance (blockSize);
        }
        counts = counter->stop();
    });
    instance->setPlayHead (nullptr);
    EXPECT_TRUE (noHeapCalls (counts));
}

class Vst3Automation : public Vst3HeapCalls,
                       public ::testing::WithParamInterface<Automation> {};

TEST_P (Vst3Automation, NoHeapCalls)
{
    juce::StringArray names;
    for (auto* p : instance->getParameters())
        names.add (p->getName (1024));

    const auto matching = matchingNames (names, GetParam());
    ASSERT_FALSE (matching.isEmpty()) << "no parameter \"" << GetParam().name << "\"";
    for (const auto& name : matching)
        EXPECT_TRUE (noHeapCalls (countWhileProcessing (findParameter (*instance, name)))) << name;
}

// Every effect in the chain while the global amount moves all their knobs.
class Vst3EffectChain : public Vst3HeapCalls,
                        public ::testing::WithParamInterface<EffectChainCase> {};

TEST_P (Vst3EffectChain, NoHeapCalls)
{
    setComponentState (*instance, withCustomValues (componentState (*instance), { { "Proc", GetParam().order } }));
    EXPECT_TRUE (noHeapCalls (countWhileProcessing (findParameter (*instance, "1. MACRO CONTROL"))));
}

// Chains restored from the host's message thread while the plug-in plays: the large
// buffers of the effects that enter are made there and those of the effects that left
// are freed on the plug-in's message thread, so the processing thread, which swaps the
// effects in and out, makes no heap call.
TEST_F (Vst3HeapCalls, NoneWhileChainsChangeOnTheMessageThread)
{
    const auto initial = componentState (*instance);
    const auto& chains = chainChanges();
    HeapCallCounter::Counts counts;
    std::atomic<size_t> restores { 0 };
    size_t seen = 0;
    // Each block follows a restore, so every chain change meets the blocks.
    runOnProcessingThreadWhileIdling ([&] { counts = countBlocks ({}, {}, [&] { waitForNext (restores, seen); }); }, [&]
    {
        setComponentState (*instance, withCustomValues (initial, { { "Proc", chains[restores % chains.size()] } }));
        ++restores;
    });
    EXPECT_GE (restores.load(), chains.size());
    EXPECT_TRUE (noHeapCalls (counts));
}

#if JUCE_LINUX
// The plug-in's window open while the host plays and automates: the editor
// follows the parameters from the message thread, so the processing thread
// makes no heap call and takes no lock more than with the window closed.
// JUCE's hosting hands the host's setValue to the next process call, where
// the wrapper sets the plug-in's parameter on the processing thread; while the
// transport plays, the controller side leaves the value to that call.
TEST_F (Vst3HeapCalls, NoneWithTheEditorOpenWhileTheHostAutomates)
{
    const XDisplay x;
    if (x.display == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run";
    const IgnoredXErrors ignored;

    TransportPlayHead playHead { { sampleRate } };
    instance->setPlayHead (&playHead);
    juce::StringArray names;
    for (auto* p : instance->getParameters())
        names.add (p->getName (1024));
    std::vector<juce::AudioProcessorParameter*> automated;
    for (const auto index : parametersTheEditorShows (names))
        automated.push_back (instance->getParameters()[index]);
    ASSERT_GT (automated.size(), 100u);

    const auto count = [&]
    {
        HeapCallCounter::Counts counts;
        runOnProcessingThreadWhileIdling ([&]
        {
            counts = countBlocks (automated, std::chrono::milliseconds (editorPauseMs));
        });
        return counts;
    };
    // The first run after loading may take a lock or two fewer; the reference is a later one.
    count();
    const auto closed = count();

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_NE (editor->getPeer(), nullptr);
    const auto window = (Window) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();
    ASSERT_TRUE (pumpUntil ([&] { return hasDescendantOfSize (x.display, window, editor->getWidth(), editor->getHeight()); }))
        << "the window never showed";

    const auto open = count();
    EXPECT_TRUE (noHeapCalls (open));
    EXPECT_TRUE (noMoreLocks (open, closed));

    editor.reset();
    pumpMessages (20);
    instance->setPlayHead (nullptr);
}
#endif

INSTANTIATE_TEST_SUITE_P (EveryEffect, Vst3EffectChain, ::testing::ValuesIn (everyEffectInFourChains()),
                          effectChainLabel);

INSTANTIATE_TEST_SUITE_P (HostAutomation, Vst3Automation, ::testing::ValuesIn (automations()),
                          automationLabel);
} // namespace

} // namespace vst3_heap_call_test
