// What every effect owes the chain, whatever it does: bad parameter values and
// hostile signals never make it emit NaN, inf or denormals, and a state gone
// non-finite is gone after a prepare or a clearState.
#include "EffectTestKit.h"

namespace all_effects_test
{

using namespace effect_test;

namespace
{
/** Every sample finite and not denormal, a failure naming the case. */
void checkSamples (const juce::AudioBuffer<float>& b, const std::string& context)
{
    SCOPED_TRACE (context);
    expectCleanSamples (b);
}

std::string nameOf (int id) { return getDisplayName (id).toStdString(); }

class AllEffects : public ::testing::TestWithParam<int> {};
} // namespace

TEST_P (AllEffects, BadParameterValuesKeepTheOutputFinite)
{
    EffectHarness h (GetParam());
    const auto in = stereoNoise (4096, 1, 0.9f);
    constexpr auto inf = std::numeric_limits<float>::infinity();

    for (const auto* info : h.entries())
    {
        const auto& r = info->range.getRange();
        const float span = r.getLength();
        for (float v : { r.getStart(), r.getEnd(), r.getStart() - span, r.getEnd() + span,
                         std::numeric_limits<float>::quiet_NaN(), inf, -inf })
        {
            h.set (info->id, v);
            auto block = in;
            h.processInBlocks (block, 512);
            checkSamples (block, nameOf (GetParam()) + " " + info->id.toStdString() + " = " + std::to_string (v));
        }
        h.set (info->id, info->defaultValue);
    }

    // Back at the defaults after a new prepare, it still works.
    h.prepare (48000.0, 512);
    auto block = in;
    h.processInBlocks (block, 512);
    checkSamples (block, nameOf (GetParam()) + " after the bad values");
}

TEST_P (AllEffects, HostileSignalsAtEveryRateAndBlockSize)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int blockSize : { 1, 4096 })
        {
            EffectHarness h (GetParam());
            h.prepare (rate, blockSize);
            h.setAmount (0.7f);

            const int n = (int) rate / 4;
            const auto context = nameOf (GetParam()) + " at " + std::to_string ((int) rate) + " Hz, blocks of " + std::to_string (blockSize);
            const std::pair<const char*, juce::AudioBuffer<float>> signals[] = {
                { "silence", constant (n, 0.0f) },
                { "full-scale square", stereo (fixtures::square (100.0, rate, n)) },
                { "noise", stereoNoise (n, 3) },
                { "tiny values", stereo (std::vector<float> ((size_t) n, 1.0e-30f), std::vector<float> ((size_t) n, -1.0e-30f)) },
            };
            for (const auto& [name, signal] : signals)
            {
                auto block = signal;
                h.processInBlocks (block, blockSize);
                checkSamples (block, context + ", " + name);
            }
        }
}

namespace
{
constexpr int block = 512;

/** An effect and its twin, fed the same noise block by block. */
struct Twins
{
    explicit Twins (int id) : hit (id), twin (id) {}

    EffectHarness hit, twin;
    juce::Random random { 5 };

    /** The next block of the noise both are fed. */
    juce::AudioBuffer<float> next()
    {
        juce::AudioBuffer<float> b (2, block);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                b.setSample (c, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f));
        return b;
    }

    /** `count` blocks into both, through the base or raw; the levels in dB of the two outputs
        (NaN when a sample was not finite). */
    std::pair<double, double> run (int count, bool raw = false)
    {
        double a = 0.0, b = 0.0;
        for (int i = 0; i < count; ++i)
        {
            auto x = next();
            auto y = x;
            for (auto [h, buffer] : { std::pair { &hit, &x }, std::pair { &twin, &y } })
                raw ? h->processRaw (*buffer) : h->process (*buffer);
            a += sumOfSquares (x);
            b += sumOfSquares (y);
        }
        const auto db = [count] (double sum) { return 10.0 * std::log10 (sum / (2.0 * block * count) + 1.0e-20); };
        return { db (a), db (b) };
    }

    static double sumOfSquares (const juce::AudioBuffer<float>& b)
    {
        double sum = 0.0;
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                sum += (double) b.getSample (c, i) * b.getSample (c, i);
        return sum;
    }
};

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float huge = std::numeric_limits<float>::max();
} // namespace

TEST_P (AllEffects, ComesBackWhenItsOwnStateTurnsNonFinite)
{
    // NaN and inf stand for a state gone bad however it happened; the largest floats make
    // the effect's own gains and feedback overflow from finite input. The twin is cleared
    // along with the effect's own clearing in the burst's block, so that LFOs restarted
    // there stay in step: what differs afterwards is what the burst left behind.
    Twins t (GetParam());
    t.run (10);
    for (float bad : { nan, -inf, huge })
    {
        auto burst = constant (block, bad);
        auto clean = t.next();
        t.hit.process (burst);
        t.twin.process (clean);
        t.twin.effect().clearState();
        t.run (47); // 0.5 s
        const auto [hit, twin] = t.run (5);
        EXPECT_NEAR (hit, twin, 1.0) << nameOf (GetParam()) << " after a block of " << bad;
    }
}

TEST_P (AllEffects, PrepareAndClearStateLeaveNothingOfAPoisonedState)
{
    // The block of NaN goes straight into the effect's own processing, past the base's guard;
    // then both twins are prepared as the processor does it, or cleared as the guard does.
    // A second of raw output follows, long enough for any delay line to come round.
    Twins t (GetParam());
    t.run (10);
    for (bool prepare : { true, false })
    {
        auto burst = constant (block, nan);
        auto clean = t.next();
        t.hit.processRaw (burst);
        t.twin.processRaw (clean);
        for (auto* h : { &t.hit, &t.twin })
            prepare ? h->prepareAsProcessor (48000.0, block) : h->effect().clearState();
        const auto [hit, twin] = t.run (94, true);
        EXPECT_NEAR (hit, twin, 1.0) << nameOf (GetParam()) << (prepare ? " after prepare" : " after clearState");
    }
}

INSTANTIATE_TEST_SUITE_P (Effects, AllEffects, ::testing::Range (0, (int) NumProcessorIds),
                          [] (const auto& param) { return getShortCode (param.param).toStdString(); });

} // namespace all_effects_test
