/*
 * Saves a plug-in session with its parameter values and render as three files per format, loads
 * them again and compares two renders bit for bit. The two folder accessors hold process-wide
 * settings: a write folder that is set makes the tests save a session, otherwise they read from
 * the fixture folder. The writer and the reader must agree on file names and layout.
 */
#include "PinnedSession.h"
#include <cstring>

namespace host_test::PinnedSession
{

// Returned by reference so that a caller can assign the folder; until then it is an empty File.
juce::File& fixtureFolder()
{
    static juce::File folder;
    return folder;
}

juce::File& writeFolder()
{
    static juce::File folder;
    return folder;
}

// Stops at the first file that fails, leaving those already written in place.
bool write (const juce::File& folder, const juce::String& format, const juce::MemoryBlock& session, const Result& result)
{
    if (! folder.createDirectory() || ! folder.getChildFile ("session." + format).replaceWithData (session.getData(), session.getSize()))
        return false;

    juce::String table;
    // Nine significant digits bring a float back exactly, which the test's equality check on
    // values needs.
    for (const auto& [name, value] : result.parameters)
        table << name << "\t" << juce::String::formatted ("%.9g", (double) value) << "\n";

    juce::MemoryOutputStream samples;
    // Counts go ahead of the data: two channels of 8192 samples take 4 + 2 * (4 + 32768) = 65544
    // bytes.
    samples.writeInt ((int) result.render.size());
    for (const auto& channel : result.render)
    {
        samples.writeInt ((int) channel.size());
        for (auto s : channel)
            samples.writeFloat (s);
    }

    return folder.getChildFile ("parameters." + format + ".txt").replaceWithText (table, false, false, "\n")
        && folder.getChildFile ("render." + format + ".f32").replaceWithData (samples.getData(), samples.getDataSize());
}

std::optional<Pinned> read (const juce::String& format)
{
    const auto folder = fixtureFolder();
    Pinned pinned;
    if (! folder.getChildFile ("session." + format).loadFileAsData (pinned.session) || pinned.session.isEmpty())
        return std::nullopt;

    juce::StringArray lines;
    folder.getChildFile ("parameters." + format + ".txt").readLines (lines);
    // Splitting at the last tab keeps a name whole even if it holds a tab itself.
    for (const auto& line : lines)
        if (line.isNotEmpty())
            pinned.result.parameters.push_back ({ line.upToLastOccurrenceOf ("\t", false, false),
                                                  line.fromLastOccurrenceOf ("\t", false, false).getFloatValue() });

    juce::MemoryBlock bytes;
    if (! folder.getChildFile ("render." + format + ".f32").loadFileAsData (bytes))
        return std::nullopt;
    juce::MemoryInputStream in (bytes, false);
    const auto numChannels = in.readInt();
    for (int c = 0; c < numChannels && ! in.isExhausted(); ++c)
    {
        std::vector<float> channel ((size_t) juce::jmax (0, in.readInt()));
        for (auto& s : channel)
            s = in.readFloat();
        pinned.result.render.push_back (std::move (channel));
    }

    // Fewer channels than the header announced, or a negative count, means an unusable render.
    if (pinned.result.parameters.empty() || (int) pinned.result.render.size() != numChannels)
        return std::nullopt;
    return pinned;
}

::testing::AssertionResult sameSamples (const Channels& today, const Channels& pinned)
{
    if (today.size() != pinned.size())
        return ::testing::AssertionFailure() << today.size() << " channels, pinned " << pinned.size();

    for (size_t c = 0; c < today.size(); ++c)
    {
        if (today[c].size() != pinned[c].size())
            return ::testing::AssertionFailure() << "channel " << c << ": " << today[c].size() << " samples, pinned " << pinned[c].size();
        // Comparing bits tells 0.0 from -0.0 and lets identical NaNs match, unlike ==.
        for (size_t i = 0; i < today[c].size(); ++i)
            if (std::memcmp (&today[c][i], &pinned[c][i], sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "channel " << c << " sample " << i << ": " << today[c][i]
                                                     << ", pinned " << pinned[c][i];
    }
    return ::testing::AssertionSuccess();
}

} // namespace host_test::PinnedSession
