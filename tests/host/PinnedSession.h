#pragma once

#include "HostTestSupport.h"
#include <optional>

/** A session saved by an earlier build's modules, kept as fixtures: the state
    blob a host stores, every parameter's normalised value after loading it into
    a fresh instance and a short render of the test signal from there. */
namespace host_test::PinnedSession
{
struct Result
{
    std::vector<std::pair<juce::String, float>> parameters; // name (VST3) or index (VST2), normalised value
    Channels render;
};

struct Pinned
{
    juce::MemoryBlock session;
    Result result;
};

/** Where the pinned fixtures live (--fixtures=DIR). */
juce::File& fixtureFolder();
/** Where the writer saves a new session (--write-pinned-session=DIR); none while checking. */
juce::File& writeFolder();

/** Saves session.FORMAT, parameters.FORMAT.txt and render.FORMAT.f32 (32-bit little-endian floats, channel after channel). */
bool write (const juce::File& folder, const juce::String& format, const juce::MemoryBlock& session, const Result& result);
/** The pinned fixtures of a format, or nothing when one is missing or unreadable. */
std::optional<Pinned> read (const juce::String& format);

/** Every sample's bits the same; the first that differs is named. */
::testing::AssertionResult sameSamples (const Channels& today, const Channels& pinned);
} // namespace host_test::PinnedSession
