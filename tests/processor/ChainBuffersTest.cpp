// The effects' large buffers exist only while an effect is chained or waits to be: the
// thread that changes the chain makes them before the audio thread can see the effect,
// the message thread frees them once the audio thread has let go, and an effect whose
// buffers were made on entry sounds exactly as one that had them from the start.
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include "Source/main/VReverb.h"
#include "Source/main/VShifterPlus.h"
#include "Source/main/VWarp.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace chain_buffers_test
{

namespace
{
constexpr int block = 256;

/** The effects whose large buffers come and go with the chain. */
const std::vector<int> effectsWithChainBuffers { Delay, Shifter, Reverb, RetroVerb, Warp, ShifterPlus, Reverser, Repeater };

void prepare (Vandrel& processor, double rate = 48000.0)
{
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);
}

void runBlocks (Vandrel& processor, int count, juce::int64 seed = 3)
{
    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    const auto noise = fixtures::noise (4 * block, seed, 0.5f);
    for (int i = 0; i < count; ++i)
    {
        for (int c = 0; c < 4; ++c)
            buffer.copyFrom (c, 0, noise.data() + c * block, block);
        processor.processBlock (buffer, midi);
    }
}

void setChain (Vandrel& processor, const char* order)
{
    processor.getCustomState().setValue ("Proc", juce::JSON::parse (order));
}

std::vector<int> holders (Vandrel& processor)
{
    std::vector<int> ids;
    for (auto id : effectsWithChainBuffers)
        if (processor.getEffect (id)->holdsChainBuffers())
            ids.push_back (id);
    return ids;
}
} // namespace

TEST (ChainBuffers, OnlyEffectsInTheChainOrWaitingForItHoldThem)
{
    Vandrel processor;
    prepare (processor);
    EXPECT_TRUE (holders (processor).empty());

    // Made before the order reaches the audio thread, on the thread that set it.
    setChain (processor, "[20, -1, 14]");
    EXPECT_EQ (holders (processor), (std::vector<int> { Reverb, Warp }));

    runBlocks (processor, 10);
    processor.publishStatus();
    EXPECT_EQ (holders (processor), (std::vector<int> { Reverb, Warp }));

    // While the old order fades out, both orders keep theirs.
    setChain (processor, "[18]");
    processor.publishStatus();
    EXPECT_EQ (holders (processor), (std::vector<int> { Reverb, RetroVerb, Warp }));

    // Once the audio thread has swapped, what left gives its buffers back.
    runBlocks (processor, 10);
    processor.publishStatus();
    EXPECT_EQ (holders (processor), (std::vector<int> { RetroVerb }));

    // An order replaced before the audio thread took it never runs: its effects lose theirs.
    setChain (processor, "[3]");
    setChain (processor, "[22, 18]");
    processor.publishStatus();
    EXPECT_EQ (holders (processor), (std::vector<int> { RetroVerb, Reverser }));
    runBlocks (processor, 10);
    EXPECT_EQ (processor.getEffectChain().getActiveOrder(), (std::vector<int> { Reverser, RetroVerb }));

    setChain (processor, "[]");
    runBlocks (processor, 10);
    processor.publishStatus();
    EXPECT_TRUE (holders (processor).empty());
}

TEST (ChainBuffers, APrepareSizesTheHeldBuffersForItsRate)
{
    Vandrel processor;
    prepare (processor);
    setChain (processor, "[20]");
    runBlocks (processor, 10);

    prepare (processor, 96000.0);
    const auto& warp = dynamic_cast<VWarp&> (*processor.getEffect (Warp)).engine;
    EXPECT_EQ (warp.getBufferLength(), 96000 * 60);
    EXPECT_EQ (warp.capture.getNumSamples(), 96000 * 60);

    // One that entered before the prepare at another rate is sized for the new one too.
    setChain (processor, "[20, 23]");
    prepare (processor, 44100.0);
    EXPECT_EQ (warp.capture.getNumSamples(), 44100 * 60);
    EXPECT_TRUE (processor.getEffect (Repeater)->holdsChainBuffers());
}

TEST (ChainBuffers, MadeOnEntryTheySoundAsMadeUpFront)
{
    // Every knob follows the amount, so that each effect actually writes and reads its buffers.
    for (const auto* chain : { "[3, 14, 18]", "[20, 22, 23]", "[21, 12]", "[23, 20, 3, 22, 18, 14, 21]" })
    {
        Vandrel lazy, upFront;
        for (int id = 0; id < NumProcessorIds; ++id)
            upFront.getEffect (id)->acquireChainBuffers();

        juce::AudioBuffer<float> outputs[2];
        int index = 0;
        for (auto* processor : { &lazy, &upFront })
        {
            prepare (*processor);
            // The reverb and Pitch+ draw from seeds of their own per instance.
            dynamic_cast<VReverb&> (*processor->getEffect (Reverb)).engine.setRandomSeed (11);
            dynamic_cast<VShifterPlus&> (*processor->getEffect (ShifterPlus)).spectralEngine.seedRandom (12);
            processor->getParameterMap().setValue ("Amount", 70.0f);
            setChain (*processor, chain);

            auto& out = outputs[index++];
            out.setSize (2, block * 120);
            juce::AudioBuffer<float> buffer (4, block);
            juce::MidiBuffer midi;
            const auto noise = fixtures::noise (4 * block * 120, 5, 0.5f);
            for (int b = 0; b < 120; ++b)
            {
                for (int c = 0; c < 4; ++c)
                    buffer.copyFrom (c, 0, noise.data() + (c * 120 + b) * block, block);
                processor->processBlock (buffer, midi);
                for (int c = 0; c < 2; ++c)
                    out.copyFrom (c, b * block, buffer, c, 0, block);
            }
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < outputs[0].getNumSamples(); ++i)
                ASSERT_EQ (outputs[0].getSample (c, i), outputs[1].getSample (c, i)) << chain << ", channel " << c << ", sample " << i;
        EXPECT_GT (outputs[0].getMagnitude (0, outputs[0].getNumSamples()), 0.01f) << chain;
    }
}

TEST (ChainBuffers, ChainsChangedOnAHostThreadWhileTheAudioThreadRunsTouchNoFreedBuffer)
{
    // A host thread swaps between chains of the large effects while an audio thread
    // processes and this thread, the message thread, frees what left. Under the address
    // sanitizer no block may touch a freed buffer; the output stays finite throughout.
    Vandrel processor;
    prepare (processor);

    std::atomic<bool> stop { false }, finite { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (4, block);
        juce::MidiBuffer midi;
        const auto noise = fixtures::noise (4 * block, 9, 0.5f);
        while (! stop.load())
        {
            for (int c = 0; c < 4; ++c)
                buffer.copyFrom (c, 0, noise.data() + c * block, block);
            processor.processBlock (buffer, midi);
            if (! fixtures::allFinite (buffer))
                finite.store (false);
        }
    });

    std::thread host ([&]
    {
        const char* chains[] = { "[20, 3]", "[14, 22, 23]", "[]", "[18, 20]", "[23]" };
        for (int i = 0; i < 60; ++i)
        {
            setChain (processor, chains[i % 5]);
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
        stop.store (true);
    });

    while (! stop.load())
    {
        processor.publishStatus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    host.join();
    audio.join();
    EXPECT_TRUE (finite.load());
}

} // namespace chain_buffers_test
