#include "StubEffect.h"
#include "Source/PluginProcessor.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>
#include <cstdio>

namespace limiter_recovery_test
{

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

/** A -12 dBFS sine through the empty processor with "Safety" on; from 1 s on, 0.25 s
    of it is replaced by the same sine at burstPeak when burstPeak > 0. */
std::vector<float> runLimited (float burstPeak, int seconds)
{
    Vandrel processor { [] (int) { return std::make_unique<StubEffect> (juce::StringArray {}, juce::StringArray {}); } };
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);
    processor.getCustomState().setValue ("Safety", true);

    const int total = (int) rate * seconds / block * block; // whole blocks
    auto in = fixtures::sine (1000.0, rate, total, 0.25f);
    if (burstPeak > 0.0f)
        for (int i = (int) rate; i < (int) (rate * 1.25); ++i)
            in[(size_t) i] *= burstPeak / 0.25f;

    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += block)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, in.data() + start, block);
        processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return out;
}

/** Seconds from the burst's end until the output stays within 1 dB of the clean run (10 ms windows). */
double recoverySeconds (const std::vector<float>& burst, const std::vector<float>& clean)
{
    const int window = (int) (rate * 0.01);
    const int burstEnd = (int) (rate * 1.25);
    int lastLow = burstEnd;
    for (int start = burstEnd; start + window <= (int) clean.size(); start += window)
    {
        const auto a = fixtures::rms (std::vector<float> (burst.begin() + start, burst.begin() + start + window));
        const auto b = fixtures::rms (std::vector<float> (clean.begin() + start, clean.begin() + start + window));
        if (a < b * std::pow (10.0, -1.0 / 20.0))
            lastLow = start + window;
    }
    return (lastLow - burstEnd) / rate;
}
} // namespace

TEST (LimiterRecovery, AMonsterBurstReleasesNoSlowerThanAnOrdinaryOverload)
{
    struct Case { const char* name; float peak; double maxSeconds; };
    // A full-scale overload releases in about the 3 s release time; louder bursts must not take longer.
    const Case cases[] { { "0 dBFS", 1.0f, 3.3 }, { "+6 dBFS", 2.0f, 3.3 }, { "+40 dBFS", 100.0f, 3.3 }, { "1e30", 1.0e30f, 3.3 } };
    const int seconds = 25;
    const auto clean = runLimited (0.0f, seconds);

    std::printf ("  %-10s %s\n", "burst", "back within 1 dB after (s)");
    for (const auto& c : cases)
    {
        const auto out = runLimited (c.peak, seconds);
        EXPECT_TRUE (fixtures::allFinite (out)) << c.name;
        const double t = recoverySeconds (out, clean);
        std::printf ("  %-10s %.2f\n", c.name, t);
        EXPECT_LE (t, c.maxSeconds) << c.name;
    }
}

} // namespace limiter_recovery_test
