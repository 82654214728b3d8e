/*
 * Holds the run's settings and the helpers that make input, drive threads and judge results for
 * the plug-in tests of both formats. The settings sit in function-local statics handed out by
 * reference: main overwrites them from the command line before the tests run, and the tests read
 * them through the same functions. Signal tests go from block lengths and generated input to the
 * checks on the output channels. State tests first unwrap a blob to its text, then check that text
 * as XML. On Linux, /proc shows whether the loaded modules' timer threads are idle.
 */
#include "HostTestSupport.h"
#include "support/Eventually.h"
#include "support/SignalFixtures.h"
#include <atomic>
#include <cstring>
#if JUCE_LINUX
 #include <sys/syscall.h>
#endif
#include <thread>

namespace host_test
{

// Built on the first call, so it is ready whichever source file asks first; the same holds for the
// accessors below.
ModulePaths& modulePaths()
{
    static ModulePaths paths;
    return paths;
}

int& stateBlobsPerFormat()
{
    // Main raises smaller requests to 100: --state-blobs=20 still runs 100.
    static int count = 1500;
    return count;
}

int& threadTestSeconds()
{
    static int seconds = 4;
    return seconds;
}

int& roundTripStates()
{
    static int count = 500;
    return count;
}

juce::File& scratchFolder()
{
    static juce::File folder;
    return folder;
}

std::optional<bool>& windowManagerExpected()
{
    // Empty means nothing was said. Once the option is given, main stores true for "on" and false
    // for any other text.
    static std::optional<bool> expected;
    return expected;
}

juce::File& rendersFolder()
{
    static juce::File folder;
    return folder;
}

juce::String expectedVersion (bool isVst3)
{
    // Pointer size decides, so a 32-bit build expects "2.2" from both formats.
    return (isVst3 && sizeof (void*) == 8) ? "1.2" : "2.2";
}

const juce::StringArray& expectedEffectParameterNames()
{
    static const juce::StringArray names {
        "Autopan Amount Start", "Autopan Sync", "Bitcrush Crush Start", "Digital Chorus Rate Start",
        "Delay Length Free Start", "Delay Ping-Pong", "Distortion Tone Start", "Distortion Type",
        "Filter 12 Cutoff Start", "Filter 12 Type", "Filter 24 Cutoff Start", "Filter 24 Type",
        "Flanger Rate Free Start", "Flanger Sync", "Noise Gain Start", "Noise Filter Type",
        "OSC Spread Start", "OSC Type", "OTT Amount Start", "OTT Mid-High Crossover",
        "Phaser Rate Free Start", "Phaser Sync", "Pitch Pitch Start", "Pitch Semitones",
        "Pump Amount Start", "Pump Rate", "Reverb Tone Start", "Reverb Size", "Spread Amount Start",
        "Tremolo Amount Start", "Tremolo Sync", "Utility Gain Start", "Retro Reverb Tone Start",
        "Comp Amount Start", "Comp Threshold", "Warp Speed Start", "Pitch+ Pitch Start", "Pitch+ Semitones",
        "Reverser Look Back Time Free Start", "Reverser Look Back Time Sync", "Loop Length Free Start", "Loop Sync",
        "Speaker Mix Start", "Analog Chorus Rate Start", "EQ Amount Start", "EQ Mid-High Crossover",
        "Mod Filter Amount Start", "Mod Filter LFO Frequency Is Synced",
    };
    return names;
}

const std::vector<ProcessCase>& processCases()
{
    // Built once and kept for the whole run, so callers may hold on to the reference. The rate is
    // the outer loop: the first four cases are at 44100 Hz, the last four at 96000 Hz.
    static const std::vector<ProcessCase> cases = [] {
        std::vector<ProcessCase> all;
        for (auto rate : { 44100.0, 96000.0 })
            for (auto block : { 1, 64, 512, 4096 })
                all.push_back ({ rate, block });
        return all;
    }();
    return cases;
}

std::vector<int> blockLengths (int blockSize)
{
    // At least 8192 samples and three full blocks, so that state carried from
    // block to block is exercised at every size.
    const auto numFull = std::max (3, (8192 + blockSize - 1) / blockSize);
    // The division above rounds up: blocks of 512 give 16, while blocks of 4096 need only 2 and
    // are raised to 3. blockSize must be above 0.
    std::vector<int> lengths ((size_t) numFull, blockSize);
    // The tail is a third of a block: 170 samples after blocks of 512. A block of 2 would give 0,
    // hence the minimum of 1; blocks of 1 can't be shortened and get no tail.
    if (blockSize > 1)
        lengths.push_back (std::max (1, blockSize / 3));
    return lengths;
}

Channels makeInput (int numMainChannels, int numSideChannels, int length, double sampleRate)
{
    Channels channels;
    // Channel 0 is at 237 Hz and channel 1 at 457 Hz; the added 17 keeps the second from being an
    // exact multiple of the first.
    for (int c = 0; c < numMainChannels; ++c)
        channels.push_back (fixtures::sine (220.0 * (c + 1) + 17.0, sampleRate, length, 0.5f));
    for (int c = 0; c < numSideChannels; ++c)
        channels.push_back (fixtures::noise (length, 100 + c, 0.25f));
    return channels;
}

Channels expectedOutput (const Channels& input, int numMainInputs, int numOutputs)
{
    Channels out;
    // The index stops at the last main input, so one input feeds both outputs and side-chain
    // channels, which follow the main ones, are not picked. numMainInputs must be at least 1.
    for (int c = 0; c < numOutputs; ++c)
        out.push_back (input[(size_t) std::min (c, numMainInputs - 1)]);
    return out;
}

::testing::AssertionResult outputIsValid (const Channels& output, const Channels& expected)
{
    // Shapes are compared first because the sample loop below indexes both sets with the same
    // numbers.
    if (output.size() != expected.size())
        return ::testing::AssertionFailure() << output.size() << " output channels, expected " << expected.size();

    for (size_t c = 0; c < output.size(); ++c)
        if (output[c].size() != expected[c].size())
            return ::testing::AssertionFailure() << "channel " << c << " has " << output[c].size() << " samples";

    if (auto finite = allFinite (output); ! finite)
        return finite;

    // The comparison is exact, with no tolerance; with expectPassThrough false the loop ends
    // before its first pass.
    for (size_t c = 0; c < output.size() && expectPassThrough; ++c)
        for (size_t i = 0; i < output[c].size(); ++i)
            if (output[c][i] != expected[c][i])
                return ::testing::AssertionFailure() << "channel " << c << " sample " << i << " is " << output[c][i]
                                                     << ", input was " << expected[c][i];
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult allFinite (const Channels& output)
{
    for (size_t c = 0; c < output.size(); ++c)
        for (size_t i = 0; i < output[c].size(); ++i)
            if (! std::isfinite (output[c][i]))
                return ::testing::AssertionFailure() << "channel " << c << " sample " << i << " is " << output[c][i];
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sounds (const Channels& output)
{
    // A NaN leaves the peak as it was, so this check does not replace allFinite.
    float peak = 0.0f;
    for (const auto& c : output)
        for (auto x : c)
            peak = std::max (peak, std::abs (x));
    if (peak > 1.0e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "peak " << peak;
}

void runOnProcessingThread (const std::function<void()>& function)
{
    // The join lets the function capture the caller's locals by reference. The calling thread
    // dispatches no messages meanwhile, so work that waits for the message thread needs the idling
    // variant below.
    std::thread thread (function);
    thread.join();
}

void runOnProcessingThreadWhileIdling (const std::function<void()>& function, const std::function<void()>& idle)
{
    std::atomic<bool> done { false };
    // The flag is set last, so the loop below keeps pumping messages until the function has
    // returned.
    std::thread thread ([&] { function(); done = true; });
    while (! done.load())
    {
        if (idle)
            idle();
        // Pumps for about 2 ms a turn, which also sets how often idle is called.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    thread.join();
}

void waitForNext (const std::atomic<size_t>& count, size_t& seen)
{
    testwait::eventually ([&] { return count.load() != seen; });
    // Takes the newest count, so several steps count as one: with seen at 3 and count at 6, the
    // call returns at once and seen becomes 6.
    seen = count.load();
}

#if JUCE_LINUX
bool noTimerRuns()
{
    // A futex call by this build's numbers, or by an x86-64 kernel's under an emulator.
    const auto isFutex = [] (long call)
    {
       #ifdef SYS_futex_time64
        if (call == SYS_futex_time64)
            return true;
       #endif
        return call == SYS_futex || call == 202;
    };

    const auto calls = timerThreadCalls();
    for (const auto& line : calls)
    {
        // The call's number, then its arguments: a futex wait's fourth is its timeout.
        const auto call = juce::StringArray::fromTokens (line, " ", "");
        // A thread caught running shows no call number or arguments, so it has too few tokens and
        // counts as not idle.
        if (call.size() < 5 || ! isFutex (call[0].getLargeIntValue()) || call[4].trim() != "0x0")
            return false;
    }
    // Without a timer thread there is nothing to judge, so the answer is false and not "idle".
    return ! calls.isEmpty();
}

juce::StringArray timerThreadCalls()
{
    juce::StringArray calls;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == "JUCE Timer")
            calls.add (task.getChildFile ("syscall").loadFileAsString().trim());
    return calls;
}
#endif

::testing::AssertionResult readStateBlob (const juce::MemoryBlock& blob, bool allowTrailingData, juce::String& xmlText)
{
    constexpr size_t headerSize = 8;
    const auto* bytes = static_cast<const char*> (blob.getData());
    const auto size = blob.getSize();

    // The smallest blob is 9 bytes: header, empty text and zero byte. The size is tested before
    // the four marker bytes are read.
    if (size < headerSize + 1 || std::memcmp (bytes, "VC2!", 4) != 0)
        return ::testing::AssertionFailure() << "no state header in " << size << " bytes";

    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto end = headerSize + length;
    // The stored length leaves out the zero byte: a text of 100 bytes puts it at offset 108, so
    // the blob must have exactly 109 bytes, or at least 109 with trailing data allowed.
    if (end + 1 > size || (! allowTrailingData && end + 1 != size))
        return ::testing::AssertionFailure() << "text length " << length << " does not fit a blob of " << size << " bytes";
    if (bytes[end] != 0)
        return ::testing::AssertionFailure() << "the text is not followed by a zero byte";

    // Set only on success; after a failure the caller's string is unchanged.
    xmlText = juce::String::fromUTF8 (bytes + headerSize, (int) length);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isPluginState (const juce::String& xmlText, const juce::String& version)
{
    const auto xml = juce::parseXML (xmlText);
    if (xml == nullptr)
        return ::testing::AssertionFailure() << "not XML: " << xmlText.substring (0, 200);
    if (! xml->hasTagName (expectedStateType))
        return ::testing::AssertionFailure() << "root is " << xml->getTagName();
    if (xml->getStringAttribute ("version") != version)
        return ::testing::AssertionFailure() << "version is \"" << xml->getStringAttribute ("version")
                                             << "\", expected \"" << version << "\"";

    // Only the presence of each section directly below the root is checked, not its contents.
    for (auto* section : { "PARAMSv2", "HPARAMSv2", "CPARAMSv2" })
        if (xml->getChildByName (section) == nullptr)
            return ::testing::AssertionFailure() << "no " << section << " section";

    return ::testing::AssertionSuccess();
}

} // namespace host_test
