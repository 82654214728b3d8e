/*
 * Measures the approximations in LevelMath and kelo::sinCycles against double-precision library
 * functions, then checks DynamicsDetector and SafetyLimiter against plainly written formulas. The
 * first part works from tables: worstError walks the floats of each Range and expectWithinBounds
 * prints the result and tests it. The second part sends levelSweep through the real classes in
 * blocks and through referenceGains sample by sample. The reference has to start from the
 * detector's state before any processing, because the envelope carries over from sample to sample.
 */
#include "kelo/dsp/FastSine.h"
#include "kelo/dsp/LevelMath.h"
#include "Source/DynamicsDetector.h"
#include "Source/SafetyLimiter.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace level_math_test
{

namespace
{
// One row of a table. If lo is negative, hi must be 0 or more, because the walk then goes from 0
// outwards on both sides.
struct Range
{
    const char* name;
    float lo, hi;              // every 389th float between them is checked, and the ends
    double bound;              // worst error allowed
    bool relative;             // error relative to the exact value, else absolute
    std::function<float (float)> approx;
    std::function<double (double)> exact;
};

/** Worst error over a range, walking float bit patterns so every binade is covered. */
double worstError (const Range& r, float& where)
{
    double worst = 0.0;
    auto check = [&] (float x)
    {
        const double e = r.exact ((double) x);
        // Where the exact value is 0, a relative error divides by 0. An approximation that also
        // gives 0 yields NaN, which the comparison below passes over, while a nonzero result
        // yields infinity and breaks the bound. tanh over [-9, 9] meets this at 0.
        const double err = std::abs ((double) r.approx (x) - e) / (r.relative ? std::abs (e) : 1.0);
        if (err > worst)
        {
            worst = err;
            where = x;
        }
    };

    // Walks |x| upwards; a range that crosses 0 is walked as its two halves.
    auto walk = [&] (float from, float to, float sign)
    {
        // The bit patterns of positive floats rise with their values, and each octave holds 2^23
        // of them. Steps of 389 therefore give about 21,500 points in every full octave, however
        // small its numbers are.
        for (std::int64_t b = LevelMath::toBits (from); b <= LevelMath::toBits (to); b += 389)
            check (sign * LevelMath::fromBits ((std::int32_t) b));
        // The steps seldom land on the end itself, so it is checked separately.
        check (sign * to);
    };
    // Bit patterns of negative floats grow with the magnitude, so a signed range cannot be walked
    // in one go: [-126, 126] becomes 0 to 126 with the sign flipped, then 0 to 126 as it is.
    if (r.lo < 0.0f)
    {
        walk (0.0f, -r.lo, -1.0f);
        walk (0.0f, r.hi, 1.0f);
    }
    else
    {
        walk (r.lo, r.hi, 1.0f);
    }
    return worst;
}

/** Prints the table of worst errors and checks each against its bound. */
void expectWithinBounds (const std::vector<Range>& table)
{
    std::printf ("  %-36s %-12s %-12s %s\n", "function, range", "worst error", "bound", "at");
    for (const auto& r : table)
    {
        float where = 0.0f;
        const double worst = worstError (r, where);
        // Printed before the check and for each row, so the whole table can be read even when a
        // bound fails.
        std::printf ("  %-36s %-12.3g %-12.3g %g\n", r.name, worst, r.bound, where);
        EXPECT_LT (worst, r.bound) << r.name;
    }
}

/** The detector per sample with the library's float log10 and pow, as it ran before
    the approximations, bounded below by the floor. */
std::vector<float> referenceGains (DynamicsDetector d, const std::vector<float>& level)
{
    std::vector<float> out;
    // The envelope runs in a local variable and d is a copy, so the caller's detector does not
    // move.
    float env = d.envelope;
    for (float x : level)
    {
        const float a = std::min (std::abs (x), DynamicsDetector::maxLevel);
        // Silence gives log10 (0) = -infinity, and a NaN or infinite sample is given that same
        // level. Both fall below the knee and leave c at 0.
        const float l = std::isfinite (x) ? 20.0f * std::log10 (a) : -INFINITY;
        const float dd = l - d.threshold;
        float c = 0.0f;
        // Above the knee the gain change is a straight line, inside it a parabola that meets the
        // line. For slope -0.5, knee 12 and half knee 6, dd = 6 gives -0.25 x 144 / 12 = -3 from
        // the parabola, the same as -0.5 x 6. With a knee of 0 the middle branch cannot be
        // reached, so nothing is divided by 0.
        if (dd > d.halfKnee)
            c = d.slope * dd;
        else if (dd > -d.halfKnee)
            c = d.slope * 0.5f * (dd + d.halfKnee) * (dd + d.halfKnee) / d.kneeWidth;
        c = std::max (c, d.envelopeFloor);
        // A negative delta means the gain has to drop further and uses the attack; otherwise the
        // release applies.
        const float delta = c - env;
        env += delta * (delta < 0.0f ? d.attackCoefficient : d.releaseCoefficient);
        // 0.05 is 1/20, from decibels to a factor: -6 dB gives 10^-0.3, about 0.501.
        out.push_back (std::pow (10.0f, (d.makeupGain + env) * 0.05f));
    }
    return out;
}

/** A level signal that visits -120 to +30 dB, silence, steps and noise. */
std::vector<float> levelSweep()
{
    std::vector<float> x;
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> u (0.0f, 1.0f);
    // Rises evenly in decibels: the first sample is at -120 dB, sample 24000 at -45 dB, and the
    // last just under +30 dB.
    for (int i = 0; i < 48000; ++i)
        x.push_back (std::pow (10.0f, (-120.0f + 150.0f * (float) i / 48000.0f) / 20.0f));
    for (int i = 0; i < 4800; ++i)
        x.push_back (0.0f);
    // Jumps between 1.5 and 0.05, about +3.5 and -26 dB, every 2400 samples, which exercises
    // attack and release in turn.
    for (int i = 0; i < 24000; ++i)
        x.push_back ((i / 2400) % 2 == 0 ? 1.5f : 0.05f);
    for (int i = 0; i < 24000; ++i)
        x.push_back (u (rng) * ((i / 6000) % 2 == 0 ? 0.3f : 3.0f));
    return x;
}
} // namespace

TEST (LevelMath, WorstErrorOverTheWholeInputRange)
{
    // The log2 bounds follow the size of the result. Near 127 half a float step is already 3.8e-6,
    // so the full ranges allow 8e-6, while results within 20 of zero are held to 1.5e-6.
    const std::vector<Range> table {
        { "exp2 relative, [-126, 126]", -126.0f, 126.0f, 1.5e-7, true, [] (float x) { return LevelMath::exp2 (x); }, [] (double x) { return std::exp2 (x); } },
        { "log2 absolute, [2^-126, 1]", 1.17549435e-38f, 1.0f, 8e-6, false, [] (float x) { return LevelMath::log2 (x); }, [] (double x) { return std::log2 (x); } },
        { "log2 absolute, [2^-20, 2^20]", 9.53674316e-07f, 1048576.0f, 1.5e-6, false, [] (float x) { return LevelMath::log2 (x); }, [] (double x) { return std::log2 (x); } },
        { "log2 absolute, [1, max]", 1.0f, 3.40282347e+38f, 8e-6, false, [] (float x) { return LevelMath::log2 (x); }, [] (double x) { return std::log2 (x); } },
        { "tanh absolute, [-max, max]", -3.40282347e+38f, 3.40282347e+38f, 1.5e-7, false, [] (float x) { return LevelMath::tanh (x); }, [] (double x) { return std::tanh (x); } },
        { "tanh relative, [-9, 9]", -9.0f, 9.0f, 3e-7, true, [] (float x) { return LevelMath::tanh (x); }, [] (double x) { return std::tanh (x); } },
    };

    expectWithinBounds (table);

    // Infinity and silence at the edges.
    EXPECT_NEAR (LevelMath::tanh (INFINITY), 1.0f, 6e-8f);
    EXPECT_NEAR (LevelMath::tanh (-INFINITY), -1.0f, 6e-8f);
    EXPECT_EQ (LevelMath::tanh (0.0f), 0.0f);
    // The result for 0 need not be -infinity. It only has to lie below -126, the log2 of the
    // smallest normal float, so that silence ranks under every normal level.
    EXPECT_LT (LevelMath::log2 (0.0f), -126.0f);
}

TEST (FastSine, WorstErrorOverThePhaseRange)
{
    // The LFOs' phases: 0..1.25 cycles (a quarter ahead), and a wider span in case a
    // caller passes an unwrapped phase.
    const auto exact = [] (double x) { return std::sin (juce::MathConstants<double>::twoPi * x); };
    const auto approx = [] (float x) { return kelo::sinCycles (x); };
    // The relative row guards small phases. At 2^-60 the sine is about 5.4e-18, so an absolute
    // bound of 2e-7 would accept even a plain 0 there.
    const std::vector<Range> table {
        { "sinCycles absolute, [0, 1.25]", 0.0f, 1.25f, 2e-7, false, approx, exact },
        { "sinCycles absolute, [-16, 16]", -16.0f, 16.0f, 2e-7, false, approx, exact },
        { "sinCycles relative, [2^-60, 2^-8]", 8.67361738e-19f, 0.00390625f, 2e-7, true, approx, exact },
    };

    expectWithinBounds (table);

    // The folds land exactly on the peaks and zeros.
    EXPECT_EQ (kelo::sinCycles (0.0f), 0.0f);
    EXPECT_NEAR (kelo::sinCycles (0.25f), 1.0f, 2e-7f);
    EXPECT_NEAR (kelo::sinCycles (-0.25f), -1.0f, 2e-7f);
    EXPECT_NEAR (kelo::sinCycles (0.5f), 0.0f, 1e-7f);
}

TEST (LevelMath, DetectorsMatchTheFormulaWithin1e6)
{
    struct Case
    {
        const char* name;
        float threshold, knee, slope, makeup, attack, release;
    };
    // A slope of -1 takes back the whole excess over the threshold, so 10 dB over means 10 dB
    // less, and -0.5 takes back half. The knee of 0 covers the hard corner.
    const Case cases[] {
        { "safety limiter", -3.0f, 0.01f, -1.0f, 2.0f, 0.0001f, 3.0f },
        { "envelope follower", -40.0f, 0.0f, -1.0f, 0.0f, 0.01f, 0.01f },
        { "wide knee 2:1", -20.0f, 12.0f, -0.5f, 6.0f, 0.005f, 0.2f },
    };
    const auto level = levelSweep();

    for (const auto& c : cases)
        for (double rate : { 44100.0, 96000.0 })
        {
            DynamicsDetector d;
            d.sampleRate = rate;
            d.threshold = c.threshold;
            d.setKnee (c.knee);
            d.slope = c.slope;
            d.makeupGain = c.makeup;
            d.setAttack (c.attack);
            d.setRelease (c.release);
            // Must come before d.process, which moves the envelope; the copy made here takes the
            // starting envelope along.
            const auto expected = referenceGains (d, level);

            std::vector<float> gains (level.size());
            for (size_t start = 0; start < level.size(); start += 512)
            {
                // The sweep has 100800 samples, so the last block is a short one of 448.
                const int n = (int) std::min<size_t> (512, level.size() - start);
                d.process (level.data() + start, gains.data() + start, n);
            }

            double worst = 0.0;
            for (size_t i = 0; i < level.size(); ++i)
                worst = std::max (worst, (double) std::abs (gains[i] - expected[i]));
            EXPECT_LT (worst, 1e-6) << c.name << " at " << rate;
        }
}

TEST (LevelMath, LimiterMatchesTheFormulaWithin1e6)
{
    SafetyLimiter limiter;
    limiter.prepare ({ 48000.0, 512, 2 });
    limiter.snapToTarget();
    // Copied after snapToTarget and before the first process call, so the reference starts with
    // the settings and envelope that the limiter will use.
    DynamicsDetector reference = limiter.detector;

    const auto level = levelSweep();
    std::vector<float> left (level), right (level.size());
    for (size_t i = 0; i < level.size(); ++i)
    {
        // The magnitude stays equal to level while the sign changes, and the right side is always
        // quieter at 0.7 of the left. The louder side must set one gain for both, so gains
        // computed from level alone fit both channels.
        left[i] *= (i % 7 < 3) ? 1.0f : -1.0f;
        right[i] = -0.7f * left[i];
    }
    const auto g = referenceGains (reference, level);

    double worst = 0.0;
    juce::AudioBuffer<float> block (2, 512);
    for (size_t start = 0; start < level.size(); start += 512)
    {
        const int n = (int) std::min<size_t> (512, level.size() - start);
        // The view points into block's memory and is n samples long, so the limiter sees the short
        // last block at its true length and works in place.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, 0, n);
        view.copyFrom (0, 0, left.data() + start, n);
        view.copyFrom (1, 0, right.data() + start, n);
        limiter.process (view);
        for (int i = 0; i < n; ++i)
        {
            const auto k = start + (size_t) i;
            // The expected output is 0.828 x tanh (gain x input), computed in double: a product of
            // 0.5 gives 0.828 x 0.4621, about 0.383.
            worst = std::max (worst, std::abs ((double) view.getSample (0, i) - 0.828 * std::tanh ((double) g[k] * left[k])));
            worst = std::max (worst, std::abs ((double) view.getSample (1, i) - 0.828 * std::tanh ((double) g[k] * right[k])));
        }
    }
    EXPECT_LT (worst, 1e-6);
}

} // namespace level_math_test
