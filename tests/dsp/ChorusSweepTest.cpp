#include "kelo/dsp/Chorus.h"
#include "kelo/dsp/ChorusSweep.h"
#include "tests/dsp/ReverbDelayTestHelpers.h"
#include <gtest/gtest.h>

namespace chorus_sweep_test
{

using namespace reverb_delay_tests;

namespace
{
constexpr double twoToThe64 = 18446744073709551616.0;

// A phase or rate in cycles as 2^-64 steps; wrapped into [-1/2, 1/2) first, so the
// signed conversion stays in range.
std::uint64_t toSteps (double cycles)
{
    return (std::uint64_t) (std::int64_t) ((cycles - std::floor (cycles + 0.5)) * twoToThe64);
}
} // namespace

TEST (ChorusSweep, WorstErrorAgainstTheExactSineAndCosine)
{
    // Every frame of many spans, against sin and cos of the exact phase in double: forward
    // and backward rates, a stopped one, anchors near the wrap of the phase.
    struct Case { double sampleRate; double rate; double start; };
    const Case cases[] = { { 48000.0, 0.1, 0.3183 }, { 48000.0, 10.0, 0.999 }, { 8000.0, 10.0, 0.5 },
                           { 192000.0, 0.1, 0.0 },   { 44100.0, -3.0, 0.01 },  { 48000.0, 0.0, 0.77 } };
    std::printf ("  %-10s %-8s %s\n", "rate", "Hz", "worst error");
    for (const auto& c : cases)
    {
        kelo::ChorusSweep sweep;
        const auto increment = toSteps (c.rate / c.sampleRate);
        sweep.setIncrement (increment);
        const auto cyclesPerFrame = (double) (std::int64_t) increment / twoToThe64;

        double worst = 0.0;
        auto anchor = toSteps (c.start);
        const auto spans = c.rate == 0.0 ? 4 : (int) (c.sampleRate / std::abs (c.rate) / kelo::ChorusSweep::span) + 2;
        for (int n = 0; n < spans; ++n, anchor += (std::uint64_t) kelo::ChorusSweep::span * increment)
        {
            float values[2 * kelo::ChorusSweep::batch], first[kelo::ChorusSweep::span], ahead[kelo::ChorusSweep::span];
            kelo::ChorusSweep::anchors (anchor, 0, values);
            sweep.run (values[0], values[1], 0, kelo::ChorusSweep::span, first, ahead);
            for (int k = 0; k < kelo::ChorusSweep::span; ++k)
            {
                const auto w = juce::MathConstants<double>::twoPi * ((double) anchor / twoToThe64 + cyclesPerFrame * k);
                worst = std::max ({ worst, std::abs (first[k] - std::sin (w)), std::abs (ahead[k] - std::cos (w)) });
            }
        }
        std::printf ("  %-10g %-8g %.3g\n", c.sampleRate, c.rate, worst);
        EXPECT_LT (worst, 5e-7) << c.sampleRate << " Hz, " << c.rate << " Hz";
    }
}

TEST (ChorusSweep, AnchorsInABatchMatchOneByOne)
{
    // The chorus takes eight anchors at once; each must be the one taken alone, bit for bit,
    // or the output would depend on where a batch starts.
    const auto stride = toSteps (64 * 7.3 / 48000.0);
    float batch[2 * kelo::ChorusSweep::batch];
    kelo::ChorusSweep::anchors (toSteps (0.61), stride, batch);
    for (int j = 0; j < kelo::ChorusSweep::batch; ++j)
    {
        float alone[2 * kelo::ChorusSweep::batch];
        kelo::ChorusSweep::anchors (toSteps (0.61) + (std::uint64_t) j * stride, 0, alone);
        EXPECT_EQ (batch[2 * j], alone[0]) << j;
        EXPECT_EQ (batch[2 * j + 1], alone[1]) << j;
    }
}

TEST (Chorus, FeedbackHighPassWorstErrorAgainstThePlainLoop)
{
    // Depth 0 and 90 % feedback on noise: the chunked high-pass (its poles spread to four
    // interleaved recursions) against the loop of a plain delay and the biquad in double,
    // worst error over the peak, stereo and mono, blocks of 512 and of 97. The same loop
    // with the biquad in float sets the bar: a pole this near DC loses digits in float
    // whatever the form, more so at high sample rates; the chunked form stays within three
    // times its error.
    struct Case { double sampleRate; int channels; int block; };
    const Case cases[] = { { 4000.0, 2, 512 }, { 8000.0, 1, 97 }, { 32000.0, 2, 97 },
                           { 48000.0, 2, 512 }, { 96000.0, 2, 512 }, { 192000.0, 1, 512 } };
    std::printf ("  %-10s %-9s %-6s %-14s %s\n", "rate", "channels", "block", "worst / peak", "plain float loop");
    for (const auto& c : cases)
    {
        kelo::Chorus chorus;
        chorus.prepare ({ c.sampleRate, 512, (juce::uint32) c.channels });
        chorus.setDepth (0.0f);
        chorus.setFeedback (0.9f);
        chorus.setMix (1.0f);
        chorus.reset();
        // Let the mix ramp arrive before the signal starts.
        juce::AudioBuffer<float> silence (c.channels, 4096);
        silence.clear();
        chorus.process (silence.getArrayOfWritePointers(), 0, silence.getNumSamples());

        const auto centre = (int) chorus.getCentre();
        ASSERT_FLOAT_EQ (chorus.getCentre(), (float) centre);
        const auto length = (int) c.sampleRate; // a second: dozens of passes through the loop
        const auto in = fixtures::noise (length, 21);
        juce::AudioBuffer<float> buffer (c.channels, length);
        for (int ch = 0; ch < c.channels; ++ch)
            buffer.copyFrom (ch, 0, in.data(), length);
        for (int start = 0; start < length; start += c.block)
            chorus.process (buffer.getArrayOfWritePointers(), start, std::min (c.block, length - start));

        auto filter = feedbackHighPass (c.sampleRate);
        const auto k = filter.getCoefficients();
        std::vector<double> line ((size_t) length, 0.0);
        std::vector<float> plainLine ((size_t) length, 0.0f);
        double z1 = 0.0, z2 = 0.0, peak = 0.0, worst = 0.0, plainWorst = 0.0;
        for (int n = 0; n < length; ++n)
        {
            const auto r = n >= centre ? line[(size_t) (n - centre)] : 0.0;
            const auto y = k.b0 * r + z1;
            z1 = k.b1 * r + z2 - k.a1 * y;
            z2 = k.b2 * r - k.a2 * y;
            line[(size_t) n] = 0.9 * y + in[(size_t) n];
            peak = std::max (peak, std::abs (y));
            const auto plain = filter.processSample (n >= centre ? plainLine[(size_t) (n - centre)] : 0.0f);
            plainLine[(size_t) n] = 0.9f * plain + in[(size_t) n];
            plainWorst = std::max (plainWorst, std::abs (plain - y));
            for (int ch = 0; ch < c.channels; ++ch)
                worst = std::max (worst, std::abs (buffer.getSample (ch, n) - y));
        }
        std::printf ("  %-10g %-9d %-6d %-14.3g %.3g\n", c.sampleRate, c.channels, c.block, worst / peak, plainWorst / peak);
        EXPECT_LT (worst, 3.0 * plainWorst) << c.sampleRate << " Hz";
    }
}

} // namespace chorus_sweep_test
