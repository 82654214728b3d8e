#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

/** What the host-loading tests of both formats share: the modules to load, the
    identity they must report, the rate and block-size table, the test signal
    and the reading of the state blob. */
namespace host_test
{

/** Module paths from the command line (--vst3=BUNDLE, --vst2=FILE); a test of a format whose path is missing fails. */
struct ModulePaths
{
    juce::String vst3, vst2;
};

ModulePaths& modulePaths();

/** Damaged states each fuzz case feeds its format (--state-blobs=N, default 1500;
    a build whose host runs under an emulator passes fewer). */
int& stateBlobsPerFormat();

/** How long the threaded VST3 case drives the module (--thread-seconds=N, default 4;
    the ThreadSanitizer run gives 60). */
int& threadTestSeconds();

/** Random states each format reloads into a fresh instance (--round-trip-states=N,
    default 500; a build whose host runs under qemu passes fewer). */
int& roundTripStates();

/** A temporary folder of this test process, removed at exit. */
juce::File& scratchFolder();

/** Whether the X server of the cases that type into the plug-in's window is managed by a
    window manager (--window-manager=on or off): they check that it is as said. Unset, they
    take the server as they find it. */
std::optional<bool>& windowManagerExpected();

/** Where the cases that read the plug-in's window leave a picture of it when they fail
    (--renders=DIR); unset, nowhere. */
juce::File& rendersFolder();

/** While the processor passes audio through, the output must equal the input.
    Effects will change the sound: then set this to false and only finiteness is checked. */
inline constexpr bool expectPassThrough = false;

inline const juce::String expectedName { "Vandrel 2" };
/** The 46 global parameters, then per effect three per knob (start, end, static),
    one per other entry and its switch: 183 for effects 0-13, 172 for 14-27. */
inline constexpr int expectedParameters = 46 + 183 + 172;

/** For every effect, its first knob's start value and its last other entry, as the host names them. */
const juce::StringArray& expectedEffectParameterNames();
inline const juce::String expectedVendor { "KELO Audio" };
inline const juce::String expectedStateType { "Vandrel2" };

/** "1.2" for the x86-64 VST3 module, "2.2" for every other one; the host is
    built for the same architecture as the module it loads. */
juce::String expectedVersion (bool isVst3);

struct ProcessCase
{
    double sampleRate;
    int blockSize;
};

/** 44.1 and 96 kHz, each with blocks of 1, 64, 512 and 4096 samples. */
const std::vector<ProcessCase>& processCases();

/** Host block lengths for one run: full blocks, then a shorter last one as
    hosts send at the end of a loop or a bounce. */
std::vector<int> blockLengths (int blockSize);

using Channels = std::vector<std::vector<float>>;

/** Distinct sines on the main channels and noise on the side-chain channels,
    so that any mixing of channels or buses shows in the output. */
Channels makeInput (int numMainChannels, int numSideChannels, int length, double sampleRate);

/** The main output a pass-through gives: each input channel, a mono input on both. */
Channels expectedOutput (const Channels& input, int numMainInputs, int numOutputs);

/** Every sample finite and, while expectPassThrough holds, equal to the expected output. */
::testing::AssertionResult outputIsValid (const Channels& output, const Channels& expected);

/** Every sample of every channel finite. */
::testing::AssertionResult allFinite (const Channels& output);

/** Some sample of some channel above -60 dB: the output is not silence. */
::testing::AssertionResult sounds (const Channels& output);

/** A transport playing in 4/4 from the start (120 bpm unless a test sets another),
    moved on block by block. */
struct PlayingTransport
{
    double sampleRate = 44100.0;
    juce::int64 samplePosition = 0;
    double bpm = 120.0;

    double ppqPosition() const noexcept { return (double) samplePosition / sampleRate * bpm / 60.0; }
    double lastBarStart() const noexcept { return std::floor (ppqPosition() / 4.0) * 4.0; }
    void advance (int numSamples) noexcept { samplePosition += numSamples; }
};

/** A VST3 host's play head over a playing transport (JUCE's hosting hands it to the
    module as the process context). */
struct TransportPlayHead : juce::AudioPlayHead
{
    explicit TransportPlayHead (PlayingTransport t) : transport (t) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setIsPlaying (true);
        position.setBpm (transport.bpm);
        position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        position.setTimeInSamples (transport.samplePosition);
        position.setTimeInSeconds ((double) transport.samplePosition / transport.sampleRate);
        position.setPpqPosition (transport.ppqPosition());
        position.setPpqPositionOfLastBarStart (transport.lastBarStart());
        return position;
    }

    PlayingTransport transport;
};

/** Runs the function on a thread of its own, as a host's audio thread, and waits for it.
    The module sees a thread that is not the message thread, as in a DAW. */
void runOnProcessingThread (const std::function<void()>& function);

/** The same, while this thread, the host's message thread, runs its message
    loop and calls `idle` (a VST2 host's effEditIdle), as a DAW does with a
    plug-in window open (message thread). */
void runOnProcessingThreadWhileIdling (const std::function<void()>& function, const std::function<void()>& idle = {});

/** Waits until count differs from seen (within a generous bound) and takes its value: a block that
    is to follow the message thread's next step waits for it, however loaded the machine
    (processing thread). */
void waitForNext (const std::atomic<size_t>& count, size_t& seen);

#if JUCE_LINUX
/** Whether no timer of the loaded modules runs: there is a module's JUCE timer thread,
    and every one waits for a timer to be added, with no timeout (the host's own goes
    by another name). Read from the threads' system calls in /proc (any thread). */
bool noTimerRuns();

/** The system call each module's JUCE timer thread is in, as /proc shows it, for a failure's message (any thread). */
juce::StringArray timerThreadCalls();
#endif

/** The XML text of a state blob in JUCE's binary format: "VC2!", the text
    length in 4 little-endian bytes, the text, a zero byte. A VST3 component
    state may carry the wrapper's own data after it. */
::testing::AssertionResult readStateBlob (const juce::MemoryBlock& blob, bool allowTrailingData, juce::String& xmlText);

/** Root type, version attribute and the three sections of a saved state. */
::testing::AssertionResult isPluginState (const juce::String& xmlText, const juce::String& version);

} // namespace host_test
