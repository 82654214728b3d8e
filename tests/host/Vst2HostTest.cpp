// What a VST2 host sees of the module: identity, pins, audio and chunks.
#include "StateEditing.h"
#include "Vst2Plugin.h"
#include <numeric>

namespace vst2_host_test
{

using namespace host_test;

namespace
{
/** The dotted version a VST2 version code stands for: 0x20200 is "2.2". */
juce::String versionFromCode (VstIntPtr code)
{
    // Each part of the version sits in its own byte, so 0x10A03 reads as "1.10.3". A lowest byte
    // of zero is left out along with its dot.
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
    // Hosts store this number in their projects to find the plug-in again, so a changed ID leaves
    // saved sessions without it.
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

    // The host sees the global parameters first, then every effect's own.
    EXPECT_EQ (effect->numParams, expectedParameters);
    // Only the first five characters are compared, so a name cut short after them still passes.
    EXPECT_TRUE (plugin->callForString (effGetParamName, 0).startsWith ("1. MA"));
}

TEST_F (Vst2Module, PassesAudioAtEveryRateAndBlockSize)
{
    const auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    // The input and the expected output below are built for two main and two side chain channels,
    // so another pin layout has to stop the case here.
    ASSERT_EQ (plugin->effect->numInputs, 4);
    ASSERT_EQ (plugin->effect->numOutputs, 2);

    // One instance runs through all the cases, so each prepare after the first also tests a change
    // of rate or block size on a plug-in that has already played.
    for (const auto& [rate, blockSize] : processCases())
    {
        SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));
        const auto blocks = blockLengths (blockSize);
        // The input is as long as all the blocks together, so the last block ends on its last
        // sample.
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
    // The chunks are compared byte for byte, so anything that differs between instances or between
    // two saves would fail here if it were written into the state.
    EXPECT_EQ (second->getChunk(), saved);
}
} // namespace

namespace
{
TEST_F (Vst2Module, BlocksLongerThanPreparedAreProcessed)
{
    const auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 512);

    // With 512 prepared, 4097 is eight full blocks and one sample over, while 65536 is exactly 128
    // blocks.
    for (int length : { 4097, 65536 })
    {
        const auto input = makeInput (2, plugin->effect->numInputs - 2, length, 48000.0);
        const auto out = plugin->process (input, { length });
        EXPECT_TRUE (allFinite (out)) << length;
        // Output that stops early would be finite but silent at its end. Two samples are added up,
        // 4096 and 3997 for the shorter length, so a zero crossing at one of them does not fail
        // the case.
        EXPECT_GT (std::abs (out[0][(size_t) length - 1]) + std::abs (out[0][(size_t) length - 100]), 0.0f) << length;
    }
}
} // namespace

namespace
{
TEST_F (Vst2Module, NonFiniteParameterValuesAreIgnored)
{
    const auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 512);
    const auto before = plugin->getChunk();

    for (auto value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity() })
    {
        // Every parameter holds the same bad value before the block below runs, so one that let it
        // through can show in the audio as well as in the state.
        for (int i = 0; i < plugin->effect->numParams; ++i)
            plugin->effect->setParameter (plugin->effect, i, value);
        EXPECT_TRUE (allFinite (plugin->process (makeInput (2, plugin->effect->numInputs - 2, 512, 48000.0), { 512 })));
    }

    const auto after = plugin->getChunk();
    juce::String text;
    ASSERT_TRUE (readStateBlob (after, false, text));
    // This searches the whole text, so a name containing these letters would fail it too.
    // Infinities are left to the comparison with the earlier state.
    EXPECT_FALSE (text.containsIgnoreCase ("nan"));
    EXPECT_EQ (withoutStatus (after), withoutStatus (before));
}
} // namespace

} // namespace vst2_host_test
