#include "BenchUtil.h"
#include "kelo/dsp/Compressor.h"
#include "kelo/dsp/FilterBank.h"
#include "kelo/dsp/MultiChannelFilter.h"
#include "kelo/dsp/ThreeBandEq.h"

namespace filter_bench
{

namespace
{
constexpr double audioSeconds = 10.0;
constexpr int numSamples = (int) (bench::sampleRate * audioSeconds);

const juce::AudioBuffer<float>& input()
{
    static const auto buffer = bench::makeNoiseBuffer (2, numSamples);
    return buffer;
}

/** Runs a stereo per-sample kernel over the 10 s input into a separate output, so repeated
    iterations see the same signal. */
template <typename PerFrame>
void runStereo (benchmark::State& state, PerFrame&& perFrame)
{
    juce::ScopedNoDenormals noDenormals; // as on the processor's audio thread
    juce::AudioBuffer<float> out (2, numSamples);
    const auto* inL = input().getReadPointer (0);
    const auto* inR = input().getReadPointer (1);
    auto* outL = out.getWritePointer (0);
    auto* outR = out.getWritePointer (1);

    for (auto _ : state)
    {
        for (int i = 0; i < numSamples; ++i)
            perFrame (i, inL[i], inR[i], outL[i], outR[i]);
        benchmark::DoNotOptimize (outL);
        benchmark::DoNotOptimize (outR);
    }

    bench::reportCoreFraction (state, audioSeconds);
}

/** Runs a kernel's stereo block path in place over a fresh copy of the 10 s input each
    iteration: block (left, right) processes both channels. */
template <typename Block>
void runStereoBlock (benchmark::State& state, Block&& block)
{
    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (auto _ : state)
    {
        buffer.makeCopyOf (input(), true);
        block (buffer.getWritePointer (0), buffer.getWritePointer (1));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, audioSeconds);
}

void multiChannelFilter (benchmark::State& state)
{
    const bool sweeping = state.range (0) != 0;
    kelo::MultiChannelFilter filter;
    filter.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    filter.setFilterType (kelo::LowPass);
    filter.setNumStages (2);
    filter.setCutoff (2000.0f);
    filter.reset();

    runStereo (state, [&] (int i, float l, float r, float& outL, float& outR) {
        // A new target every block keeps the coefficients recomputed on every sample.
        if (sweeping && i % bench::blockSize == 0)
            filter.setCutoff ((i / bench::blockSize) % 2 == 0 ? 500.0f : 5000.0f);
        outL = filter.processSample (0, l);
        outR = filter.processSample (1, r);
    });
}

void filterBank (benchmark::State& state)
{
    // Two banks of four bands a fifth wide, edges swept every sample as the modulated filter bank does.
    const std::vector<float> edges { 220.0f, 329.6f, 329.6f, 493.9f, 493.9f, 740.0f, 740.0f, 1108.7f };
    kelo::FilterBank left (4, edges), right (4, edges);
    for (auto* bank : { &left, &right })
    {
        bank->setOutputGain (1.0f);
        bank->prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 1 });
        bank->reset();
        bank->setAmount (1.0f);
        bank->setResonance (1.5f);
    }

    runStereo (state, [&] (int i, float l, float r, float& outL, float& outR) {
        const auto sweep = 1.0f + 0.4f * (0.5f + 0.5f * std::sin ((float) i * 0.0004f));
        for (int b = 0; b < 4; ++b)
            for (auto* bank : { &left, &right })
            {
                bank->setHighPassCutoff (b, (int) (edges[(size_t) b * 2] * sweep));
                bank->setLowPassCutoff (b, (int) (edges[(size_t) b * 2 + 1] * sweep));
            }
        outL = left.processSample (l);
        outR = right.processSample (r);
    });
}

void threeBandEq (benchmark::State& state)
{
    kelo::ThreeBandEq eq;
    eq.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    eq.setOutputGain (0.5f);
    eq.setAmount (1.0f);
    eq.resetRamps();

    runStereo (state, [&] (int, float l, float r, float& outL, float& outR) {
        for (int b = 0; b < 3; ++b)
            eq.setGainB (b, 1.5f); // the owner writes its ramped band gains every sample
        outL = eq.processSample (0, l);
        outR = eq.processSample (1, r);
    });
}

void threeBandEqStereo (benchmark::State& state)
{
    // The block path the effect takes: both channels per frame, gains rewritten before each frame.
    kelo::ThreeBandEq eq;
    eq.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    eq.setOutputGain (0.5f);
    eq.setAmount (1.0f);
    eq.resetRamps();

    runStereoBlock (state, [&] (float* l, float* r) {
        eq.processStereo (
            l, r, numSamples,
            [&] (int)
            {
                for (int b = 0; b < 3; ++b)
                    eq.setGainB (b, 1.5f);
            },
            [&] (int i, float yl, float yr)
            {
                l[i] = yl;
                r[i] = yr;
            });
    });
}

void compressor (benchmark::State& state)
{
    kelo::Compressor comp;
    comp.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    comp.setOutputGain (0.5f);
    comp.setAmount (1.0f);
    comp.resetRamps();

    runStereo (state, [&] (int, float l, float r, float& outL, float& outR) {
        comp.setAmount (1.0f);
        outL = comp.processSample (0, l);
        outR = comp.processSample (1, r);
    });
}

void compressorStereo (benchmark::State& state)
{
    // The block path the effect takes: both channels per frame, the amount set per channel.
    kelo::Compressor comp;
    comp.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    comp.setOutputGain (0.5f);
    comp.resetRamps();

    runStereoBlock (state, [&] (float* l, float* r) {
        comp.processStereo (
            l, r, numSamples, [&] (int, int) { comp.setAmount (1.0f); },
            [&] (int i, float yl, float yr)
            {
                l[i] = yl;
                r[i] = yr;
            });
    });
}
} // namespace

BENCHMARK (multiChannelFilter)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (filterBank)->Unit (benchmark::kMillisecond);
BENCHMARK (threeBandEq)->Unit (benchmark::kMillisecond);
BENCHMARK (threeBandEqStereo)->Unit (benchmark::kMillisecond);
BENCHMARK (compressor)->Unit (benchmark::kMillisecond);
BENCHMARK (compressorStereo)->Unit (benchmark::kMillisecond);

} // namespace filter_bench
