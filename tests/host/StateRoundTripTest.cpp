// Sessions saved from one instance and restored into a fresh one: the second
// instance saves the very same state, entry by entry and bit for bit, however
// soon after the host's changes the first one saved it; and a session that
// nobody touches saves the same state every time.
#include "StateEditing.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"
#include "support/Eventually.h"
#include "support/StateEntries.h"

namespace state_round_trip_test
{

using namespace host_test;

namespace
{
constexpr juce::int64 seed = 0x7e57ab1e;
// The states come in parts of their own, which ctest runs side by side.
constexpr int numParts = 5;
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 64;

const Channels& blockInput()
{
    static const auto input = makeInput (2, 2, blockSize, sampleRate);
    return input;
}

/** What the tests need of a loaded plug-in, whatever its format (message thread). */
struct Session
{
    std::function<juce::MemoryBlock()> save;
    std::function<void (const juce::MemoryBlock&)> load;
    std::function<void()> processBlock;
    /** Every host parameter but "5. RANDOM" to a random normalised value, as automation
        does; the trigger would randomise the session a moment later. */
    std::function<void (juce::Random&)> moveEveryParameter;
};

using SessionFactory = std::function<std::unique_ptr<Session>()>;

::testing::AssertionResult sameEntries (const juce::MemoryBlock& expected, const juce::MemoryBlock& actual,
                                        const juce::StringArray& ignoredIds = {})
{
    const auto a = parseStateBlob (expected), b = parseStateBlob (actual);
    if (a == nullptr || b == nullptr)
        return ::testing::AssertionFailure() << "not a state";
    return state_entries::sameEntries (*a, *b, ignoredIds);
}

juce::MemoryBlock withRandomCustomState (const juce::MemoryBlock& blob, juce::Random& random)
{
    auto xml = parseStateBlob (blob);
    if (xml == nullptr)
        return {};
    state_entries::randomiseCustomEntries (*xml, random);
    return withStateXml (blob, *xml);
}

/** Drives a source instance into random states (a random custom state with a random
    chain, then every host parameter moved at random and a block processed) and
    reloads each into a fresh instance, which must save what the source saved: at
    once, and after a block too, but for the status, which the plug-in's timer
    (the VST2 module runs its own message thread) rewrites from the chain that
    runs, and a restored chain takes a moment to fade in. The source saves
    straight after the block, before its message thread has handed over what the
    moves left for it (the Sequencer length a note switch sets among them); once
    it has, by the time the fresh instance is made and checked, the source must
    still hold what it saved. */
void roundTripRandomStates (const SessionFactory& createSession, int part)
{
    juce::Random random (seed + part);
    const auto source = createSession();
    ASSERT_NE (source, nullptr);

    const auto first = roundTripStates() * part / numParts;
    const auto end = roundTripStates() * (part + 1) / numParts;
    int numFailed = 0;
    for (int i = first; i < end; ++i)
    {
        SCOPED_TRACE ("state " + juce::String (i));
        source->load (withRandomCustomState (source->save(), random));
        source->moveEveryParameter (random);
        source->processBlock();
        const auto saved = source->save();

        const auto fresh = createSession();
        ASSERT_NE (fresh, nullptr);
        fresh->load (saved);
        const auto restored = sameEntries (saved, fresh->save());
        fresh->processBlock();
        const auto running = sameEntries (saved, fresh->save(), state_entries::statusIds());

        const auto settled = sameEntries (saved, source->save(), state_entries::statusIds());

        EXPECT_TRUE (restored);
        EXPECT_TRUE (running);
        EXPECT_TRUE (settled) << "the source after its hand-over";
        if (! (restored && running && settled) && ++numFailed >= 5)
            return; // a few are enough to see
    }
}

/** The plug-in's timer hands what the blocks computed to the session's state: blocks
    with the message loop running until the key reads as given (message thread). */
bool processUntil (Session& session, const char* id, const juce::String& text)
{
    return testwait::eventually ([&] { return customValue (session.save(), id) == text; }, [&]
    {
        session.processBlock();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    });
}

/** In a host that gives no transport, nothing but the user changes the state: what
    the first save holds, before any block, every later one holds, while the
    plug-in's status timer runs between the blocks. */
void statusStaysPut (const SessionFactory& createSession)
{
    const auto session = createSession();
    ASSERT_NE (session, nullptr);
    const auto first = session->save();
    EXPECT_EQ (customValue (first, "isStopped"), "true") << "no transport is a stopped one";

    // A chain with Pitch+ in it and smoothing on: the status timer has run once the
    // state reports Pitch+ (the effect's id in the chain is 21).
    session->load (withCustomValues (first, { { "Proc", "[21, -1, -1, -1, -1, -1, -1]" }, { "isSmoothingOn", "true" } }));
    const auto loaded = session->save();
    ASSERT_TRUE (processUntil (*session, "isPitchPlusOn", "true")) << "the status timer never ran";

    const auto published = session->save();
    EXPECT_TRUE (sameEntries (loaded, published, { "isPitchPlusOn" }));

    for (int i = 0; i < 20; ++i)
    {
        session->processBlock();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
   #if JUCE_LINUX
    // The plug-in's timer rests only once it has seen the blocks stop: it ran after the last one.
    ASSERT_TRUE (testwait::eventually ([] { return noTimerRuns(); })) << timerThreadCalls().joinIntoString ("\n");
   #endif
    EXPECT_TRUE (sameEntries (published, session->save()));
}

class Vst3Sessions : public Vst3Module
{
protected:
    SessionFactory sessions()
    {
        return [this]() -> std::unique_ptr<Session>
        {
            std::shared_ptr<juce::AudioPluginInstance> instance = createInstance();
            if (instance == nullptr)
                return {};
            instance->prepareToPlay (sampleRate, blockSize);

            auto session = std::make_unique<Session>();
            session->save = [instance] { return componentState (*instance); };
            session->load = [instance] (const juce::MemoryBlock& blob) { setComponentState (*instance, blob); };
            session->processBlock = [instance] { process (*instance, blockInput(), { blockSize }); };
            session->moveEveryParameter = [instance] (juce::Random& random)
            {
                // The host hands the values over in the next process call.
                for (auto* parameter : instance->getParameters())
                    if (parameter->getName (64) != "5. RANDOM")
                        parameter->setValue (random.nextFloat());
            };
            return session;
        };
    }
};

class Vst2Sessions : public Vst2Module
{
protected:
    SessionFactory sessions()
    {
        return [this]() -> std::unique_ptr<Session>
        {
            std::shared_ptr<Vst2Effect> plugin = createEffect();
            if (plugin == nullptr)
                return {};
            plugin->prepare (sampleRate, blockSize);

            auto session = std::make_unique<Session>();
            session->save = [plugin] { return plugin->getChunk(); };
            session->load = [plugin] (const juce::MemoryBlock& blob) { plugin->setChunk (blob); };
            session->processBlock = [plugin] { plugin->process (blockInput(), { blockSize }); };
            session->moveEveryParameter = [plugin] (juce::Random& random)
            {
                const auto trigger = plugin->findParameter ("5. RANDOM");
                for (int i = 0; i < plugin->effect->numParams; ++i)
                    if (i != trigger)
                        plugin->effect->setParameter (plugin->effect, i, random.nextFloat());
            };
            return session;
        };
    }
};

class Vst3RoundTrip : public Vst3Sessions, public ::testing::WithParamInterface<int> {};
class Vst2RoundTrip : public Vst2Sessions, public ::testing::WithParamInterface<int> {};
class Vst3Status : public Vst3Sessions {};
class Vst2Status : public Vst2Sessions {};

TEST_P (Vst3RoundTrip, RandomStatesComeBackBitForBit)
{
    roundTripRandomStates (sessions(), GetParam());
}

TEST_P (Vst2RoundTrip, RandomStatesComeBackBitForBit)
{
    roundTripRandomStates (sessions(), GetParam());
}

INSTANTIATE_TEST_SUITE_P (Parts, Vst3RoundTrip, ::testing::Range (0, numParts));
INSTANTIATE_TEST_SUITE_P (Parts, Vst2RoundTrip, ::testing::Range (0, numParts));

TEST_F (Vst3Status, StaysPutWithoutATransport)
{
    statusStaysPut (sessions());
}

TEST_F (Vst2Status, StaysPutWithoutATransport)
{
    // The module's host callback answers no time request: JUCE's wrapper then has no position.
    setHostTransport (nullptr);
    statusStaysPut (sessions());
}
} // namespace

} // namespace state_round_trip_test
