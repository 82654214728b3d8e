// Damaged and crafted session states, loaded through each format's own host
// interface, with a block processed after each: the host survives, the output
// stays finite and a refused state leaves the plug-in as it was.
#include "StateBlobDamage.h"
#include "StateEditing.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"

namespace state_blob_fuzz_test
{

using namespace host_test;

namespace
{
constexpr juce::int64 seed = 0x5eed5eed;

/** What the fuzzing needs of a loaded plug-in, whatever its format (message thread). */
struct StateTarget
{
    std::function<juce::MemoryBlock()> save;
    std::function<void (const juce::MemoryBlock&)> load;
    std::function<Channels()> processBlock;
};

/** The blob with the macro and the output level set to these plain values. */
juce::MemoryBlock withLevels (const juce::MemoryBlock& blob, double macro, double outputDb)
{
    auto xml = parseStateBlob (blob);
    if (xml == nullptr)
        return {};
    for (const auto& [id, value] : { std::pair<const char*, double> { "Amount", macro }, { "Gain", outputDb } })
        if (auto* entry = findStateEntry (*xml, "PARAMSv2", id))
            entry->setAttribute ("value", value);
    return withStateXml (blob, *xml);
}

void feedDamagedStates (StateTarget& target, bool isVst3)
{
    const auto version = expectedVersion (isVst3);
    // The damaged blobs come from one state and meet an instance in another,
    // so that a blob that loads where it must not shows.
    const auto base = withLevels (target.save(), 37.0, -6.0);
    ASSERT_FALSE (base.isEmpty());
    target.load (base);
    const auto loadedBase = target.save();
    target.load (withLevels (loadedBase, 81.0, -20.0));
    ASSERT_NE (withoutStatus (target.save()), withoutStatus (loadedBase)) << "the levels are not part of the state";

    const auto blobsPerFormat = stateBlobsPerFormat();
    int numRefused = 0, numPluginPart = 0;
    for (const auto& damaged : damageStateBlob (base, blobsPerFormat, seed))
    {
        SCOPED_TRACE (damaged.what);
        const auto before = target.save();
        target.load (damaged.blob);
        const auto after = target.save();

        switch (damaged.expect)
        {
            case DamagedBlob::Expect::refused:
                ++numRefused;
                EXPECT_EQ (withoutStatus (after), withoutStatus (before)) << "a broken state changed the plug-in";
                break;
            case DamagedBlob::Expect::pluginPartLoads:
                ++numPluginPart;
                EXPECT_EQ (withoutStatus (after), withoutStatus (loadedBase)) << "the plug-in's part of the state did not load";
                break;
            case DamagedBlob::Expect::anything:
                break;
        }

        juce::String xmlText;
        EXPECT_TRUE (readStateBlob (after, true, xmlText) && isPluginState (xmlText, version));
        EXPECT_TRUE (allFinite (target.processBlock()));

        if (::testing::Test::HasFailure())
            return; // one case is enough to see; thousands of repeats are not
    }

    // Crafted documents that would crash (deep nesting), stall (entity expansion)
    // or load in part; each is refused as a whole.
    juce::String text;
    ASSERT_TRUE (readStateBlob (base, true, text));
    const auto root = text.indexOf ("<Vandrel2");
    const auto repeated = [] (const char* t, int n) { return juce::String::repeatedString (t, n); };
    const std::pair<const char*, juce::String> crafted[] = {
        { "XML 50,000 deep", text.replace ("</PARAMSv2>", repeated ("<e>", 50000) + repeated ("</e>", 50000) + "</PARAMSv2>") },
        { "entity expansion", "<?xml version=\"1.0\"?><!DOCTYPE Vandrel2 [<!ENTITY a \"" + repeated ("x", 1000)
                                  + "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><Vandrel2 version=\"2.2\">&b;&b;&b;&b;&b;</Vandrel2>" },
        { "DOCTYPE", text.substring (0, root) + "<!DOCTYPE Vandrel2>" + text.substring (root) },
        { "root not closed", text.substring (0, text.lastIndexOf ("</Vandrel2>")) },
    };
    for (const auto& [what, document] : crafted)
    {
        SCOPED_TRACE (what);
        const auto before = target.save();
        target.load (withStateText (base, document));
        EXPECT_EQ (withoutStatus (target.save()), withoutStatus (before)) << "a crafted state changed the plug-in";
        EXPECT_TRUE (allFinite (target.processBlock()));
    }

    // The table is drawn at random: make sure it holds each kind it is meant to.
    EXPECT_GT (numRefused, blobsPerFormat / 5);
    if (isVst3)
    {
        EXPECT_GT (numPluginPart, blobsPerFormat / 20);
    }
}

const Channels& blockInput()
{
    static const auto input = makeInput (2, 2, 64, 44100.0);
    return input;
}

class Vst3StateFuzz : public Vst3Module {};
class Vst2StateFuzz : public Vst2Module {};

TEST_F (Vst3StateFuzz, SurvivesDamagedComponentStates)
{
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 64);

    StateTarget target {
        [&] { return componentState (*instance); },
        [&] (const juce::MemoryBlock& blob) { setComponentState (*instance, blob); },
        [&] { return process (*instance, blockInput(), { 64 }); }
    };
    feedDamagedStates (target, true);
    instance->releaseResources();
}

TEST_F (Vst2StateFuzz, SurvivesDamagedChunks)
{
    const auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (44100.0, 64);

    StateTarget target {
        [&] { return plugin->getChunk(); },
        [&] (const juce::MemoryBlock& blob) { plugin->setChunk (blob); },
        [&] { return plugin->process (blockInput(), { 64 }); }
    };
    feedDamagedStates (target, false);
}
} // namespace

} // namespace state_blob_fuzz_test
