#include "kelo/dsp/Compressor.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>
#include <functional>

namespace compressor_block_path_test
{

namespace
{
kelo::Compressor prepared()
{
    kelo::Compressor comp;
    comp.prepare ({ 48000.0, 512, 2 });
    comp.setOutputGain (1.0f);
    comp.setAmount (1.0f);
    comp.resetRamps();
    return comp;
}

/** The block path over a stereo signal, written to out. */
void processBlock (kelo::Compressor& comp, const std::vector<float>& left, const std::vector<float>& right,
                   std::vector<float>& outL, std::vector<float>& outR)
{
    outL.resize (left.size());
    outR.resize (right.size());
    comp.processStereo (
        left.data(), right.data(), (int) left.size(), [] (int, int) {},
        [&] (int i, float l, float r)
        {
            outL[(size_t) i] = l;
            outR[(size_t) i] = r;
        });
}
} // namespace

// The block path works from a copy of the bands' settings; a band changed through getBand
// (mode, fade level) or a setter between blocks must be heard in the next one, exactly as if it
// had been set from the start.
TEST (CompressorBlockPath, BandChangesBetweenBlocksReachTheNextBlock)
{
    struct Change
    {
        const char* name;
        std::function<void (kelo::Compressor&)> apply;
    };
    const Change changes[] = {
        { "mode through getBand", [] (kelo::Compressor& c) { c.getBand (2).mode = 1; } },
        { "fade level through getBand", [] (kelo::Compressor& c) { c.getBand (1).fadeLevel = 0.01f; } },
        { "threshold setter", [] (kelo::Compressor& c) { c.setHighThresholdDb (0, -10.0f); } },
        { "attack setter", [] (kelo::Compressor& c) { c.setAttack (1, 0.001f); } },
    };

    const auto left = fixtures::noise (3000, 11, 0.8f), right = fixtures::noise (3000, 12, 0.002f);
    for (const auto& change : changes)
    {
        auto late = prepared(), reference = prepared();
        std::vector<float> l, r, refL, refR;
        processBlock (late, left, right, l, r);
        change.apply (late);
        processBlock (late, left, right, l, r);

        auto unchanged = prepared();
        std::vector<float> plainL, plainR;
        processBlock (unchanged, left, right, plainL, plainR);
        processBlock (unchanged, left, right, plainL, plainR);
        EXPECT_TRUE (l != plainL || r != plainR) << change.name; // the change is audible at all

        // The reference: the first block unchanged, then the change applied before the
        // per-sample path, which reads the bands directly.
        processBlock (reference, left, right, refL, refR);
        change.apply (reference);
        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (reference.processSample (0, left[i]), l[i]) << change.name << " " << i;
            ASSERT_EQ (reference.processSample (1, right[i]), r[i]) << change.name << " " << i;
        }
    }
}

} // namespace compressor_block_path_test
