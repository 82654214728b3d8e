#include "kelo/dsp/NoiseGenerator.h"
#include "support/AllocationCounter.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <vector>

namespace noise_generator_test
{

namespace
{
constexpr uint32_t multiplier = 196314165u;
constexpr uint32_t addend = 907633515u;

// The seed whose next step lands on the given state (the multiplier is odd, so it
// has an inverse modulo 2^32).
uint32_t seedBefore (uint32_t state)
{
    uint32_t inverse = 1;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - multiplier * inverse;
    return (state - addend) * inverse;
}

struct Stats
{
    double mean = 0, variance = 0, lagOneCorrelation = 0, minimum = 0, maximum = 0;
};

Stats measure (const std::function<float()>& draw, int n)
{
    std::vector<double> x ((size_t) n);
    for (auto& v : x)
        v = draw();

    Stats s;
    s.minimum = x[0];
    s.maximum = x[0];
    for (auto v : x)
    {
        s.mean += v;
        s.minimum = std::min (s.minimum, v);
        s.maximum = std::max (s.maximum, v);
    }
    s.mean /= n;

    double lagged = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto d = x[i] - s.mean;
        s.variance += d * d;
        if (i > 0)
            lagged += d * (x[i - 1] - s.mean);
    }
    s.lagOneCorrelation = lagged / s.variance;
    s.variance /= n;
    return s;
}

// Average power in a band of frequencies (fractions of the sample rate), from
// averaged Hann-windowed spectra.
double bandPower (const std::function<float()>& draw, double low, double high)
{
    constexpr int order = 12, size = 1 << order, blocks = 64;
    juce::dsp::FFT fft (order);
    std::vector<float> data (2 * size), power (size / 2 + 1, 0.0f);

    for (int b = 0; b < blocks; ++b)
    {
        std::fill (data.begin(), data.end(), 0.0f);
        for (int i = 0; i < size; ++i)
            data[(size_t) i] = draw() * (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / size));
        fft.performFrequencyOnlyForwardTransform (data.data());
        for (int k = 0; k <= size / 2; ++k)
            power[(size_t) k] += data[(size_t) k] * data[(size_t) k];
    }

    double sum = 0;
    int count = 0;
    for (int k = (int) (low * size); k <= (int) (high * size); ++k, ++count)
        sum += power[(size_t) k];
    return sum / count;
}
} // namespace

TEST (NoiseGenerator, SameSeedRepeatsTheSequence)
{
    kelo::NoiseGenerator a, b;
    a.setSeed (1234);
    b.setSeed (1234);
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ (a.white (0.5f), b.white (0.5f));
        ASSERT_EQ (a.pink(), b.pink());
        ASSERT_EQ (a.brown(), b.brown());
    }

    b.setSeed (1235);
    int same = 0;
    for (int i = 0; i < 1000; ++i)
        same += a.white (1.0f) == b.white (1.0f) ? 1 : 0;
    EXPECT_LT (same, 5);
}

TEST (NoiseGenerator, WhiteReachesMinusScaleButNeverPlusScale)
{
    kelo::NoiseGenerator noise;

    // A state whose top 23 bits are clear is the lowest value of the range...
    noise.setSeed (seedBefore (0x000001ffu));
    EXPECT_EQ (noise.white (0.5f), -0.5f);

    // ...and one with all of them set the highest, just short of the scale.
    noise.setSeed (seedBefore (0xffffffffu));
    const auto top = noise.white (0.5f);
    EXPECT_LT (top, 0.5f);
    EXPECT_GT (top, 0.4999f);
}

TEST (NoiseGenerator, WhiteIsUniformAndUncorrelated)
{
    kelo::NoiseGenerator noise;
    noise.setSeed (42);
    const auto s = measure ([&] { return noise.white (0.5f); }, 1 << 20);

    EXPECT_NEAR (s.mean, 0.0, 0.002);
    EXPECT_NEAR (s.variance, 1.0 / 12.0, 0.001); // uniform over a width of 1
    EXPECT_NEAR (s.lagOneCorrelation, 0.0, 0.005);
    EXPECT_GE (s.minimum, -0.5);
    EXPECT_LT (s.maximum, 0.5);
}

TEST (NoiseGenerator, PinkFallsWithFrequencyAndStaysBounded)
{
    kelo::NoiseGenerator noise;
    noise.setSeed (7);
    const auto s = measure ([&] { return noise.pink(); }, 1 << 22);

    EXPECT_NEAR (s.mean, 0.0, 0.005);
    EXPECT_GT (s.lagOneCorrelation, 0.3);
    EXPECT_GE (s.minimum, -0.5625);
    EXPECT_LE (s.maximum, 0.5625);

    // The rows span the top four octaves: about 3 dB less power per octave there.
    noise.setSeed (8);
    const auto low = bandPower ([&] { return noise.pink(); }, 1.0 / 64.0, 1.0 / 32.0);
    const auto high = bandPower ([&] { return noise.pink(); }, 1.0 / 4.0, 1.0 / 2.0);
    const auto slopeDb = 10.0 * std::log10 (low / high);
    EXPECT_GT (slopeDb, 8.0);
    EXPECT_LT (slopeDb, 20.0);
}

TEST (NoiseGenerator, BrownIsAnIntegratorHeldWithinItsBounds)
{
    kelo::NoiseGenerator noise;
    noise.setSeed (99);
    const auto s = measure ([&] { return noise.brown(); }, 1 << 22);

    EXPECT_GT (s.lagOneCorrelation, 0.99);
    EXPECT_GE (s.minimum, -0.5);
    EXPECT_LE (s.maximum, 0.5);
    // A random walk of this length presses against the bounds.
    EXPECT_GT (s.maximum - s.minimum, 0.5);
}

TEST (NoiseGenerator, DrawsAllocateNothing)
{
    kelo::NoiseGenerator noise;
    noise.setSeed (3);
    testing_support::ScopedAllocationCounter counter;
    float sum = 0;
    for (int i = 0; i < 48000; ++i)
        sum += noise.white (0.5f) + noise.pink() + noise.brown();
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}

} // namespace noise_generator_test
