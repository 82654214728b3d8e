/*
 * Plays the host to a VST2 plug-in. The fixture opens the library, resolves its entry point and
 * wraps each effect in an object that sends opcodes through the dispatcher and audio through
 * processReplacing. Calls the other way land in hostCallback, which serves every instance from
 * file-level state: the transport pointer, one time structure and one counter. prepare() has to
 * precede process(), which sends no sample rate, block size or resume itself.
 */
#include "Vst2Plugin.h"
#include <atomic>

namespace host_test
{
namespace
{
// Borrowed, not owned: the object has to live until setHostTransport() replaces it with another or
// null.
std::atomic<const PlayingTransport*> transport { nullptr };
// The callback returns this structure's address, so it needs static storage; each answered
// audioMasterGetTime overwrites it.
VstTimeInfo timeInfo {};
std::atomic<int> ioChangedCalls { 0 };

/** The host side of the plug-in's calls: a VST 2.4 host with a transport, which answers nothing else. */
VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    // JUCE's wrapper asks this inside the entry point, before an effect exists, and returns no
    // effect if the answer is 0.
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterIOChanged)
    {
        ++ioChangedCalls;
        return 1;
    }

    // Loaded once, so the null check and the reads below use the same pointer even if a test swaps
    // it meanwhile.
    const auto* playing = transport.load();
    if (opcode != audioMasterGetTime || playing == nullptr)
        return 0;

    timeInfo.samplePos = (double) playing->samplePosition;
    timeInfo.sampleRate = playing->sampleRate;
    timeInfo.ppqPos = playing->ppqPosition();
    timeInfo.tempo = playing->bpm;
    timeInfo.barStartPos = playing->lastBarStart();
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    // The plug-in may rely only on fields whose flag is set, so a field filled above needs its
    // flag here.
    timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    return (VstIntPtr) &timeInfo;
}
} // namespace

void setHostTransport (const PlayingTransport* playing)
{
    transport = playing;
}

int takeIoChangedCalls()
{
    // Reads and resets in one atomic step, so a call arriving meanwhile is counted now or next
    // time: after three calls this returns 3, then 0.
    return ioChangedCalls.exchange (0);
}

Vst2Effect::Vst2Effect (AEffect* e) : effect (e)
{
    call (effOpen);
}

Vst2Effect::~Vst2Effect()
{
    call (effMainsChanged, 0, 0);
    call (effClose); // the plug-in frees itself here
}

VstIntPtr Vst2Effect::call (int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

juce::String Vst2Effect::callForString (int opcode, int index)
{
    // Zero-filled, so an opcode the plug-in ignores gives an empty string. The plug-in is not told
    // the size: its text and terminator have to fit.
    char text[512] = {};
    call (opcode, index, 0, text);
    return juce::String::fromUTF8 (text);
}

juce::String Vst2Effect::pinLabel (bool isInput, int index)
{
    // Hosts pass the full 128-byte structure, whose reserved tail the plug-in
    // may write into (JUCE ends the short label one byte past it).
    struct
    {
        VstPinProperties pin;
        char reserved[48];
    } properties {};
    if (call (isInput ? effGetInputProperties : effGetOutputProperties, index, 0, &properties) == 0)
        return "(none)";
    return juce::String::fromUTF8 (properties.pin.label);
}

void Vst2Effect::prepare (double sampleRate, int blockSize)
{
    // Rate and block size change only while the plug-in is suspended (value 0); value 1 resumes
    // it. This order also allows preparing again.
    call (effMainsChanged, 0, 0);
    call (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    call (effSetBlockSize, 0, blockSize);
    call (effMainsChanged, 0, 1);
}

juce::MemoryBlock Vst2Effect::getChunk()
{
    void* data = nullptr;
    // Index 0 asks for the whole bank, not one program. The reply is the size in bytes, and data
    // receives the plug-in's own pointer.
    const auto size = call (effGetChunk, 0, 0, &data);
    return data != nullptr && size > 0 ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}

void Vst2Effect::setChunk (juce::MemoryBlock chunk)
{
    call (effSetChunk, 0, (VstIntPtr) chunk.getSize(), chunk.getData());
}

juce::StringArray Vst2Effect::parameterNames()
{
    juce::StringArray names;
    for (int i = 0; i < effect->numParams; ++i)
        names.add (callForString (effGetParamName, i));
    return names;
}

int Vst2Effect::findParameter (const juce::String& name)
{
    return parameterNames().indexOf (name);
}

Channels Vst2Effect::process (const Channels& input, const std::vector<int>& blocks)
{
    // blocks must not be empty, since its largest entry is dereferenced. Blocks of 64, 512 and 100
    // give buffers of 512; the input needs 676 samples per channel, and the second block reads
    // from sample 64.
    Vst2Buffers buffers (*this, *std::max_element (blocks.begin(), blocks.end()));
    Channels output ((size_t) effect->numOutputs);
    int start = 0;
    for (const auto length : blocks)
    {
        for (size_t c = 0; c < buffers.in.size(); ++c)
            std::copy_n (input[c].begin() + start, length, buffers.in[c].begin());

        buffers.process (*this, length);

        for (size_t c = 0; c < buffers.out.size(); ++c)
            output[c].insert (output[c].end(), buffers.out[c].begin(), buffers.out[c].begin() + length);
        start += length;
    }
    return output;
}

Vst2Buffers::Vst2Buffers (const Vst2Effect& plugin, int maxBlock)
    : in ((size_t) plugin.effect->numInputs, std::vector<float> ((size_t) maxBlock)),
      out ((size_t) plugin.effect->numOutputs, std::vector<float> ((size_t) maxBlock))
{
    // These point into the channel vectors, so resizing a channel would leave them dangling.
    for (auto& c : in)  inPointers.push_back (c.data());
    for (auto& c : out) outPointers.push_back (c.data());
}

void Vst2Buffers::process (Vst2Effect& plugin, int length)
{
    plugin.effect->processReplacing (plugin.effect, inPointers.data(), outPointers.data(), length);
}

void Vst2Module::SetUp()
{
    if (modulePaths().vst2.isEmpty())
        FAIL() << "no VST2 module given (--vst2=FILE)";

    // The library outlives each fixture object, so only the first test opens it; the entry point
    // is looked up for each test.
    if (library().getNativeHandle() == nullptr)
    {
        ASSERT_TRUE (library().open (modulePaths().vst2)) << modulePaths().vst2;
    }

    entryPoint = reinterpret_cast<EntryPoint> (library().getFunction ("VSTPluginMain"));
    ASSERT_NE (entryPoint, nullptr);
}

juce::DynamicLibrary& Vst2Module::library()
{
    static juce::DynamicLibrary module;
    return module;
}

std::unique_ptr<Vst2Effect> Vst2Module::createEffect()
{
    auto* effect = entryPoint (hostCallback);
    EXPECT_NE (effect, nullptr);
    // EXPECT_NE records the failure but does not return, so null has to be caught before magic is
    // read.
    if (effect == nullptr)
        return {};
    EXPECT_EQ (effect->magic, kEffectMagic);
    return std::make_unique<Vst2Effect> (effect);
}

} // namespace host_test
