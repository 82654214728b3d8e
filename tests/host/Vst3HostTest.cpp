// What a VST3 host sees of the module: identity, buses, audio and state.
#include "StateEditing.h"
#include "Vst3Plugin.h"
#include <numeric>

namespace vst3_host_test
{

using namespace host_test;

namespace
{
TEST_F (Vst3Module, ReportsIdentityAndBuses)
{
    // The fixture's scan has asserted exactly one type, so index 0 exists.
    const auto& description = *types[0];
    EXPECT_EQ (description.name, expectedName);
    EXPECT_EQ (description.manufacturerName, expectedVendor);
    EXPECT_EQ (description.version, expectedVersion (true));
    EXPECT_FALSE (description.isInstrument);

    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), expectedName);

    ASSERT_EQ (instance->getBusCount (true), 2);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");

    const auto layout = instance->getBusesLayout();
    EXPECT_EQ (layout.getMainInputChannelSet(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (layout.getChannelSet (true, 1), juce::AudioChannelSet::stereo());
    EXPECT_EQ (layout.getMainOutputChannelSet(), juce::AudioChannelSet::stereo());

    // Only the main input turns mono; the sidechain and output stay stereo. The call merely asks,
    // so the instance keeps its layout.
    auto mono = layout;
    mono.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (instance->checkBusesLayoutSupported (mono));

    // The host sees the global parameters first, then every effect's own.
    const auto& parameters = instance->getParameters();
    // JUCE's VST3 wrapper adds its MIDI controller and bypass parameters after ours.
    ASSERT_GE (parameters.size(), expectedParameters);
    // The plug-in's own parameters fill indices 0 to expectedParameters - 1. Checking both ends by
    // name catches one added, dropped or moved there, while the wrapper's extra ones may follow.
    EXPECT_EQ (parameters[expectedParameters - 1]->getName (64), "Mod Filter Enable");
    EXPECT_EQ (parameters[0]->getName (64), "1. MACRO CONTROL");
    juce::StringArray names;
    for (auto* p : parameters)
        names.add (p->getName (64));
    EXPECT_TRUE (names.contains ("Autopan Enable"));
    EXPECT_TRUE (names.contains ("Mod Filter Enable"));
    for (const auto& name : expectedEffectParameterNames())
        EXPECT_TRUE (names.contains (name)) << name;
}

TEST_F (Vst3Module, PassesAudioAtEveryRateAndBlockSize)
{
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    // The host counts channels across buses: stereo main plus stereo sidechain makes 4. The input
    // built below has to supply them all, because process() reads one input channel for each.
    ASSERT_EQ (instance->getTotalNumInputChannels(), 4);
    ASSERT_EQ (instance->getTotalNumOutputChannels(), 2);

    // One instance prepared again and again, as a host does when its settings change.
    for (const auto& [rate, blockSize] : processCases())
    {
        SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));
        const auto blocks = blockLengths (blockSize);
        // The sum of the block lengths is exactly what process() consumes: blocks of 512 and 100
        // would need 612 samples.
        const auto input = makeInput (2, 2, std::accumulate (blocks.begin(), blocks.end(), 0), rate);

        instance->prepareToPlay (rate, blockSize);
        EXPECT_TRUE (outputIsValid (process (*instance, input, blocks), expectedOutput (input, 2, 2)));
        instance->releaseResources();
    }
}

TEST_F (Vst3Module, CopiesAMonoInputToBothOutputs)
{
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    auto layout = instance->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    // The layout has to be set before prepareToPlay, because JUCE changes buses only while the
    // processor is unprepared. One main channel plus two sidechain channels then makes 3.
    ASSERT_TRUE (instance->setBusesLayout (layout));
    ASSERT_EQ (instance->getTotalNumInputChannels(), 3);

    const auto blocks = blockLengths (512);
    // Channel 0 is the main input and channels 1 and 2 are the sidechain, in bus order.
    const auto input = makeInput (1, 2, std::accumulate (blocks.begin(), blocks.end(), 0), 48000.0);

    instance->prepareToPlay (48000.0, 512);
    EXPECT_TRUE (outputIsValid (process (*instance, input, blocks), expectedOutput (input, 1, 2)));
    instance->releaseResources();
}

TEST_F (Vst3Module, StateRoundTripsIntoASecondInstance)
{
    const auto first = createInstance();
    ASSERT_NE (first, nullptr);

    const auto saved = componentState (*first);
    juce::String savedXml;
    // componentState() has already unwrapped the host's XML, so this reads the plug-in's own blob.
    ASSERT_TRUE (readStateBlob (saved, true, savedXml));
    EXPECT_TRUE (isPluginState (savedXml, expectedVersion (true)));

    const auto second = createInstance();
    ASSERT_NE (second, nullptr);
    // The transfer uses the host's complete state, as a saved project would, rather than
    // setComponentState(), which replaces only the component's entry.
    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    second->setStateInformation (hostState.getData(), (int) hostState.getSize());

    juce::String restoredXml;
    ASSERT_TRUE (readStateBlob (componentState (*second), true, restoredXml));
    EXPECT_EQ (restoredXml, savedXml);
}
} // namespace

namespace
{
// Hosts should not send a block longer than the one they prepared for, but some
// do: it must sound as blocks of the prepared size would, never write past a buffer.
TEST_F (Vst3Module, BlocksLongerThanPreparedAreProcessed)
{
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    // Against 512 prepared samples, 4097 is eight full blocks plus a single sample, and 65536 is
    // exactly 128 blocks, so both an uneven and an even split are covered.
    for (int length : { 4097, 65536 })
    {
        // The first two channels are the main input; the remaining 4 - 2 = 2 feed the sidechain.
        const auto input = makeInput (2, instance->getTotalNumInputChannels() - 2, length, 48000.0);
        const auto out = process (*instance, input, { length });
        EXPECT_TRUE (allFinite (out)) << length;
        // Looks at the end of the block, which would stay silent if only the first 512 samples
        // were processed. Two magnitudes are added so that one sample at a zero crossing does not
        // fail the test.
        EXPECT_GT (std::abs (out[0][(size_t) length - 1]) + std::abs (out[0][(size_t) length - 100]), 0.0f) << length;
    }
    instance->releaseResources();
}
} // namespace

namespace
{
// A value that is not a number keeps the parameter where it was and is never saved.
TEST_F (Vst3Module, NonFiniteParameterValuesAreIgnored)
{
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    // Taken before any bad value is sent, as the reference for the comparison at the end.
    const auto before = componentState (*instance);

    for (auto value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity() })
    {
        // Covers the wrapper's own parameters too, not just the plug-in's.
        for (auto* p : instance->getParameters())
            p->setValue (value);
        // Processing after each value matters: JUCE's hosting hands parameter changes over with
        // the process call, so without a block the plug-in might not have met the value. It also
        // shows whether the value leaked into the audio.
        EXPECT_TRUE (allFinite (process (*instance, makeInput (2, instance->getTotalNumInputChannels() - 2, 512, 48000.0), { 512 })));
    }

    const auto after = componentState (*instance);
    juce::String text;
    ASSERT_TRUE (readStateBlob (after, true, text));
    EXPECT_FALSE (text.containsIgnoreCase ("nan"));
    // The closing quote ties the match to the end of an attribute value: "-inf" is caught, while a
    // word such as "info" is not.
    EXPECT_FALSE (text.containsIgnoreCase ("inf\""));
    EXPECT_EQ (withoutStatus (after), withoutStatus (before));
    instance->releaseResources();
}
} // namespace

} // namespace vst3_host_test
