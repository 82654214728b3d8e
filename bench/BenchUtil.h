#pragma once

#include <JuceHeader.h>
#include <benchmark/benchmark.h>

namespace bench
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Adds the counter "core%" to a benchmark: its time as a percentage of the
    audio it processed, i.e. the share of one core it needs in real time. */
inline void reportCoreFraction (benchmark::State& state, double audioSecondsPerIteration)
{
    // Rate of (audio seconds / 100) per elapsed second, inverted: elapsed / audio x 100.
    state.counters["core%"] = benchmark::Counter (audioSecondsPerIteration / 100.0,
                                                 benchmark::Counter::kIsIterationInvariantRate
                                                     | benchmark::Counter::kInvert);
}

/** A stereo buffer of quiet noise, so kernels see a realistic signal. */
inline juce::AudioBuffer<float> makeNoiseBuffer (int channels, int samples, float level = 0.25f)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (1234);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, level * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

} // namespace bench
