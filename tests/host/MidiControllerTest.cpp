// MIDI control changes through the real VST3 module. VST3 has no control change
// events: the wrapper names a parameter per controller and channel through
// IMidiMapping, and the host sends a control change as that parameter's change
// inside the process call. Those 2,080 parameters must stay out of hosts'
// lists and automation, while a control change sent so still reaches the
// plug-in's MIDI learn: it is learned, stored, and then moves its parameter.
#include "HostTestSupport.h"

#if JUCE_LINUX

#include "BareVst3Host.h"
#include "StateEditing.h"
#include "support/Eventually.h"
#include <algorithm>
#include <optional>
#include <set>
#include <thread>

namespace midi_controller_test
{

using namespace host_test;

namespace
{
constexpr int numChannels = 16;
constexpr int controllersPerChannel = 130; // 128 controllers, aftertouch and pitch bend
constexpr int learnedController = 20;

const juce::String macroName { "1. MACRO CONTROL" };

std::unique_ptr<BareVst3Host> loadHost()
{
    if (modulePaths().vst3.isEmpty())
        return {};
    auto host = std::make_unique<BareVst3Host> (juce::File { modulePaths().vst3 });
    return host->getError().isEmpty() ? std::move (host) : nullptr;
}

/** The last value the plug-in reported for the parameter within a few blocks of
    these changes (the first block carries them); nothing when it reported none. */
std::optional<double> reportedValue (BareVst3Host& host, const std::vector<BareChange>& changes, Steinberg::Vst::ParamID id)
{
    std::optional<double> value;
    const auto collect = [&] (const BareChange& change) { if (change.id == id) value = change.value; };
    host.process (changes, false, collect);
    for (int i = 0; i < 3; ++i)
        host.process ({}, false, collect);
    return value;
}

/** The stored controller mappings' text, as the saved state holds it (JSON text). */
juce::String storedMappings (BareVst3Host& host)
{
    return customValue (host.getState(), "MidiCCs");
}
} // namespace

TEST (Vst3MidiControllers, AreHiddenFromHostsListsAndNamedThroughTheMapping)
{
    const auto host = loadHost();
    ASSERT_NE (host, nullptr) << "the VST3 module did not load (--vst3=BUNDLE)";

    using Info = Steinberg::Vst::ParameterInfo;
    std::vector<const BareParameter*> controllers, listed;
    for (const auto& p : host->getParameters())
        (p.title.startsWith ("MIDI CC ") ? controllers : listed).push_back (&p);

    ASSERT_EQ ((int) controllers.size(), numChannels * controllersPerChannel);
    for (const auto* p : controllers)
    {
        EXPECT_NE (p->flags & Info::kIsHidden, 0) << p->title;
        EXPECT_EQ (p->flags & Info::kCanAutomate, 0) << p->title;
    }

    // What a host lists: the plug-in's own parameters and the wrapper's bypass.
    EXPECT_EQ ((int) listed.size(), expectedParameters + 1);
    for (const auto* p : listed)
        EXPECT_EQ (p->flags & Info::kIsHidden, 0) << p->title;

    // Every controller of every channel maps to one of them, each to its own.
    std::set<Steinberg::Vst::ParamID> mapped;
    for (int channel = 0; channel < numChannels; ++channel)
        for (int controller = 0; controller < controllersPerChannel; ++controller)
        {
            const auto id = host->getMidiControllerParameter (channel, controller);
            ASSERT_TRUE (id.has_value()) << "channel " << channel << ", controller " << controller;
            EXPECT_TRUE (std::any_of (controllers.begin(), controllers.end(), [&] (const auto* p) { return p->id == *id; }));
            mapped.insert (*id);
        }
    EXPECT_EQ (mapped.size(), controllers.size());
}

TEST (Vst3MidiControllers, AControlChangeFromTheHostIsLearnedAndThenMovesItsParameter)
{
    const auto host = loadHost();
    ASSERT_NE (host, nullptr) << "the VST3 module did not load (--vst3=BUNDLE)";
    const auto* macro = host->findParameter (macroName);
    ASSERT_NE (macro, nullptr);
    const auto controller = host->getMidiControllerParameter (0, learnedController);
    ASSERT_TRUE (controller.has_value());

    // Learning on, as the editor's MIDI menu leaves it.
    ASSERT_TRUE (host->setState (withCustomValues (host->getState(), { { "MidiLearnOnOff", "true" }, { "MidiCCOnOff", "true" } })));
    ASSERT_TRUE (host->activate (48000.0, 512));

    // The host moves the macro, which arms it; then the controller arrives. The
    // wrapper turns the parameter's value into the controller's: 0.5 is 64, 64 / 128.
    host->process ({ { macro->id, 0.3 } }, false, {});
    const auto learning = reportedValue (*host, { { *controller, 0.5 } }, macro->id);
    ASSERT_TRUE (learning.has_value()) << "the controller did not reach MIDI learn";
    EXPECT_DOUBLE_EQ (*learning, 0.5);

    // The message thread stores the learned pair in the state.
    const auto expectedText = "\"Amount : " + juce::String (learnedController) + " ; \"";
    testwait::eventually ([&] { return storedMappings (*host) == expectedText; });
    ASSERT_EQ (storedMappings (*host), expectedText);

    // Learning off: the stored mapping moves the macro (0.25 is 32, 32 / 128).
    ASSERT_TRUE (host->setState (withCustomValues (host->getState(), { { "MidiLearnOnOff", "false" } })));
    const auto moved = reportedValue (*host, { { *controller, 0.25 } }, macro->id);
    ASSERT_TRUE (moved.has_value()) << "the learned controller did not move its parameter";
    EXPECT_DOUBLE_EQ (*moved, 0.25);

    // Another controller moves nothing.
    const auto other = host->getMidiControllerParameter (0, learnedController + 1);
    ASSERT_TRUE (other.has_value());
    EXPECT_FALSE (reportedValue (*host, { { *other, 0.75 } }, macro->id).has_value());
}

} // namespace midi_controller_test

#endif
