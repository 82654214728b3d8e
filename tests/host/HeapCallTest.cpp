// Heap calls the loaded module makes on the host's processing thread once it
// has warmed up: none while it processes, none while the host automates
// parameters the way hosts do (VST3: changes delivered in the process call;
// VST2: setParameter from the processing thread).
#include "HeapCallCounter.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"

using namespace host_test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// Eight full rounds of the four automation values, so counting starts at the beginning of a round,
// with 0.0 after the 0.75 of block 31.
constexpr int warmUpBlocks = 32;
constexpr int countedBlocks = 64;

/** Each block the automated parameter takes the next of these: switches flip
    on and off twice per round, continuous values move each block. */
constexpr float automationValues[] = { 0.0f, 1.0f, 0.25f, 0.75f };

// Block 33 gives 33 % 4 = 1, hence 1.0; the wrap from 0.75 to 0.0 is a change too.
float automationValue (int block) { return automationValues[(size_t) block % std::size (automationValues)]; }

/** Parameters a host automates: one by its name, or every one whose name ends so. */
struct Automation
{
    const char* label;
    const char* name;
    // When true, name is compared with the end of each parameter name, its leading space included,
    // so one entry can cover many parameters.
    bool byEnding = false;
};

const Automation automations[] {
    { "MacroControl", "1. MACRO CONTROL" },
    { "GlobalMix", "2. GLOBAL MIX" },
    { "GlobalOutput", "3. GLOBAL OUTPUT" },
    { "Bypass", "4. BYPASS" },
    { "Random", "5. RANDOM" },
    { "EffectEnables", " Enable", true },
    { "ModulationStarts", " Start", true },
    { "ModulationEnds", " End", true },
    { "LfoWave", "LFO Wave" },
    { "LfoRateSync", "LFO Rate Sync" },
    { "FollowerAttack", "Follower Attack" },
    { "SidechainDetection", "Sidechain Detection" },
    { "SequencerQuarter", "Sequencer 1/4" },
    { "GateHalf", "Gate 1/2" },
    { "SequencerStop", "Sequencer Stop" },
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of Automation.
void PrintTo (const Automation& automation, std::ostream* out)
{
    *out << "\"" << automation.name << "\"" << (automation.byEnding ? " (every name ending so)" : "");
}

// Becomes the last part of the test's name, where GoogleTest allows only letters, digits and
// underscores and no repeats.
std::string automationLabel (const ::testing::TestParamInfo<Automation>& automation)
{
    return automation.param.label;
}

// Keeps the order of the names; an empty result means nothing matched, which the callers turn into
// a failure.
juce::StringArray matchingNames (const juce::StringArray& names, const Automation& automation)
{
    juce::StringArray matching;
    for (const auto& name : names)
        if (automation.byEnding ? name.endsWith (automation.name) : name == automation.name)
            matching.add (name);
    return matching;
}

::testing::AssertionResult noHeapCalls (HeapCallCounter::Counts counts)
{
    // Locks are left out of the verdict; a single allocation or free is enough to fail.
    if (counts.allocations == 0 && counts.frees == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << counts.allocations << " allocations and " << counts.frees << " frees in "
                                         << countedBlocks << " blocks";
}

bool canCount()
{
    const char* reason = "";
    if (HeapCallCounter::isSupported (reason))
        return true;
    std::cout << "Heap calls are not counted in this build: " << reason << std::endl;
    return false;
}

//==============================================================================
class Vst3HeapCalls : public Vst3Module
{
protected:
    void SetUp() override
    {
        Vst3Module::SetUp();
        // An ASSERT in the base SetUp only leaves that function, so its failure has to be checked
        // before going on.
        if (HasFatalFailure())
            return;
        // Skips before an instance exists; TearDown still runs and copes with the null pointers.
        if (! canCount())
            GTEST_SKIP();

        instance = createInstance();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, blockSize);
        counter = std::make_unique<HeapCallCounter> (addressInModule (*instance));
        // A counter that watches nothing reports zeros, and the tests that expect no calls would
        // pass without having measured anything.
        ASSERT_TRUE (counter->isWatching());

        buffer.setSize (instance->getTotalNumInputChannels(), blockSize);
        // processBlock indexes this by the buffer's channels, so it needs at least as many
        // channels as the buffer and blockSize samples in each.
        input = makeInput (2, 2, blockSize, sampleRate);
    }

    void TearDown() override
    {
        // Counting ends before the plug-in releases its resources. This also runs after a skip or
        // a failed SetUp, when either pointer may be null.
        counter.reset();
        if (instance != nullptr)
            instance->releaseResources();
    }

    /** Warms up, then counts; each block the parameter, if any, moves first (processing thread). */
    HeapCallCounter::Counts countWhileProcessing (juce::AudioProcessorParameter* automated)
    {
        HeapCallCounter::Counts counts;
        // Start and stop both run inside this call because the counter binds to the thread that
        // calls start. The result is read right after it, so the call must not return before the
        // work is done.
        runOnProcessingThread ([&]
        {
            for (int block = 0; block < warmUpBlocks + countedBlocks; ++block)
            {
                // Blocks 0 to 31 warm up and 32 to 95 are counted. Starting ahead of setValue
                // includes the parameter change of block 32 in the count.
                if (block == warmUpBlocks)
                    counter->start();
                if (automated != nullptr)
                    automated->setValue (automationValue (block));
                processBlock();
            }
            counts = counter->stop();
        });
        return counts;
    }

    void processBlock()
    {
        // The plug-in processes in place, so the buffer holds the last output; without a fresh
        // copy that output would be fed back as input.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.copyFrom (c, 0, input[(size_t) c].data(), blockSize);
        instance->processBlock (buffer, midi);
    }

    /** The host's play head: a playing transport. */
    struct PlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo position;
            position.setIsPlaying (true);
            position.setBpm (PlayingTransport::bpm);
            position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
            position.setTimeInSamples (transport.samplePosition);
            // Sample position 256 at 48000 Hz gives about 0.0053 s.
            position.setTimeInSeconds ((double) transport.samplePosition / transport.sampleRate);
            position.setPpqPosition (transport.ppqPosition());
            position.setPpqPositionOfLastBarStart (transport.lastBarStart());
            return position;
        }

        // The test advances this between blocks, so the position stays the same for the length of
        // one block.
        PlayingTransport transport { sampleRate };
    };

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<HeapCallCounter> counter;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    Channels input;
};

// Checks the counter itself in both directions: the host's allocations must not show and the
// module's must. Otherwise a zero in the other tests could just as well come from a counter that
// sees nothing. Counting here happens on the test's own thread, since start is called there.
TEST_F (Vst3HeapCalls, CounterSeesTheModuleAndNotTheHost)
{
    counter->start();
    // Allocates the vector object and its storage, and the reset frees both, all from host code.
    auto hostOwn = std::make_unique<std::vector<int>> (1000);
    hostOwn.reset();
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

    // Starts above the limit, so the test fails if the measurement never runs.
    float peak = 1.0f;
    runOnProcessingThread ([&]
    {
        output->setValue (0.0f); // -60 dB, which the plug-in treats as silence
        // 40 blocks of 256 samples are 10240 samples, about 0.21 s, for the change to arrive and
        // the output to settle.
        for (int block = 0; block < 40; ++block)
            processBlock();
        // Looks at the first channel of the last block only; the buffer holds output by then.
        peak = buffer.getMagnitude (0, 0, blockSize);
    });
    // The limit is -80 dB. A full-scale signal merely turned down by 60 dB would peak at 0.001 and
    // fail.
    EXPECT_LT (peak, 1.0e-4f);
}

// A host that plays: the transport runs and a note starts and ends in every block.
TEST_F (Vst3HeapCalls, NoneWhileTheTransportPlaysAndNotesArrive)
{
    // The instance outlives this local object, so the play head is taken away again before the
    // test returns.
    PlayHead playHead;
    instance->setPlayHead (&playHead);

    HeapCallCounter::Counts counts;
    runOnProcessingThread ([&]
    {
        for (int block = 0; block < warmUpBlocks + countedBlocks; ++block)
        {
            if (block == warmUpBlocks)
                counter->start();
            // The buffer is a member and keeps its events, so without this each block would send
            // the earlier notes again.
            midi.clear();
            // Notes run from 60 to 71 and repeat: block 32, the first counted one, plays 60 + 8 =
            // 68. Its note-off comes at sample 128 of the same block, so no note is left held.
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 60 + block % 12), blockSize / 2);
            processBlock();
            // Advancing after the block lets the first one play at the transport's starting
            // position.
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
    // The generous length keeps names from being cut short, which would break the comparison of
    // their endings.
    for (auto* p : instance->getParameters())
        names.add (p->getName (1024));

    const auto matching = matchingNames (names, GetParam());
    // With nothing matched the loop below would not run and the test would pass unnoticed.
    ASSERT_FALSE (matching.isEmpty()) << "no parameter \"" << GetParam().name << "\"";
    // Each matching parameter gets its own 96 blocks on the same instance, so its first change
    // falls in the warm-up. A failure names the parameter and the loop goes on to the next.
    for (const auto& name : matching)
        EXPECT_TRUE (noHeapCalls (countWhileProcessing (findParameter (*instance, name)))) << name;
}

// The label completes the test's name, as in HostAutomation/Vst3Automation.NoHeapCalls/GlobalMix.
INSTANTIATE_TEST_SUITE_P (HostAutomation, Vst3Automation, ::testing::ValuesIn (automations),
                          automationLabel);

//==============================================================================
class Vst2HeapCalls : public Vst2Module
{
protected:
    void SetUp() override
    {
        Vst2Module::SetUp();
        // A fatal failure in the base SetUp does not stop this one by itself.
        if (HasFatalFailure())
            return;
        if (! canCount())
            GTEST_SKIP();

        plugin = createEffect();
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (sampleRate, blockSize);
        // The dispatcher is a function of the plug-in, so its address tells the counter which
        // module to watch.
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
        // The counter follows the thread that calls start, so the whole run, warm-up included,
        // stays in one call on the processing thread.
        runOnProcessingThread ([&]
        {
            for (int block = 0; block < warmUpBlocks + countedBlocks; ++block)
            {
                if (block == warmUpBlocks)
                    counter->start();
                // Index 0 is a real parameter; a negative index stands for no automation.
                if (automated >= 0)
                    plugin->effect->setParameter (plugin->effect, automated, automationValue (block));
                // Runs in warm-up blocks too, and after start, so what the module does in response
                // to events is counted along with the processing.
                if (beforeBlock)
                    beforeBlock (block);
                // Refills the plug-in's inputs for each block; input must have at least as many
                // channels as they do, and no more samples than each can hold.
                for (size_t c = 0; c < buffers->in.size(); ++c)
                    std::copy (input[c].begin(), input[c].end(), buffers->in[c].begin());
                buffers->process (*plugin, blockSize);
            }
            counts = counter->stop();
        });
        return counts;
    }

    // Declared first and so destroyed last, after the counter and the buffers made for it.
    std::unique_ptr<Vst2Effect> plugin;
    std::unique_ptr<HeapCallCounter> counter;
    std::unique_ptr<Vst2Buffers> buffers;
    Channels input;
};

// The same two-way check as for VST3: a host vector must leave the counts at zero, and fetching
// the plug-in's state must raise both.
TEST_F (Vst2HeapCalls, CounterSeesTheModuleAndNotTheHost)
{
    counter->start();
    auto hostOwn = std::make_unique<std::vector<int>> (1000);
    hostOwn.reset();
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
        // Type and size stay the same for every note, so they are set once; setNote fills in the
        // MIDI bytes and must run before the events are first sent.
        for (auto* event : { &on, &off })
        {
            event->type = kVstMidiType;
            event->byteSize = (int) sizeof (VstMidiEvent);
        }
        off.deltaFrames = blockSize / 2;
    }

    void setNote (int note)
    {
        // Note-on and note-off status bytes for the first MIDI channel, with velocity 100 for the
        // start. The note must lie between 0 and 127.
        on.midiData[0] = 0x90;
        on.midiData[1] = off.midiData[1] = (unsigned char) note;
        on.midiData[2] = 100;
        off.midiData[0] = 0x80;
    }

    // VstEvents with room for two events.
    int numEvents = 2;
    // The object's address is passed as a VstEvents, so the count, this field and the pointers
    // must keep that order and come before the events themselves.
    VstIntPtr reserved = 0;
    // These point into this very object, so a copy would still refer to the events of the
    // original.
    VstEvent* events[2] { reinterpret_cast<VstEvent*> (&on), reinterpret_cast<VstEvent*> (&off) };
    VstMidiEvent on {}, off {};
};

TEST_F (Vst2HeapCalls, NoneWhileTheTransportPlaysAndNotesArrive)
{
    PlayingTransport transport { sampleRate };
    // The transport is a local object, so the host's pointer to it is cleared before the test
    // ends.
    setHostTransport (&transport);
    Vst2Notes notes;

    const auto counts = countWhileProcessing (-1, [&] (int block)
    {
        // Advances ahead of the block, so the first one already plays 256 samples in.
        transport.advance (blockSize);
        notes.setNote (60 + block % 12);
        // Events go in before the process call of the block they belong to. The notes live outside
        // the lambda and are still valid while that block is processed.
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
    // The position in the list is used as the parameter index, so parameterNames has to list the
    // parameters in index order.
    for (const auto& name : matching)
        EXPECT_TRUE (noHeapCalls (countWhileProcessing (names.indexOf (name)))) << name;
}

INSTANTIATE_TEST_SUITE_P (HostAutomation, Vst2Automation, ::testing::ValuesIn (automations),
                          automationLabel);
} // namespace
