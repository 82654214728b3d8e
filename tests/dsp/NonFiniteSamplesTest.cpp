/*
 * Checks the search for NaN and infinite samples and their replacement by zero, on raw arrays and
 * on JUCE buffers. Both calls report whether a bad sample was found, and silence also overwrites
 * it. Finite samples must come through bit for bit.
 */
#include "kelo/dsp/NonFiniteSamples.h"

#include <gtest/gtest.h>
#include <cstring>
#include <limits>

namespace non_finite_samples_test
{

using namespace kelo;

TEST (NonFiniteSamples, FindsAndSilencesOnlyNaNAndInfAnywhereInABlock)
{
    using L = std::numeric_limits<float>;
    // The finite extremes: the largest, the smallest normal and subnormal, signed zeros.
    const float finite[] { L::max(), -L::max(), L::min(), L::denorm_min(), -L::denorm_min(), 0.0f, -0.0f, 1.0f };
    const float bad[] { L::quiet_NaN(), -L::quiet_NaN(), L::signaling_NaN(), L::infinity(), -L::infinity() };

    // Lengths around the vector widths, the bad sample at every place, the head and the tail included.
    for (int length : { 1, 3, 4, 7, 8, 17, 64 })
    {
        std::vector<float> clean ((size_t) length);
        for (int i = 0; i < length; ++i)
            clean[(size_t) i] = finite[(size_t) i % std::size (finite)];
        EXPECT_FALSE (NonFiniteSamples::any (clean.data(), length)) << length;
        auto copy = clean;
        EXPECT_FALSE (NonFiniteSamples::silence (copy.data(), length));
        // Compared as bytes because -0.0f == 0.0f: a lost sign would pass an ordinary comparison.
        EXPECT_EQ (std::memcmp (copy.data(), clean.data(), clean.size() * sizeof (float)), 0);

        for (float b : bad)
            for (int at = 0; at < length; ++at)
            {
                auto x = clean;
                x[(size_t) at] = b;
                EXPECT_TRUE (NonFiniteSamples::any (x.data(), length)) << length << " " << at << " " << b;
                EXPECT_TRUE (NonFiniteSamples::silence (x.data(), length));
                for (int i = 0; i < length; ++i)
                {
                    // The bad sample becomes positive zero and its neighbours keep their exact
                    // bits.
                    const auto expected = i == at ? 0.0f : clean[(size_t) i];
                    ASSERT_EQ (std::memcmp (&x[(size_t) i], &expected, sizeof (float)), 0) << length << " " << at << " " << i;
                }
            }
    }
    EXPECT_FALSE (NonFiniteSamples::any (nullptr, 0));
}

TEST (NonFiniteSamples, ABufferKeepsItsClearFlagAndOnlyTheGivenLengthIsTouched)
{
    juce::AudioBuffer<float> b (3, 16);
    b.clear();
    EXPECT_FALSE (NonFiniteSamples::silence (b, 16));
    EXPECT_TRUE (b.hasBeenCleared());

    // Writing a sample drops the buffer's clear flag, so the next call has to look at the data.
    b.setSample (2, 3, std::numeric_limits<float>::infinity());
    b.setSample (1, 12, std::numeric_limits<float>::quiet_NaN());
    // Only indices 0 to 7 of each channel are treated: the infinity at 3 goes, the NaN at 12
    // stays.
    EXPECT_TRUE (NonFiniteSamples::silence (b, 8));
    EXPECT_EQ (b.getSample (2, 3), 0.0f);
    EXPECT_TRUE (std::isnan (b.getSample (1, 12)));
    EXPECT_TRUE (NonFiniteSamples::silence (b, 64)); // held to the buffer's length
    EXPECT_EQ (b.getSample (1, 12), 0.0f);
}

} // namespace non_finite_samples_test
