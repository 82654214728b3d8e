// A burst of NaN or inf at the input, main or side chain, never mutes the output:
// every effect alone and chains of them are back beside a twin that never saw the
// burst within 0.5 s, at every macro value and in the modes that listen to the input.
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include <gtest/gtest.h>

namespace non_finite_input_test
{

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int recoveryBlocks = 47; // 0.5 s of finite input after the burst
constexpr int windowBlocks = 5;    // then 53 ms compared with the twin
constexpr int settleBlocks = 20;   // the mix glide of a new macro value is over

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

/** A prepared processor of real effects fed noise block by block on the main input and
    the side chain; the input of a block can be replaced by a non-finite value. */
struct Instance
{
    Vandrel processor;
    juce::AudioBuffer<float> buffer { 4, block };
    juce::MidiBuffer midi;
    juce::Random random { 3 };

    Instance (const juce::String& chain, int mode, bool safety)
    {
        processor.setPlayConfigDetails (2, 2, rate, block);
        processor.prepareToPlay (rate, block);
        auto& state = processor.getCustomState();
        state.setValue ("Proc", juce::JSON::parse (chain));
        state.setValue ("ROn", mode);
        state.setValue ("Safety", safety);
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

struct Case
{
    const char* name;
    const char* chain;
    int firstKind = 0; // 0 NaN, 1 +inf, 2 -inf
    int mode = ModulationMode::Macro;
    bool safety = true;
};

/** A burst at each macro value in the Macro mode (one in the other modes), on one pair of
    instances; the kinds of burst take turns, from the case's first one on, so that a table of
    cases meets every kind at every macro value without running all nine on each case. */
void expectRecovery (const Case& c)
{
    Instance hit (c.chain, c.mode, c.safety), twin (c.chain, c.mode, c.safety);
    const float kinds[] = { nan, inf, -inf };
    const auto macros = c.mode == ModulationMode::Macro ? std::vector<float> { 0.0001f, 0.5f, 1.0f } : std::vector<float> { 0.5f };
    for (size_t m = 0; m < macros.size(); ++m)
    {
        for (auto* p : { &hit, &twin })
            p->processor.getParameterMap().setValue ("Amount", macros[m] * 100.0f);
        runBoth (hit, twin, settleBlocks);
        const auto bad = kinds[((size_t) c.firstKind + m) % 3];
        runBoth (hit, twin, 1 + recoveryBlocks, true, bad);
        const auto [burst, clean] = runBoth (hit, twin, windowBlocks);
        EXPECT_NEAR (burst, clean, 1.0) << c.name << ", macro " << macros[m] << ", after a block of " << bad;
    }
}

class EveryEffect : public ::testing::TestWithParam<int> {};
class Chains : public ::testing::TestWithParam<Case> {};
} // namespace

TEST_P (EveryEffect, ComesBackAfterABurstOfNonFiniteInput)
{
    const auto name = getDisplayName (GetParam()).toStdString();
    const auto chain = "[" + std::to_string (GetParam()) + "]";
    expectRecovery ({ name.c_str(), chain.c_str(), GetParam() % 3 });
}

INSTANTIATE_TEST_SUITE_P (Effects, EveryEffect, ::testing::Range (0, (int) NumProcessorIds),
                          [] (const auto& param) { return getShortCode (param.param).toStdString(); });

TEST_P (Chains, ComeBackAfterABurstOfNonFiniteInput)
{
    expectRecovery (GetParam());
}

INSTANTIATE_TEST_SUITE_P (SevenEffects, Chains,
                          ::testing::Values (Case { "first seven", "[0, 1, 2, 3, 4, 5, 6]", 0 },
                                             Case { "second seven, no limiter", "[7, 8, 9, 10, 11, 12, 13]", 1, ModulationMode::Macro, false },
                                             Case { "third seven", "[14, 15, 16, 17, 18, 19, 20]", 2 },
                                             Case { "last seven, no limiter", "[21, 22, 23, 24, 25, 26, 27]", 0, ModulationMode::Macro, false },
                                             Case { "delays and filters, Follower", "[3, 14, 5, 18, 26, 27, 25]", 1, ModulationMode::Follower },
                                             Case { "delays and filters, Sidechain", "[3, 14, 5, 18, 26, 27, 25]", 2, ModulationMode::Sidechain }),
                          [] (const auto& param) { return juce::String (param.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString(); });

TEST (NonFiniteInput, ASecondPrepareStartsTheLevelStagesAfresh)
{
    // A burst far over full scale drives the limiter and the follower deep; after a new
    // prepare the output is the same, to the bit, as that of an instance that never heard it.
    Instance hit ("[]", ModulationMode::Follower, true), twin ("[]", ModulationMode::Follower, true);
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
