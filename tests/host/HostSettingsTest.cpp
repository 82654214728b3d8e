// Sample rates and block sizes no host should send, through both modules: each is
// refused where the host hands it over (effSetSampleRate and effSetBlockSize,
// setupProcessing) without a heap call; the plug-in keeps the last good setting (its
// latency tells the rate it runs at), is silent until the host gives a good one, and
// then sounds exactly as a twin that never saw the bad one. A process call of a
// negative length does nothing.
#include "HeapCallCounter.h"
#include "StateEditing.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"

// Linux: the module's own IAudioProcessor is called as well, past JUCE's hosting, as
// the other host tests that name the interfaces do only there.
#if JUCE_LINUX
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wextra-semi", "-Wzero-as-null-pointer-constant")
 #include <pluginterfaces/vst/ivstaudioprocessor.h>
 #include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
 #include "support/ProcessProbes.h"
 #include <sys/resource.h>
#endif

namespace host_settings_test
{

using namespace host_test;

namespace
{
constexpr double goodRate = 48000.0, laterRate = 44100.0;
constexpr int goodBlock = 512;
constexpr int segment = 8 * goodBlock;

struct Setting
{
    const char* name;
    double rate;
    juce::int64 block;
};

constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
constexpr auto inf = std::numeric_limits<double>::infinity();

// The plug-in runs from 8 to 768 kHz with blocks of up to 2^20 samples.
const Setting badSettings[] {
    { "NaN Hz", nan, goodBlock },           { "+inf Hz", inf, goodBlock },         { "-inf Hz", -inf, goodBlock },
    { "-44100 Hz", -44100.0, goodBlock },   { "0 Hz", 0.0, goodBlock },            { "7999 Hz", 7999.0, goodBlock },
    { "768001 Hz", 768001.0, goodBlock },   { "2e8 Hz", 2.0e8, goodBlock },        { "1e9 Hz", 1.0e9, goodBlock },
    { "blocks of 0", goodRate, 0 },         { "blocks of -512", goodRate, -512 },  { "blocks of 2^20 + 1", goodRate, (1 << 20) + 1 },
    { "blocks of 2^31 - 1", goodRate, std::numeric_limits<int>::max() },
};

// Pitch waits half its 90 ms window, so the latency tells the rate; the delay and the
// filter run on rate-bound lines and ramps. All three sound the same every run.
constexpr const char* chain = "[12, 3, 6]";
constexpr int latencyAtGoodRate = 2160;

/** Noise on every input channel, the same for every instance. */
Channels noise (int numChannels, int length, int seed)
{
    juce::Random random (seed);
    Channels in ((size_t) numChannels, std::vector<float> ((size_t) length));
    for (auto& channel : in)
        for (auto& x : channel)
            x = 0.3f * (random.nextFloat() * 2.0f - 1.0f);
    return in;
}

std::vector<int> blocksOf (int length) { return std::vector<int> ((size_t) (length / goodBlock), goodBlock); }

::testing::AssertionResult isSilent (const Channels& out)
{
    for (size_t c = 0; c < out.size(); ++c)
        for (size_t i = 0; i < out[c].size(); ++i)
            if (out[c][i] != 0.0f)
                return ::testing::AssertionFailure() << "channel " << c << ", sample " << i << " is " << out[c][i];
    return ::testing::AssertionSuccess();
}

/** Heap calls the module makes on this thread while `handOver` runs: none (where this build counts). */
::testing::AssertionResult makesNoHeapCall (const void* addressInModule, const std::function<void()>& handOver)
{
    const char* reason = nullptr;
    if (! HeapCallCounter::isSupported (reason))
    {
        handOver();
        return ::testing::AssertionSuccess();
    }

    HeapCallCounter counter (addressInModule);
    if (! counter.isWatching())
        return ::testing::AssertionFailure() << "the module cannot be watched";
    counter.start();
    handOver();
    const auto counts = counter.stop();
    if (counts.allocations == 0 && counts.frees == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << counts.allocations << " allocations and " << counts.frees << " frees";
}

/** While it lives, the process may take at most 4 GB more memory for data: a plug-in that
    sized its buffers for a bad setting fails at once instead of taking the machine's memory
    (Linux, where no sanitizer reserves its own; nothing elsewhere). */
struct DataLimit
{
    DataLimit()
    {
       #if JUCE_LINUX && VANDREL_HEAP_HOOKS
        if (getrlimit (RLIMIT_DATA, &saved) != 0)
            return;
        auto capped = saved;
        capped.rlim_cur = (rlim_t) (probes::statusBytes ("VmData") + (juce::int64 { 4 } << 30));
        if (saved.rlim_cur == RLIM_INFINITY || capped.rlim_cur < saved.rlim_cur)
            active = setrlimit (RLIMIT_DATA, &capped) == 0;
       #endif
    }

    ~DataLimit()
    {
       #if JUCE_LINUX && VANDREL_HEAP_HOOKS
        if (active)
            setrlimit (RLIMIT_DATA, &saved);
       #endif
    }

   #if JUCE_LINUX && VANDREL_HEAP_HOOKS
    rlimit saved {};
    bool active = false;
   #endif
};

class Vst3Settings : public Vst3Module
{
protected:
    /** Prepared at the good rate, with the chain. */
    std::unique_ptr<juce::AudioPluginInstance> prepared()
    {
        auto instance = createInstance();
        if (instance != nullptr)
        {
            instance->prepareToPlay (goodRate, goodBlock);
            setComponentState (*instance, withCustomValues (componentState (*instance), { { "Proc", chain } }));
        }
        return instance;
    }

   #if JUCE_LINUX
    /** Calls the module's own IAudioProcessor, bypassing JUCE's hosting; kInternalError without one. */
    static Steinberg::tresult callProcessor (juce::AudioPluginInstance& instance,
                                             const std::function<Steinberg::tresult (Steinberg::Vst::IAudioProcessor&)>& call)
    {
        struct ComponentFinder : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } finder;
        instance.getExtensions (finder);

        Steinberg::Vst::IAudioProcessor* processor = nullptr;
        if (finder.component == nullptr
            || finder.component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) != Steinberg::kResultOk)
            return Steinberg::kInternalError;

        const auto result = call (*processor);
        processor->release();
        return result;
    }

    /** setupProcessing, as a host calls it while the plug-in is inactive. */
    static Steinberg::tresult setupProcessing (juce::AudioPluginInstance& instance, double rate, Steinberg::int32 block)
    {
        return callProcessor (instance, [&] (Steinberg::Vst::IAudioProcessor& processor)
        {
            Steinberg::Vst::ProcessSetup setup { Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, block, rate };
            return processor.setupProcessing (setup);
        });
    }
   #endif
};

class Vst2Settings : public Vst2Module
{
protected:
    std::unique_ptr<Vst2Effect> prepared()
    {
        auto plugin = createEffect();
        if (plugin != nullptr)
        {
            plugin->prepare (goodRate, goodBlock);
            plugin->setChunk (withCustomValues (plugin->getChunk(), { { "Proc", chain } }));
        }
        return plugin;
    }
};
} // namespace

TEST_F (Vst3Settings, ABadRateOrBlockSizeIsRefusedAndLeavesNoTrace)
{
    const auto twin = prepared();
    ASSERT_NE (twin, nullptr);
    const auto numIn = twin->getTotalNumInputChannels();
    const auto before = process (*twin, noise (numIn, segment, 1), blocksOf (segment));
    twin->prepareToPlay (laterRate, goodBlock);
    const auto after = process (*twin, noise (numIn, segment, 2), blocksOf (segment));
    ASSERT_TRUE (allFinite (after));

    for (const auto& bad : badSettings)
    {
        SCOPED_TRACE (bad.name);
        const auto hit = prepared();
        ASSERT_NE (hit, nullptr);
        EXPECT_EQ (process (*hit, noise (numIn, segment, 1), blocksOf (segment)), before);

        // Refused where the host hands it over, then once more as a host prepares.
        hit->releaseResources();
        const DataLimit limit;
       #if JUCE_LINUX
        EXPECT_TRUE (makesNoHeapCall (addressInModule (*hit), [&]
        {
            EXPECT_EQ (setupProcessing (*hit, bad.rate, (Steinberg::int32) bad.block), Steinberg::kResultFalse);
        }));
       #endif
        hit->prepareToPlay (bad.rate, (int) bad.block);
        EXPECT_EQ (hit->getLatencySamples(), latencyAtGoodRate);
        EXPECT_TRUE (isSilent (process (*hit, noise (numIn, segment, 3), blocksOf (segment))));

        hit->prepareToPlay (laterRate, goodBlock);
        EXPECT_EQ (process (*hit, noise (numIn, segment, 2), blocksOf (segment)), after);
    }
}

TEST_F (Vst2Settings, ABadRateOrBlockSizeIsRefusedAndLeavesNoTrace)
{
    const auto twin = prepared();
    ASSERT_NE (twin, nullptr);
    const auto numIn = twin->effect->numInputs;
    const auto before = twin->process (noise (numIn, segment, 1), blocksOf (segment));
    twin->prepare (laterRate, goodBlock);
    const auto after = twin->process (noise (numIn, segment, 2), blocksOf (segment));
    ASSERT_TRUE (allFinite (after));

    auto settings = std::vector<Setting> (std::begin (badSettings), std::end (badSettings));
    // A VST2 host hands the block size over in a pointer-sized integer.
    if (sizeof (VstIntPtr) > 4)
        settings.push_back ({ "blocks of 2^32 + 512", goodRate, (juce::int64 { 1 } << 32) + goodBlock });

    for (const auto& bad : settings)
    {
        SCOPED_TRACE (bad.name);
        const auto hit = prepared();
        ASSERT_NE (hit, nullptr);
        EXPECT_EQ (hit->process (noise (numIn, segment, 1), blocksOf (segment)), before);

        hit->call (effMainsChanged, 0, 0);
        const DataLimit limit;
        EXPECT_TRUE (makesNoHeapCall (reinterpret_cast<const void*> (hit->effect->dispatcher), [&]
        {
            hit->call (effSetSampleRate, 0, 0, nullptr, (float) bad.rate);
            hit->call (effSetBlockSize, 0, (VstIntPtr) bad.block);
        }));
        hit->call (effMainsChanged, 0, 1);
        EXPECT_EQ (hit->effect->initialDelay, latencyAtGoodRate);
        EXPECT_TRUE (isSilent (hit->process (noise (numIn, segment, 3), blocksOf (segment))));

        hit->prepare (laterRate, goodBlock);
        EXPECT_EQ (hit->process (noise (numIn, segment, 2), blocksOf (segment)), after);
    }
}

#if JUCE_LINUX
TEST_F (Vst3Settings, AProcessCallOfANegativeLengthIsRefused)
{
    const auto instance = prepared();
    ASSERT_NE (instance, nullptr);
    const auto numIn = instance->getTotalNumInputChannels(), numOut = instance->getTotalNumOutputChannels();
    const auto input = noise (numIn, goodBlock, 4);

    // Main and side-chain inputs, one stereo output, filled with a mark the call must leave.
    Channels in (input), out ((size_t) numOut, std::vector<float> ((size_t) goodBlock, 0.25f));
    std::vector<float*> inPointers, outPointers;
    for (auto& c : in)  inPointers.push_back (c.data());
    for (auto& c : out) outPointers.push_back (c.data());
    Steinberg::Vst::AudioBusBuffers inputs[2] {}, outputs[1] {};
    inputs[0].numChannels = 2;
    inputs[0].channelBuffers32 = inPointers.data();
    inputs[1].numChannels = numIn - 2;
    inputs[1].channelBuffers32 = inPointers.data() + 2;
    outputs[0].numChannels = numOut;
    outputs[0].channelBuffers32 = outPointers.data();

    for (Steinberg::int32 length : { -1, -512, std::numeric_limits<Steinberg::int32>::min() })
    {
        const auto result = callProcessor (*instance, [&] (Steinberg::Vst::IAudioProcessor& processor)
        {
            Steinberg::Vst::ProcessData data;
            data.processMode = Steinberg::Vst::kRealtime;
            data.symbolicSampleSize = Steinberg::Vst::kSample32;
            data.numSamples = length;
            data.numInputs = 2;
            data.numOutputs = 1;
            data.inputs = inputs;
            data.outputs = outputs;
            return processor.process (data);
        });
        EXPECT_EQ (result, Steinberg::kInvalidArgument) << length;
        EXPECT_EQ (out, Channels ((size_t) numOut, std::vector<float> ((size_t) goodBlock, 0.25f))) << length;
    }
    EXPECT_TRUE (allFinite (process (*instance, input, { goodBlock })));
}
#endif

TEST_F (Vst2Settings, AProcessCallOfANegativeLengthIsRefused)
{
    const auto plugin = prepared();
    ASSERT_NE (plugin, nullptr);
    Vst2Buffers buffers (*plugin, goodBlock);
    for (auto& c : buffers.out)
        std::fill (c.begin(), c.end(), 0.25f);
    const auto marked = buffers.out;

    for (int length : { -1, -512, std::numeric_limits<int>::min() })
    {
        buffers.process (*plugin, length);
        EXPECT_EQ (buffers.out, marked) << length;
    }
    EXPECT_TRUE (allFinite (plugin->process (noise (plugin->effect->numInputs, goodBlock, 4), { goodBlock })));
}

} // namespace host_settings_test
