// The detector's and the safety limiter's shortcuts change nothing: each runs beside the
// full computation it stands in for (written out here as the block path did it) on the
// same blocks, and every gain, output sample and envelope must match bit for bit. The
// blocks are made to hit the edges: levels just below and at the start of the curve,
// tanh's branch point, an envelope that the release can no longer move, NaN and inf,
// and the limiter switched on and off mid-run.
#include "Source/SafetyLimiter.h"
#include "kelo/dsp/LevelMath.h"
#include <gtest/gtest.h>
#include <cstring>

namespace limiter_shortcut_test
{

namespace
{
// Comparing bit patterns tells +0 from -0 and lets a NaN equal an identical NaN; a float == does
// neither.
juce::uint32 bitsOf (float x)
{
    juce::uint32 b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

/** The detector's full computation, every step on every sample. */
void fullDetector (DynamicsDetector& d, const float* input, float* gains, int n)
{
    if (n <= 0)
        return;
    // Each sample's envelope is computed from the one before, so a NaN left here would spread
    // through the whole block and into the next ones.
    if (! std::isfinite (d.envelope))
        d.envelope = 0.0f;
    d.envelope = juce::jmax (d.envelope, d.envelopeFloor);

    constexpr float dbPerOctave = 6.02059991f;
    // The factor makes the knee's parabola meet the straight line at its upper end. For the 6 dB
    // knee with slope -0.75 it is -0.0625: 3 dB over the threshold the parabola gives -0.0625 * 36
    // = -2.25 dB, the same as -0.75 * 3. A knee of width 0 takes 0 here instead of dividing by
    // zero.
    const float kneeScale = d.kneeWidth > 0.0f ? d.slope * 0.5f / d.kneeWidth : 0.0f;
    std::int32_t anyChange = 0;
    for (int i = 0; i < n; ++i)
    {
        const float a = std::abs (input[i]);
        // The outer comparison is false for NaN and for inf, so both count as silence rather than
        // as a loud level; finite levels are capped at maxLevel.
        const float x = LevelMath::select (a <= std::numeric_limits<float>::max(), LevelMath::select (a < DynamicsDetector::maxLevel, a, DynamicsDetector::maxLevel), 0.0f);
        const float over = dbPerOctave * LevelMath::log2 (x) - d.threshold;
        const float knee = LevelMath::select (over > -d.halfKnee, kneeScale * (over + d.halfKnee) * (over + d.halfKnee), 0.0f);
        const float change = LevelMath::select (over > d.halfKnee, d.slope * over, knee);
        // The floor bounds how far the gain may drop. With the safety limiter's settings a level
        // of +6 dB is 9 dB over the threshold and asks for -9 dB, but gets -3 dB.
        const float bounded = LevelMath::select (change < d.envelopeFloor, d.envelopeFloor, change);
        gains[i] = bounded;
        // Masking off the sign bit makes -0 count as no change, so the result is 0 exactly when
        // the curve leaves every sample of the block alone.
        anyChange |= LevelMath::toBits (bounded) & 0x7fffffff;
    }

    // With no change asked for and a settled envelope, each gain is the make-up gain alone: 2 dB
    // gives 10^0.1, about 1.259. The envelope stays as it is.
    if (anyChange == 0 && d.envelope == 0.0f)
    {
        for (int i = 0; i < n; ++i)
            gains[i] = std::pow (10.0f, d.makeupGain * 0.05f);
        return;
    }

    float env = d.envelope;
    // With every target at zero and a negative envelope, the step towards the target is always a
    // release, so the choice of coefficient in the general loop can be left out.
    if (anyChange == 0 && env < 0.0f)
        for (int i = 0; i < n; ++i)
        {
            env -= env * d.releaseCoefficient;
            gains[i] = env;
        }
    else
        for (int i = 0; i < n; ++i)
        {
            // Gains are still in dB here: a negative delta means more reduction and takes the
            // attack coefficient, anything else takes the release.
            const float delta = gains[i] - env;
            env += delta * (delta < 0.0f ? d.attackCoefficient : d.releaseCoefficient);
            gains[i] = env;
        }
    d.envelope = env;

    // Only now do the dB become factors: 2 to the power of dB / 20 * log2 (10) is 10^(dB / 20). A
    // make-up of 2 dB with the envelope at -3 dB gives -1 dB, a factor of about 0.891.
    for (int i = 0; i < n; ++i)
        gains[i] = LevelMath::exp2 ((d.makeupGain + gains[i]) * 0.05f * 3.32192809f);
}

/** tanh as it was written before its series became a function of its own. */
float fullTanh (float x)
{
    // The work is done on the magnitude and the sign is copied back at the end, which keeps the
    // function odd and preserves -0. Capping at 9, where tanh is flat to float precision, bounds
    // the exponent passed to exp2.
    const float a0 = std::abs (x);
    const float a = LevelMath::select (a0 > 9.0f, 9.0f, a0);
    const float a2 = a * a;
    const float small = a * (1.0f + a2 * (-1.0f / 3.0f + a2 * (2.0f / 15.0f + a2 * (-17.0f / 315.0f
                              + a2 * (62.0f / 2835.0f + a2 * (-1382.0f / 155925.0f + a2 * (21844.0f / 6081075.0f
                              + a2 * (-929569.0f / 638512875.0f + a2 * (6404582.0f / 10854718875.0f)))))))));
    // This is tanh as 1 - 2 / (e^2a + 1). Near zero the subtraction cancels most of the digits, so
    // the power series above serves below 0.5; exactly 0.5 takes this branch.
    const float large = 1.0f - 2.0f / (LevelMath::exp2 (2.88539008177793f * a) + 1.0f);
    return std::copysign (LevelMath::select (a < 0.5f, small, large), x);
}

/** The safety limiter's full computation: detector, ramp and soft clip on every sample. */
struct FullLimiter
{
    // Copies the detector, ramp and target, so it must be built after the model is prepared; from
    // then on the two hold separate state.
    explicit FullLimiter (const SafetyLimiter& model) : detector (model.detector), onOffRamp (model.onOffRamp), onTarget (model.onTarget) {}

    void process (float* left, float* right, int n)
    {
        std::vector<float> level ((size_t) n), g ((size_t) n);
        // Both channels share one level, the louder of the two, and so get the same gain.
        for (int i = 0; i < n; ++i)
            level[(size_t) i] = juce::jmax (std::abs (left[i]), std::abs (right[i]));
        fullDetector (detector, level.data(), g.data(), n);

        onOffRamp.setTargetValue (onTarget);
        for (int i = 0; i < n; ++i)
        {
            const float r = onOffRamp.isSmoothing() ? onOffRamp.getNextValue() : onOffRamp.getTargetValue();
            // Non-finite samples are zeroed before the mix, not only before the clip: even with
            // the dry part's weight at 0, 0 * NaN is still NaN.
            const float l = LevelMath::select (std::abs (left[i]) <= std::numeric_limits<float>::max(), left[i], 0.0f);
            const float rr = LevelMath::select (std::abs (right[i]) <= std::numeric_limits<float>::max(), right[i], 0.0f);
            // A crossfade by the ramp: at r = 1 the output is the soft clip alone, at most 0.828
            // in magnitude, and at r = 0 it is the cleaned input.
            left[i] = r * 0.828f * fullTanh (g[(size_t) i] * l) + (1.0f - r) * l;
            right[i] = r * 0.828f * fullTanh (g[(size_t) i] * rr) + (1.0f - r) * rr;
        }
    }

    DynamicsDetector detector;
    juce::SmoothedValue<float> onOffRamp;
    float onTarget;
};

/** Levels for one block: mostly of one kind, so that whole blocks take each shortcut. */
float levelOf (juce::Random& random, int kind, float curveStart)
{
    switch (kind)
    {
        case 0:  return 0.0f;
        case 1:  return curveStart * random.nextFloat() * 0.5f;
        case 2:  return curveStart * (1.0f - 1.0e-6f * random.nextFloat());        // just below the curve
        case 3:  return curveStart * (1.0f + 0.01f * random.nextFloat());          // into the knee
        // With the make-up gain of about 1.259 this range becomes 0.478 to 0.504, which straddles
        // the point where tanh changes from series to exponential.
        case 4:  return 0.38f + 0.02f * random.nextFloat();                        // g x about 0.5 at the make-up gain
        case 5:  return 3.0f * random.nextFloat();
        case 6:  return random.nextInt (40) == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                 : (random.nextInt (40) == 0 ? std::numeric_limits<float>::infinity() : random.nextFloat());
        default: return curveStart * 0.99977f * (1.0f - 1.0e-6f * random.nextFloat());  // 0.002 dB below the curve
    }
}

struct Settings
{
    const char* name;
    float threshold, knee, slope, makeup, attack, release, floor;
};

// The sets differ in which branches they reach: a very narrow knee with a floor that binds, no
// knee at all, and a wide knee. A floor of minus infinity never limits the reduction.
const Settings detectors[] = {
    { "safety limiter", -3.0f, 0.01f, -1.0f, 2.0f, 0.0001f, 3.0f, -3.0f },
    { "follower", -40.0f, 0.0f, -1.0f, 0.0f, 0.01f, 0.01f, -std::numeric_limits<float>::infinity() },
    { "soft-knee compressor", -20.0f, 6.0f, -0.75f, 3.0f, 0.005f, 0.2f, -std::numeric_limits<float>::infinity() },
};

void setUp (DynamicsDetector& d, const Settings& s, double rate)
{
    d.sampleRate = rate;
    d.threshold = s.threshold;
    d.setKnee (s.knee);
    d.slope = s.slope;
    d.makeupGain = s.makeup;
    d.setAttack (s.attack);
    d.setRelease (s.release);
    d.envelopeFloor = s.floor;
    d.envelope = 0.0f;
}

/** Runs the body once with denormals flushed, as inside the block path, and once without. */
template <typename Body>
void withAndWithoutFlushing (Body&& body)
{
    {
        // The inner scope puts the floating-point mode back before the second run, so a shortcut
        // has to match with tiny results flushed to zero and with them kept.
        const juce::ScopedNoDenormals flushed;
        body ("denormals flushed");
    }
    body ("denormals kept");
}
} // namespace

TEST (LimiterShortcuts, TheDetectorGivesTheFullComputationsGainsAndEnvelope)
{
    withAndWithoutFlushing ([] (const char* mode)
    {
        for (const auto& s : detectors)
        {
            juce::Random random (42);
            DynamicsDetector quick, full;
            setUp (quick, s, 48000.0);
            setUp (full, s, 48000.0);
            // The level at which the knee begins, turned from dB into a linear value. The
            // compressor's curve starts at -20 - 3 = -23 dB, a level of about 0.071.
            const float curveStart = std::exp2 ((s.threshold - s.knee * 0.5f) / 6.02059991f);

            for (int block = 0; block < 1500; ++block)
            {
                // Now and then an envelope the release can hardly move, or not at all.
                if (random.nextInt (10) == 0)
                    quick.envelope = full.envelope = -std::numeric_limits<float>::min() * (1.0f + (float) random.nextInt (4));

                const int n = 1 + random.nextInt (300);
                // One kind for the whole block lets a shortcut apply to all of it. In about a
                // third of the blocks roughly one sample in eight draws its own kind, which puts
                // exceptions inside otherwise uniform blocks.
                const int kind = random.nextInt (8);
                const bool mixed = random.nextInt (3) == 0;
                std::vector<float> level ((size_t) n), quickGains ((size_t) n), fullGains ((size_t) n);
                float peak = 0.0f;
                for (auto& x : level)
                {
                    x = levelOf (random, mixed && random.nextInt (8) == 0 ? random.nextInt (8) : kind, curveStart);
                    // Once a NaN is met the peak stays NaN, so the detector is told of it whatever
                    // samples follow.
                    peak = std::isnan (x) || std::isnan (peak) ? std::numeric_limits<float>::quiet_NaN() : juce::jmax (peak, x);
                }

                const bool wantGains = random.nextInt (4) != 0;
                const bool same = quick.process (level.data(), quickGains.data(), n, peak, wantGains);
                fullDetector (full, level.data(), fullGains.data(), n);

                ASSERT_EQ (bitsOf (quick.envelope), bitsOf (full.envelope)) << s.name << ", " << mode << ", block " << block;
                // Gains that were not asked for are compared only when process returns true, since
                // true promises that they are filled in and all equal; the loop after this one
                // checks that equality. The envelope must match in either case, as the next block
                // starts from it.
                if (wantGains || same)
                {
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (bitsOf (quickGains[(size_t) i]), bitsOf (fullGains[(size_t) i])) << s.name << ", " << mode << ", block " << block << ", sample " << i;
                }
                if (same)
                {
                    for (int i = 1; i < n; ++i)
                        ASSERT_EQ (bitsOf (quickGains[(size_t) i]), bitsOf (quickGains[0])) << s.name << ", " << mode;
                }
            }
        }
    });
}

TEST (LimiterShortcuts, TheLimiterGivesTheFullComputationsOutputOnAndOffAndBetween)
{
    withAndWithoutFlushing ([] (const char* mode)
    {
        for (double rate : { 44100.0, 48000.0 })
        {
            juce::Random random (7);
            SafetyLimiter quick;
            quick.prepare ({ rate, 600, 2 });
            FullLimiter full (quick);
            const float curveStart = std::exp2 ((-3.0f - 0.005f) / 6.02059991f);

            for (int block = 0; block < 2000; ++block)
            {
                // The target flips about once in 40 blocks, and both sides get the same value, so
                // blocks fall before, during and after the ramp.
                if (random.nextInt (40) == 0)
                    quick.onTarget = full.onTarget = quick.onTarget == 1.0f ? 0.0f : 1.0f;
                // A release step taken from so small an envelope can underflow, which is where the
                // two denormal modes part.
                if (random.nextInt (10) == 0)
                    quick.detector.envelope = full.detector.envelope = -std::numeric_limits<float>::min() * 1.5f;

                const int n = 1 + random.nextInt (600);
                const int kind = random.nextInt (8);
                const bool mixed = random.nextInt (3) == 0;
                juce::AudioBuffer<float> buffer (2, n);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                    {
                        const auto x = levelOf (random, mixed && random.nextInt (8) == 0 ? random.nextInt (8) : kind, curveStart);
                        // Both signs, and zeros of both signs.
                        buffer.setSample (c, i, random.nextBool() ? -x : x);
                    }
                // The limiter works in place, so the reference needs its own copy of the input,
                // taken before the call.
                auto expected = buffer;

                quick.process (buffer);
                full.process (expected.getWritePointer (0), expected.getWritePointer (1), n);

                ASSERT_EQ (bitsOf (quick.detector.envelope), bitsOf (full.detector.envelope)) << mode << ", block " << block;
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (bitsOf (buffer.getSample (c, i)), bitsOf (expected.getSample (c, i)))
                            << mode << ", " << rate << " Hz, block " << block << ", channel " << c << ", sample " << i << ", on " << quick.onTarget;
            }
        }
    });
}

TEST (LimiterShortcuts, TanhBelowHalfIsTanhThere)
{
    // Every 241st float from 0 to 0.5, and every one of the last 2^20 below it, both signs.
    const auto half = bitsOf (0.5f);
    // Returns a bool because ASSERT macros only compile in functions returning void; the loops
    // below assert on the result.
    auto check = [] (juce::uint32 bits)
    {
        float x;
        std::memcpy (&x, &bits, sizeof x);
        for (float v : { x, -x })
            if (bitsOf (LevelMath::tanhBelowHalf (v)) != bitsOf (fullTanh (v)))
                return false;
        return true;
    };
    for (juce::uint32 bits = 0; bits < half; bits += 241)
        ASSERT_TRUE (check (bits)) << bits;
    // Neighbouring bit patterns are neighbouring floats, 2^-25 apart in this range, so this loop
    // covers every float from 0.46875 up to the last one below 0.5.
    for (juce::uint32 bits = half - (1u << 20); bits < half; ++bits)
        ASSERT_TRUE (check (bits)) << bits;
}

TEST (LimiterShortcuts, TanhIsUnchangedEverywhere)
{
    juce::Random random (3);
    for (int i = 0; i < 2000000; ++i)
    {
        // Random bit patterns spread the values evenly over the exponents, so tiny, denormal and
        // huge inputs of both signs turn up, which a uniform range would hardly reach.
        const auto bits = (juce::uint32) random.nextInt();
        float x;
        std::memcpy (&x, &bits, sizeof x);
        if (std::isfinite (x))
        {
            ASSERT_EQ (bitsOf (LevelMath::tanh (x)), bitsOf (fullTanh (x))) << x;
        }
    }
}

} // namespace limiter_shortcut_test
