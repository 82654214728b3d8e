// The thread rule through the processor: whatever thread changes a value, the
// signal path's state is written by the audio thread only, in the next block.
#include "StubEffect.h"
#include "Source/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/Eventually.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>
#include <functional>
#include <thread>

namespace thread_model_test
{

namespace
{
/** Effect 0 has two knobs and a switch; the others are empty stubs. */
std::unique_ptr<VProcessor> threadStubFactory (int id)
{
    if (id == 0)
        return std::make_unique<StubEffect> (juce::StringArray { "StubGain", "StubTone" }, juce::StringArray { "StubSw" });
    return std::make_unique<StubEffect> (juce::StringArray {}, juce::StringArray {});
}

/** Every parameter of the map, for picking one at random. */
std::vector<juce::RangedAudioParameter*> allParameters (const kelo::ParameterMap& map)
{
    std::vector<juce::RangedAudioParameter*> all;
    for (const auto& entry : map.entries())
        all.push_back (entry.second);
    return all;
}

/** One block of the noise through the processor, as the audio thread runs it; true when the output is finite. */
bool processNoiseBlock (Vandrel& processor, juce::AudioBuffer<float>& b, juce::MidiBuffer& m, const std::vector<float>& noise)
{
    const auto n = b.getNumSamples();
    for (int c = 0; c < b.getNumChannels(); ++c)
        b.copyFrom (c, 0, noise.data() + c * n, n);
    processor.processBlock (b, m);
    return fixtures::allFinite (b);
}

struct ThreadModel : ::testing::Test
{
    Vandrel processor { threadStubFactory };
    kelo::CustomState& state = processor.getCustomState();
    const kelo::ParameterMap& map = processor.getParameterMap();
    static constexpr int block = 256;
    juce::AudioBuffer<float> buffer { 4, block };
    juce::MidiBuffer midi;

    void SetUp() override
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, block);
        processor.prepareToPlay (48000.0, block);
        state.setValue ("Proc", juce::JSON::parse ("[0, -1, -1, -1, -1, -1, -1]"));
        runBlocks (8);
    }

    StubEffect& stub() { return *static_cast<StubEffect*> (processor.getEffect (0)); }

    void runBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    }

    void setNormalised (const juce::String& id, float v)
    {
        auto* p = map.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (v);
    }
};
} // namespace

TEST_F (ThreadModel, ChangesReachTheSignalPathInTheNextBlockExactlyOnce)
{
    // A switch of the effect: stored now, applied by the next block, once.
    const int switchCalls = stub().switchCalls;
    setNormalised ("StubSw", 1.0f);
    EXPECT_EQ (stub().switchCalls, switchCalls);
    runBlocks (1);
    EXPECT_EQ (stub().switchCalls, switchCalls + 1);
    EXPECT_EQ (stub().switchValue, 1.0f);
    runBlocks (3);
    EXPECT_EQ (stub().switchCalls, switchCalls + 1);

    // A burst between two blocks applies only its last value.
    setNormalised ("StubSw", 0.0f);
    setNormalised ("StubSw", 1.0f);
    setNormalised ("StubSw", 0.0f);
    runBlocks (1);
    EXPECT_EQ (stub().switchCalls, switchCalls + 2);
    EXPECT_EQ (stub().switchValue, 0.0f);

    // A knob's static value with motion off: the effect sees it in the next block, once.
    state.setValue ("StubGainM", false);
    runBlocks (1);
    const int gainCalls = stub().gainCalls;
    map.setValue ("StubGainC", 20.0f);
    map.setValue ("StubGainC", 80.0f);
    EXPECT_EQ (stub().gainCalls, gainCalls);
    runBlocks (2);
    EXPECT_EQ (stub().gainCalls, gainCalls + 1);
    EXPECT_NEAR (stub().gain, 0.8f, 1e-6f);

    // A global setting from the message thread.
    map.setValue ("EVFrangeS", 40.0f);
    EXPECT_EQ (processor.getFollowerSettings().rangeStart, 0.0f);
    runBlocks (1);
    EXPECT_NEAR (processor.getFollowerSettings().rangeStart, 0.4f, 1e-6f);
}

TEST_F (ThreadModel, MessageThreadSettersChangedOnTheAudioThreadWaitForTheMessageThread)
{
    // "4. BYPASS" writes custom state: moved by the audio thread, it waits for the hand-over.
    std::thread audio ([this] { setNormalised ("Byp", 1.0f); });
    audio.join();
    EXPECT_FALSE ((bool) state.getValue ("Byp"));
    processor.publishStatus();
    EXPECT_TRUE ((bool) state.getValue ("Byp"));
    EXPECT_TRUE (processor.isBypassed());

    // On the message thread it acts at once, as a click does.
    setNormalised ("Byp", 0.0f);
    EXPECT_FALSE ((bool) state.getValue ("Byp"));

    // "5. RANDOM" from another thread randomises on the message thread only.
    const int before = processor.getRandomisationCount();
    std::thread host ([this] { setNormalised ("GRand", 1.0f); });
    host.join();
    EXPECT_EQ (processor.getRandomisationCount(), before);
    processor.publishStatus();
    EXPECT_EQ (processor.getRandomisationCount(), before + 1);
}

TEST_F (ThreadModel, APressReleasedBeforeTheHandOverStillActsOnce)
{
    // A host pulses "5. RANDOM" faster than the message thread takes its hand-over.
    const auto pulse = [this] (std::initializer_list<float> values)
    {
        std::thread host ([this, values] { for (auto v : values) setNormalised ("GRand", v); });
        host.join();
        const int before = processor.getRandomisationCount();
        processor.publishStatus();
        return processor.getRandomisationCount() - before;
    };

    EXPECT_EQ (pulse ({ 1.0f, 0.0f }), 1);
    EXPECT_EQ (pulse ({ 1.0f }), 1);
    EXPECT_EQ (pulse ({ 0.0f, 1.0f }), 1);   // released and pressed again
    EXPECT_EQ (pulse ({ 0.0f }), 0);
    EXPECT_EQ (pulse ({}), 0);
}

TEST_F (ThreadModel, AThreadThatOnceRanTheMessageLoopHandsSettersOverWithoutALock)
{
    // A host's processing thread may carry the id of a thread that ran the message
    // loop once: ids of ended threads are reused, and JUCE's own plug-in message
    // thread ends when a VST3 host starts driving the loop. Finding out that it is
    // not the message thread any more must take no lock.
    if (! testing_support::ScopedLockCounter::isAvailable())
        GTEST_SKIP() << "locks are not counted in this build";
    const auto locksToChange = [this] (float v)
    {
        const testing_support::ScopedLockCounter locks;
        setNormalised ("Byp", v);
        return locks.count();
    };

    size_t onAnyThread = 0;
    std::thread any ([&] { onAnyThread = locksToChange (1.0f); });
    any.join();
    processor.publishStatus();
    ASSERT_TRUE ((bool) state.getValue ("Byp"));

    auto& messageManager = *juce::MessageManager::getInstance();
    std::atomic<int> step { 0 };
    size_t onTheFormerOne = 0;
    std::thread former ([&]
    {
        messageManager.setCurrentThreadAsMessageThread();
        processor.publishStatus();
        step = 1;
        if (testwait::eventually ([&] { return step.load() == 2; }))
            onTheFormerOne = locksToChange (0.0f);
    });
    const auto ranTheLoop = testwait::eventually ([&] { return step.load() == 1; });
    messageManager.setCurrentThreadAsMessageThread();
    step = 2;
    former.join();
    ASSERT_TRUE (ranTheLoop);

    EXPECT_EQ (onTheFormerOne, onAnyThread);
    // It was handed over, not run there.
    EXPECT_TRUE ((bool) state.getValue ("Byp"));
    processor.publishStatus();
    EXPECT_FALSE ((bool) state.getValue ("Byp"));
}

TEST_F (ThreadModel, RestoredTriggersStayQuietWhenAppliedLater)
{
    // A restored "SEQUENCER START" must not start the sequencer when the audio thread applies it.
    state.setValue ("ROn", 1);
    runBlocks (1);
    auto tree = processor.saveState();
    for (auto child : tree.getChildWithName ("HPARAMSv2"))
        if (child.getProperty ("id").toString() == "RStart")
            child.setProperty ("value", 1.0, nullptr);
    processor.loadState (tree);
    runBlocks (4);
    EXPECT_FALSE (processor.getSequencerSettings().startRequest);
    EXPECT_FALSE (processor.getSequencerSettings().running);
}

TEST_F (ThreadModel, LatencyIsReportedFromTheMessageThread)
{
    stub().latency = 100.0f;
    setNormalised ("StubSw", 1.0f); // any change; the chain measures latency every block
    runBlocks (2);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    processor.publishStatus();
    EXPECT_EQ (processor.getLatencySamples(), 100);
}

TEST_F (ThreadModel, AutomationInsideTheBlockAllocatesNothingAndTakesNoLockOfOurs)
{
    // What the VST3 wrapper does: host automation applied inside the audio callback.
    const juce::StringArray ids { "Amount", "Mix", "Gain", "Byp", "GRand", "StubGainS", "StubGainE", "StubGainC",
                                  "StubSw", "DelEnbl", "LFOModeWave", "Sequencer1_4", "Gate1_2", "RStart", "RStop" };
    std::vector<juce::RangedAudioParameter*> parameters;
    for (const auto& id : ids)
        if (auto* p = map.getParameter (id))
            parameters.push_back (p);
    ASSERT_GE (parameters.size(), (size_t) ids.size() - 1);

    // JUCE locks a parameter's listener list on every change: that is the baseline per change.
    size_t locksPerChange = 0;
    if (testing_support::ScopedLockCounter::isAvailable())
    {
        auto* amount = map.getParameter ("Amount");
        const testing_support::ScopedLockCounter locks;
        amount->setValueNotifyingHost (0.3f);
        locksPerChange = locks.count();
    }

    // A thread of its own plays the host's audio thread; the counters count on it only.
    const auto noise = fixtures::noise (block * 4);
    size_t changes = 0, allocations = 0, locksTaken = 0;
    for (int round = 0; round < 8; ++round)
    {
        std::thread audio ([&]
        {
            for (int i = 0; i < 50; ++i)
            {
                for (int c = 0; c < 4; ++c)
                    buffer.copyFrom (c, 0, noise.data() + c * block, block);

                const testing_support::ScopedAllocationCounter counter;
                const testing_support::ScopedLockCounter locks;
                auto* p = parameters[(size_t) (round * 50 + i) % parameters.size()];
                p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
                ++changes;
                processor.processBlock (buffer, midi);
                allocations += counter.count();
                locksTaken += locks.count();
            }
        });
        audio.join();
        processor.publishStatus(); // the message thread's share: randomising, custom state
    }

    EXPECT_EQ (allocations, 0u);
    if (testing_support::ScopedLockCounter::isAvailable())
    {
        EXPECT_EQ (locksTaken, changes * locksPerChange);
    }
    EXPECT_TRUE (fixtures::allFinite (buffer));

    // A steady block takes no lock at all.
    if (testing_support::ScopedLockCounter::isAvailable())
    {
        const testing_support::ScopedLockCounter locks;
        runBlocks (20);
        EXPECT_EQ (locks.count(), 0u);
    }
}

TEST_F (ThreadModel, ConcurrentAutomationRestoresAndPresetsKeepTheOutputFinite)
{
    // One thread processes and automates, as the VST3 wrapper does; this one,
    // the message thread, moves parameters, writes custom state, restores states
    // and loads presets meanwhile. Run under ThreadSanitizer, it must report nothing.
    juce::MemoryBlock savedA, savedB;
    processor.getStateInformation (savedA);
    map.setValue ("Gain", -12.0f);
    state.setValue ("ROn", 4);
    processor.getStateInformation (savedB);

    const auto presetFile = juce::File::createTempFile (".kelo");
    ASSERT_TRUE (presetFile.replaceWithText (processor.createPresetState().createXml()->toString()));

    std::atomic<bool> stop { false }, finite { true };
    const auto all = allParameters (map);

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> b (4, block);
        juce::MidiBuffer m;
        juce::Random r (1);
        const auto noise = fixtures::noise (block * 4);
        while (! stop.load())
        {
            all[(size_t) r.nextInt ((int) all.size())]->setValueNotifyingHost (r.nextFloat());
            if (! processNoiseBlock (processor, b, m, noise))
                finite.store (false);
        }
    });

    juce::Random r (2);
    const juce::StringArray keys { "ROn", "StubGainM", "StubGainU", "Safety", "DryWetMacro", "OutMacro", "RLen", "isSmoothingOn" };
    const auto end = juce::Time::getMillisecondCounter() + 2500;
    for (int i = 0; juce::Time::getMillisecondCounter() < end; ++i)
    {
        auto* p = all[(size_t) r.nextInt ((int) all.size())];
        p->setValueNotifyingHost (r.nextFloat());

        const auto& key = keys[r.nextInt (keys.size())];
        state.setValue (key, key == "ROn" ? juce::var (r.nextInt (6)) : juce::var (r.nextFloat()));

        if (i % 40 == 0)
            state.setValue ("Proc", juce::JSON::parse (r.nextBool() ? "[0, 5, -1, -1, -1, -1, -1]" : "[3, 0, -1, -1, -1, -1, -1]"));
        if (i % 97 == 0)
            processor.setStateInformation ((i / 97) % 2 == 0 ? savedA.getData() : savedB.getData(), (int) savedA.getSize());
        if (i % 131 == 0)
            processor.loadPresetFile (presetFile);
        if (i % 10 == 0)
            processor.publishStatus();
    }

    stop.store (true);
    audio.join();
    presetFile.deleteFile();
    EXPECT_TRUE (finite.load());
}

TEST (ThreadModelBuild, AProcessorBuiltWhileTheMessageThreadRunsSavesEveryValue)
{
    // A Linux host builds the plug-in on its own thread while the message thread
    // already runs the value trees' flush timer (every 100 ms at first).
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<Vandrel> built;
        std::atomic<bool> done { false };
        std::thread host ([&] { built = std::make_unique<Vandrel>(); done = true; });
        while (! done)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        host.join();

        const auto tree = built->saveState();
        const auto& format = built->getStateFormat();
        int stored = 0;
        for (const auto* section : { &format.params, &format.hiddenParams })
            for (const auto& child : tree.getChildWithName (*section))
            {
                ++stored;
                EXPECT_TRUE (child.hasProperty (format.value)) << child.getProperty (format.id).toString();
            }
        EXPECT_GT (stored, 100);
    }
}

TEST (ThreadModelBuild, TheHostThreadThatBuiltTheProcessorHandsMessageThreadSettersOver)
{
    // A Linux VST3 host builds the plug-in and moves its parameters from its own
    // thread while JUCE's message thread is another one: "5. RANDOM" and
    // "4. BYPASS" wait for the message thread instead of running on the host's,
    // where they raced with the same setters run by the message thread.
    std::unique_ptr<Vandrel> built;
    int randomisationsBefore = -1, randomisationsOnHostThread = -1;
    bool bypassStateOnHostThread = true;
    std::thread host ([&]
    {
        built = std::make_unique<Vandrel> (threadStubFactory);
        built->setPlayConfigDetails (2, 2, 48000.0, 256);
        built->prepareToPlay (48000.0, 256);
        const auto& map = built->getParameterMap();
        randomisationsBefore = built->getRandomisationCount();
        map.getParameter ("GRand")->setValueNotifyingHost (1.0f);
        map.getParameter ("Byp")->setValueNotifyingHost (1.0f);
        randomisationsOnHostThread = built->getRandomisationCount();
        bypassStateOnHostThread = (bool) built->getCustomState().getValue ("Byp");
    });
    host.join();

    EXPECT_EQ (randomisationsOnHostThread, randomisationsBefore);
    EXPECT_FALSE (bypassStateOnHostThread);

    built->publishStatus();
    EXPECT_EQ (built->getRandomisationCount(), randomisationsBefore + 1);
    EXPECT_TRUE ((bool) built->getCustomState().getValue ("Byp"));
    EXPECT_TRUE (built->isBypassed());
}

namespace
{
/** A host thread builds a processor, prepares it and runs hostWork on it; an
    audio thread meanwhile processes noise blocks, calling beforeBlock with the
    block's index first, and this thread, the message thread, runs the timers.
    True when every block's output was finite. */
bool runHostAudioAndMessageThreads (const std::function<void (Vandrel&)>& hostWork,
                                    const std::function<void (Vandrel&, int)>& beforeBlock = {})
{
    constexpr int block = 256;
    std::atomic<Vandrel*> shared { nullptr };
    std::atomic<bool> stop { false }, finite { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> b (4, block);
        juce::MidiBuffer m;
        const auto noise = fixtures::noise (block * 4);
        for (int i = 0; ! stop.load();)
        {
            auto* processor = shared.load();
            if (processor == nullptr)
            {
                std::this_thread::yield();
                continue;
            }
            if (beforeBlock)
                beforeBlock (*processor, i++);
            if (! processNoiseBlock (*processor, b, m, noise))
                finite.store (false);
        }
    });

    std::thread host ([&]
    {
        Vandrel processor;
        processor.setPlayConfigDetails (2, 2, 48000.0, block);
        processor.prepareToPlay (48000.0, block);
        shared.store (&processor);
        hostWork (processor);
        stop.store (true);
        audio.join();
        shared.store (nullptr);
        processor.releaseResources();
    });

    while (! stop.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    host.join();
    return finite.load();
}
} // namespace

TEST (ThreadModelBuild, AHostThreadRestoresAndSavesWhileTheMessageThreadRunsItsTimers)
{
    // A Linux VST3 host builds the plug-in and calls it from its own thread
    // while JUCE's message thread, until an editor attaches the host's run
    // loop, runs the plug-in's timers; a third thread processes. Under
    // ThreadSanitizer it must report nothing.
    EXPECT_TRUE (runHostAudioAndMessageThreads ([] (Vandrel& processor)
    {
        juce::MemoryBlock savedA, savedB, saved;
        processor.getStateInformation (savedA);
        processor.getParameterMap().setValue ("Gain", -12.0f);
        processor.getCustomState().setValue ("ROn", 4);
        processor.getCustomState().setValue ("Proc", juce::JSON::parse ("[3, 0, -1, -1, -1, -1, -1]"));
        processor.getStateInformation (savedB);

        const auto all = allParameters (processor.getParameterMap());
        juce::Random r (3);
        for (int i = 0; i < 60; ++i)
        {
            const auto& blob = i % 2 == 0 ? savedA : savedB;
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
            for (int k = 0; k < 20; ++k)
                all[(size_t) r.nextInt ((int) all.size())]->setValueNotifyingHost (r.nextFloat());
            processor.getStateInformation (saved);
            juce::Thread::sleep (5);
        }
    }));
}

TEST (ThreadModelBuild, AnAudioThreadThatReactivatesBetweenBlocksRacesNothing)
{
    // Ardour deactivates and reactivates a plug-in on its processing thread at
    // every locate and export (releaseResources, then prepareToPlay, between two
    // blocks) while its own thread moves parameters and saves, and JUCE's
    // message thread runs the plug-in's timers. Under ThreadSanitizer it must
    // report nothing; under AddressSanitizer it must touch no freed buffer.
    const auto reactivateEveryEighth = [] (Vandrel& processor, int i)
    {
        if (i % 8 != 0)
            return;
        processor.releaseResources();
        processor.prepareToPlay (48000.0, 256);
    };

    EXPECT_TRUE (runHostAudioAndMessageThreads ([] (Vandrel& processor)
    {
        processor.getCustomState().setValue ("Proc", juce::JSON::parse ("[3, 0, 5, 9, -1, -1, -1]"));
        juce::MemoryBlock saved;
        const auto all = allParameters (processor.getParameterMap());
        juce::Random r (4);
        for (int i = 0; i < 60; ++i)
        {
            for (int k = 0; k < 20; ++k)
                all[(size_t) r.nextInt ((int) all.size())]->setValueNotifyingHost (r.nextFloat());
            processor.getStateInformation (saved);
            juce::Thread::sleep (5);
        }
    }, reactivateEveryEighth));
}

} // namespace thread_model_test
