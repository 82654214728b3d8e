// A saved state comes back exactly in another instance, and nothing but the
// user changes it: random states over the real effects, every value a
// parameter can take, and the transport status in hosts that give no transport.
#include "StateFixture.h"
#include "TestPlayHead.h"
#include "support/StateEntries.h"

namespace state_reload_test
{

namespace
{
// A sanitized build makes each fresh instance some twenty times dearer; it looks
// for memory and thread faults, which a tenth of the states shows as well.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
constexpr int statesPerPart = 10;
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
constexpr int statesPerPart = 10;
 #else
constexpr int statesPerPart = 100;
 #endif
#else
constexpr int statesPerPart = 100;
#endif

::testing::AssertionResult sameEntries (const juce::MemoryBlock& expected, const juce::MemoryBlock& actual)
{
    const auto a = juce::AudioProcessor::getXmlFromBinary (expected.getData(), (int) expected.getSize());
    const auto b = juce::AudioProcessor::getXmlFromBinary (actual.getData(), (int) actual.getSize());
    if (a == nullptr || b == nullptr)
        return ::testing::AssertionFailure() << "not a state";
    return state_entries::sameEntries (*a, *b);
}

/** The state with its custom values drawn at random, the chain among them. */
juce::MemoryBlock withRandomCustomState (const juce::MemoryBlock& blob, juce::Random& random)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    state_entries::randomiseCustomEntries (*xml, random);
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    return edited;
}
} // namespace

//==============================================================================
// A random custom state with a random chain, every host parameter moved at random
// (the note switches among them, so that several are lit): restored into a fresh
// instance, its state is the saved one at once, after blocks and after the host
// prepares it again, as hosts do at every locate. 500 states in five parts of
// their own, which the test shards share out (50 in a sanitized build).
struct RandomStateReload : StateFixture, ::testing::WithParamInterface<int> {};

TEST_P (RandomStateReload, ComesBackBitForBit)
{
    juce::Random random (0x5a7e + GetParam());
    Vandrel source;
    source.setRandomSeed (7 + GetParam()); // "5. RANDOM" moves too
    prepareStereo (source);

    int numFailed = 0;
    for (int i = 0; i < statesPerPart && numFailed < 5; ++i)
    {
        SCOPED_TRACE ("state " + juce::String (i));
        restoreBlob (source, withRandomCustomState (savedBlob (source), random));
        for (auto* parameter : source.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());
        runBlocks (source);
        const auto saved = savedBlob (source);

        Vandrel fresh;
        prepareStereo (fresh);
        restoreBlob (fresh, saved);
        const auto restored = sameEntries (saved, savedBlob (fresh));
        runBlocks (fresh);
        const auto running = sameEntries (saved, savedBlob (fresh));
        prepareStereo (fresh);
        runBlocks (fresh, 1);
        const auto prepared = sameEntries (saved, savedBlob (fresh));

        EXPECT_TRUE (restored);
        EXPECT_TRUE (running);
        EXPECT_TRUE (prepared);
        numFailed += (restored && running && prepared) ? 0 : 1;
    }
}

INSTANTIATE_TEST_SUITE_P (FiveHundredStates, RandomStateReload, ::testing::Range (0, 5));

//==============================================================================
// Every value a parameter holds came from a normalised value; set as a plain
// value, as a restore and a preset do, it is the very same float again.
TEST_F (StateFixture, EveryValueAParameterTakesIsSetExactly)
{
    Vandrel real;
    const auto& parameters = real.getParameterMap();
    juce::Random random (0x0ddba11);
    int numMissed = 0;

    for (const auto& [id, parameter] : parameters.entries())
    {
        std::vector<float> normalised { 0.0f, 1.0f, parameter->getDefaultValue() };
        for (int i = 0; i < 64; ++i)
            normalised.push_back (random.nextFloat());

        for (const auto n : normalised)
        {
            const auto plain = kelo::plainFromNormalised (*parameter, n);
            parameter->setValueNotifyingHost (random.nextFloat());
            parameters.setValue (id, plain);
            if (parameters.getValue (id) != plain && ++numMissed <= 5)
                ADD_FAILURE() << id << ": " << plain << " became " << parameters.getValue (id);
        }
    }
    EXPECT_EQ (numMissed, 0);
}

//==============================================================================
// "isStopped" in a host that gives no transport, one that answers nothing and a
// stopped one: the state saved before the first block is the one every later
// save holds. Once the host plays, the status follows it.
TEST_F (StateFixture, WithoutATransportTheStatusNeverChangesTheState)
{
    TestPlayHead nothing;
    nothing.present = false;
    TestPlayHead stopped;

    for (auto* playHead : { static_cast<juce::AudioPlayHead*> (nullptr), static_cast<juce::AudioPlayHead*> (&nothing),
                            static_cast<juce::AudioPlayHead*> (&stopped) })
    {
        Vandrel p { stateStubFactory };
        p.setPlayHead (playHead);
        prepareStereo (p);
        const auto first = savedBlob (p);

        for (int i = 0; i < 5; ++i)
        {
            runBlocks (p, 1);
            EXPECT_TRUE (sameEntries (first, savedBlob (p))) << "block " << i;
        }
        EXPECT_TRUE ((bool) p.getCustomState().getValue ("isStopped"));
    }

    TestPlayHead playing;
    playing.playing = true;
    processor.setPlayHead (&playing);
    prepareStereo (processor);
    runBlocks (processor, 1);
    EXPECT_FALSE ((bool) state.getValue ("isStopped"));
    processor.setPlayHead (nullptr);
}

} // namespace state_reload_test
