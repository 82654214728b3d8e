#pragma once

// Loads the VST2 module through its C entry point with the FST types, as a
// minimal VST2 host does: entry point, dispatcher opcodes, processReplacing,
// setParameter, chunks.
#include "HostTestSupport.h"

// JUCE declares its own `struct AEffect`; FST2VST makes the interface's effect
// struct that same type. The host answers audioMasterIOChanged, which the
// header marks deprecated only because its value is not documented.
#define FST2VST 1
#define FST_DONT_DEPRECATE_UNKNOWN 1
#include "pluginterfaces/fst/fst.h"

namespace host_test
{

/** What every plug-in of this host hears from audioMasterGetTime: no
    transport until a test plays one (processing thread). */
void setHostTransport (const PlayingTransport* transport);

/** The audioMasterIOChanged calls any plug-in of this host made since the last call (any thread). */
int takeIoChangedCalls();

/** One plug-in instance; closed when it goes out of scope. */
class Vst2Effect
{
public:
    explicit Vst2Effect (AEffect* effect);
    ~Vst2Effect();

    VstIntPtr call (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    juce::String callForString (int opcode, int index = 0);
    juce::String pinLabel (bool isInput, int index);

    void prepare (double sampleRate, int blockSize);

    /** The plug-in's state as the host stores it; copied, since the plug-in owns the memory. */
    juce::MemoryBlock getChunk();
    void setChunk (juce::MemoryBlock chunk);

    /** The index of the parameter of this name, or -1. */
    int findParameter (const juce::String& name);
    juce::StringArray parameterNames();

    /** Runs the input through in host blocks; returns the output channels. */
    Channels process (const Channels& input, const std::vector<int>& blocks);

    AEffect* const effect;
};

/** Host buffers for processing block by block, sized once. */
struct Vst2Buffers
{
    Vst2Buffers (const Vst2Effect& effect, int maxBlock);

    /** One processReplacing call on the first `length` samples (processing thread). */
    void process (Vst2Effect& plugin, int length);

    Channels in, out;
    std::vector<float*> inPointers, outPointers;
};

/** Fixture: the module, loaded once for the life of the process, like a host does. */
class Vst2Module : public ::testing::Test
{
protected:
    void SetUp() override;

    static juce::DynamicLibrary& library();
    std::unique_ptr<Vst2Effect> createEffect();

    using EntryPoint = AEffect* (*) (audioMasterCallback);
    EntryPoint entryPoint = nullptr;
};

} // namespace host_test
