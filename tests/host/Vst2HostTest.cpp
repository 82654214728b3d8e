// Loads the VST2 module through its C entry point with the FST types, as a
// minimal VST2 host does: entry point, dispatcher opcodes, processReplacing,
// chunks.
#include "HostTestSupport.h"
#include <numeric>

// JUCE declares its own `struct AEffect`; FST2VST makes the interface's effect
// struct that same type.
#define FST2VST 1
#include "pluginterfaces/fst/fst.h"

using namespace host_test;

namespace
{
using EntryPoint = AEffect* (*) (audioMasterCallback);

/** The host side of the plug-in's calls: a VST 2.4 host that answers nothing else. */
VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

/** One plug-in instance; closed when it goes out of scope. */
class Vst2Effect
{
public:
    explicit Vst2Effect (AEffect* e) : effect (e)
    {
        call (effOpen);
    }

    ~Vst2Effect()
    {
        call (effMainsChanged, 0, 0);
        call (effClose); // the plug-in frees itself here
    }

    VstIntPtr call (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    juce::String callForString (int opcode, int index = 0)
    {
        char text[512] = {};
        call (opcode, index, 0, text);
        return juce::String::fromUTF8 (text);
    }

    juce::String pinLabel (bool isInput, int index)
    {
        VstPinProperties pin {};
        if (call (isInput ? effGetInputProperties : effGetOutputProperties, index, 0, &pin) == 0)
            return "(none)";
        return juce::String::fromUTF8 (pin.label);
    }

    void prepare (double sampleRate, int blockSize)
    {
        call (effMainsChanged, 0, 0);
        call (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
        call (effSetBlockSize, 0, blockSize);
        call (effMainsChanged, 0, 1);
    }

    /** The plug-in's state as the host stores it; copied, since the plug-in owns the memory. */
    juce::MemoryBlock getChunk()
    {
        void* data = nullptr;
        const auto size = call (effGetChunk, 0, 0, &data);
        return data != nullptr && size > 0 ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    void setChunk (juce::MemoryBlock chunk)
    {
        call (effSetChunk, 0, (VstIntPtr) chunk.getSize(), chunk.getData());
    }

    Channels process (const Channels& input, const std::vector<int>& blocks)
    {
        const auto maxBlock = *std::max_element (blocks.begin(), blocks.end());
        Channels in ((size_t) effect->numInputs, std::vector<float> ((size_t) maxBlock));
        Channels out ((size_t) effect->numOutputs, std::vector<float> ((size_t) maxBlock));
        std::vector<float*> inPointers, outPointers;
        for (auto& c : in)  inPointers.push_back (c.data());
        for (auto& c : out) outPointers.push_back (c.data());

        Channels output ((size_t) effect->numOutputs);
        int start = 0;
        for (const auto length : blocks)
        {
            for (size_t c = 0; c < in.size(); ++c)
                std::copy_n (input[c].begin() + start, length, in[c].begin());

            effect->processReplacing (effect, inPointers.data(), outPointers.data(), length);

            for (size_t c = 0; c < out.size(); ++c)
                output[c].insert (output[c].end(), out[c].begin(), out[c].begin() + length);
            start += length;
        }
        return output;
    }

    AEffect* const effect;
};

class Vst2Module : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (modulePaths().vst2.isEmpty())
            FAIL() << "no VST2 module given (--vst2=FILE)";

        if (library().getNativeHandle() == nullptr)
        {
            ASSERT_TRUE (library().open (modulePaths().vst2)) << modulePaths().vst2;
        }

        entryPoint = reinterpret_cast<EntryPoint> (library().getFunction ("VSTPluginMain"));
        ASSERT_NE (entryPoint, nullptr);
    }

    /** Like a host, the module stays loaded for the life of the process. */
    static juce::DynamicLibrary& library()
    {
        static juce::DynamicLibrary module;
        return module;
    }

    std::unique_ptr<Vst2Effect> createEffect()
    {
        auto* effect = entryPoint (hostCallback);
        EXPECT_NE (effect, nullptr);
        if (effect == nullptr)
            return {};
        EXPECT_EQ (effect->magic, kEffectMagic);
        return std::make_unique<Vst2Effect> (effect);
    }

    EntryPoint entryPoint = nullptr;
};

/** The dotted version a VST2 version code stands for: 0x20200 is "2.2". */
juce::String versionFromCode (VstIntPtr code)
{
    const auto bugfix = code & 0xff;
    return juce::String ((code >> 16) & 0xff) + "." + juce::String ((code >> 8) & 0xff)
           + (bugfix != 0 ? "." + juce::String (bugfix) : juce::String());
}

TEST_F (Vst2Module, ReportsIdentityAndPins)
{
    const auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    const auto* effect = plugin->effect;

    EXPECT_EQ (plugin->callForString (effGetEffectName), expectedName);
    EXPECT_EQ (plugin->callForString (effGetProductString), expectedName);
    EXPECT_EQ (plugin->callForString (effGetVendorString), expectedVendor);
    EXPECT_EQ (versionFromCode (plugin->call (effGetVendorVersion)), expectedVersion (false));
    EXPECT_EQ (effect->uniqueID, (VstInt32) CCONST ('V', 'n', 'd', '2'));
    if (sizeof (void*) == 4)
    {
        EXPECT_NE (library().getFunction ("main"), nullptr) << "old 32-bit hosts look for this entry point";
    }
    EXPECT_EQ (plugin->call (effGetPlugCategory), kPlugCategEffect);
    EXPECT_NE (effect->flags & effFlagsCanReplacing, 0);
    EXPECT_NE (effect->flags & effFlagsProgramChunks, 0); // else hosts never ask for the state

    // VST2 has no buses: the main input, then the side chain, one pin per channel.
    ASSERT_EQ (effect->numInputs, 4);
    ASSERT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (plugin->pinLabel (true, 0), "Input L");
    EXPECT_EQ (plugin->pinLabel (true, 1), "Input R");
    EXPECT_EQ (plugin->pinLabel (true, 2), "Sidechain L");
    EXPECT_EQ (plugin->pinLabel (true, 3), "Sidechain R");
    EXPECT_EQ (plugin->pinLabel (false, 0), "Output L");
    EXPECT_EQ (plugin->pinLabel (false, 1), "Output R");
}

TEST_F (Vst2Module, PassesAudioAtEveryRateAndBlockSize)
{
    const auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->effect->numInputs, 4);
    ASSERT_EQ (plugin->effect->numOutputs, 2);

    for (const auto& [rate, blockSize] : processCases())
    {
        SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));
        const auto blocks = blockLengths (blockSize);
        const auto input = makeInput (2, 2, std::accumulate (blocks.begin(), blocks.end(), 0), rate);

        plugin->prepare (rate, blockSize);
        EXPECT_TRUE (outputIsValid (plugin->process (input, blocks), expectedOutput (input, 2, 2)));
    }
}

TEST_F (Vst2Module, StateRoundTripsIntoASecondInstance)
{
    const auto first = createEffect();
    ASSERT_NE (first, nullptr);
    first->prepare (44100.0, 512);

    const auto saved = first->getChunk();
    juce::String savedXml;
    ASSERT_TRUE (readStateBlob (saved, false, savedXml));
    EXPECT_TRUE (isPluginState (savedXml, expectedVersion (false)));

    const auto second = createEffect();
    ASSERT_NE (second, nullptr);
    second->prepare (44100.0, 512);
    second->setChunk (saved);
    EXPECT_EQ (second->getChunk(), saved);
}
} // namespace
