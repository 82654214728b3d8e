// A burst of NaN or inf at the input, main or side chain, never mutes the output:
// every effect alone and chains of them are back beside a twin that never saw the
// burst within 0.5 s, at every macro value and in the modes that listen to the input.
#include "StubEffect.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include "Source/main/VReverb.h"
#include <gtest/gtest.h>

namespace non_finite_input_test
{

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int recoveryBlocks = 47; // 0.5 s of finite input after the burst
constexpr int windowBlocks = 5;    // then 53 ms compared with the twin

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct Case
{
    const char* name;
    const char* chain;
    int firstKind = 0; // 0 NaN, 1 +inf, 2 -inf
    int mode = ModulationMode::Macro;
    bool safety = true;
};

/** A prepared processor of real effects fed noise block by block on the main input and
    the side chain; the input of a block can be replaced by a non-finite value. */
struct Instance
{
    Vandrel processor;
    juce::AudioBuffer<float> buffer { 4, block };
    juce::MidiBuffer midi;
    juce::Random random { 3 };

    explicit Instance (Vandrel::EffectFactory factory = createProcessor) : processor (std::move (factory))
    {
        processor.setPlayConfigDetails (2, 2, rate, block);
        processor.prepareToPlay (rate, block);
        // Every reverb draws its own diffusion at random, so two instances never sound
        // alike: the twins share one draw.
        if (auto* reverb = dynamic_cast<VReverb*> (processor.getEffect (ProcessorId::Reverb)))
            reverb->engine.setRandomSeed (5);
    }

    /** The case's chain, mode and limiter, as a user switches them. */
    void use (const Case& c)
    {
        auto& state = processor.getCustomState();
        state.setValue ("Proc", juce::JSON::parse (c.chain));
        state.setValue ("ROn", c.mode);
        state.setValue ("Safety", c.safety);
    }

    /** One block of noise, or of `bad` on all four channels; the output's sum of squares. */
    double run (bool burst = false, float bad = 0.0f)
    {
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < block; ++i)
            {
                const auto x = 0.3f * (random.nextFloat() * 2.0f - 1.0f);
                buffer.setSample (c, i, burst ? bad : x);
            }
        processor.processBlock (buffer, midi);
        double sum = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
        return sum;
    }
};

/** The two instances side by side: `count` blocks of the same noise, the first of them
    replaced by `bad` for `hit` alone when burst; the levels in dB of the two outputs. */
std::pair<double, double> runBoth (Instance& hit, Instance& twin, int count, bool burst = false, float bad = 0.0f)
{
    double a = 0.0, b = 0.0;
    for (int i = 0; i < count; ++i)
    {
        a += hit.run (burst && i == 0, bad);
        b += twin.run();
    }
    const auto db = [count] (double sum) { return 10.0 * std::log10 (sum / (2.0 * block * count) + 1.0e-20); };
    return { db (a), db (b) };
}

/** A burst at each macro value in the Macro mode (one in the other modes), on one pair of
    instances; the kinds of burst take turns, from the case's first one on, so that a table of
    cases meets every kind at every macro value without running all nine on each case. The
    burst comes right after a new macro value: its glide runs alike in both instances. */
void expectRecovery (Instance& hit, Instance& twin, const Case& c)
{
    // The chain swaps in after the old one's 0.1 s fade, and fades in while the bursts begin.
    for (auto* p : { &hit, &twin })
        p->use (c);
    runBoth (hit, twin, 12);

    const float kinds[] = { nan, inf, -inf };
    const auto macros = c.mode == ModulationMode::Macro ? std::vector<float> { 0.0001f, 0.5f, 1.0f } : std::vector<float> { 0.5f };
    for (size_t m = 0; m < macros.size(); ++m)
    {
        for (auto* p : { &hit, &twin })
            p->processor.getParameterMap().setValue ("Amount", macros[m] * 100.0f);
        const auto bad = kinds[((size_t) c.firstKind + m) % 3];
        runBoth (hit, twin, 1 + recoveryBlocks, true, bad);
        const auto [burst, clean] = runBoth (hit, twin, windowBlocks);
        EXPECT_NEAR (burst, clean, 1.0) << c.name << ", macro " << macros[m] << ", after a block of " << bad;
    }
}

/** One pair of instances for all the cases of a suite, as a user tries one chain after the
    other: a processor is slow to build under the sanitizers. An effect enters the chain
    once in a suite, so it starts fresh in both. */
template <typename Param>
struct SharedPair : ::testing::TestWithParam<Param>
{
    static void SetUpTestSuite() { pair = std::make_unique<std::pair<Instance, Instance>>(); }
    static void TearDownTestSuite() { pair.reset(); }
    static inline std::unique_ptr<std::pair<Instance, Instance>> pair;
};

class EveryEffect : public SharedPair<int> {};
class Chains : public SharedPair<Case> {};
} // namespace

TEST_P (EveryEffect, ComesBackAfterABurstOfNonFiniteInput)
{
    const auto name = getDisplayName (GetParam()).toStdString();
    const auto chain = "[" + std::to_string (GetParam()) + "]";
    expectRecovery (pair->first, pair->second, { name.c_str(), chain.c_str(), GetParam() % 3 });
}

INSTANTIATE_TEST_SUITE_P (Effects, EveryEffect, ::testing::Range (0, (int) NumProcessorIds),
                          [] (const auto& param) { return getShortCode (param.param).toStdString(); });

TEST_P (Chains, ComeBackAfterABurstOfNonFiniteInput)
{
    expectRecovery (pair->first, pair->second, GetParam());
}

INSTANTIATE_TEST_SUITE_P (SevenEffects, Chains,
                          ::testing::Values (Case { "first seven", "[0, 1, 2, 3, 4, 5, 6]", 0 },
                                             Case { "second seven, no limiter", "[7, 8, 9, 10, 11, 12, 13]", 1, ModulationMode::Macro, false },
                                             Case { "third seven, Follower", "[14, 15, 16, 17, 18, 19, 20]", 2, ModulationMode::Follower },
                                             Case { "last seven, Sidechain", "[21, 22, 23, 24, 25, 26, 27]", 0, ModulationMode::Sidechain }),
                          [] (const auto& param) { return juce::String (param.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString(); });

TEST (NonFiniteInput, ASecondPrepareStartsTheLevelStagesAfresh)
{
    // A burst far over full scale drives the limiter and the follower deep; after a new
    // prepare the output is the same, to the bit, as that of an instance that never heard it.
    const auto stubs = [] (int) { return std::make_unique<StubEffect> (juce::StringArray {}, juce::StringArray {}); };
    Instance hit (stubs), twin (stubs);
    for (auto* p : { &hit, &twin })
        p->use ({ "no effect", "[]", 0, ModulationMode::Follower });
    for (int i = 0; i < 4; ++i)
        hit.run (true, 50.0f);
    hit.processor.prepareToPlay (rate, block);
    hit.random.setSeed (9);
    twin.random.setSeed (9);
    for (int i = 0; i < 10; ++i)
    {
        hit.run();
        twin.run();
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < block; ++s)
                ASSERT_EQ (hit.buffer.getSample (c, s), twin.buffer.getSample (c, s)) << "block " << i << ", channel " << c << ", sample " << s;
        ASSERT_EQ (hit.processor.getFollowerValue(), twin.processor.getFollowerValue()) << "block " << i;
    }
}

} // namespace non_finite_input_test
