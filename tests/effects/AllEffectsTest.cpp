// What every effect owes the chain, whatever it does: bad parameter values and
// hostile signals never make it emit NaN, inf or denormals.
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

INSTANTIATE_TEST_SUITE_P (Effects, AllEffects, ::testing::Range (0, (int) NumProcessorIds),
                          [] (const auto& param) { return getShortCode (param.param).toStdString(); });

} // namespace all_effects_test
