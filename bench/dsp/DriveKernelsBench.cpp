/*
 * Times five effect kernels on ten seconds of stereo noise per iteration. Each benchmark builds
 * and configures its kernel outside the timed loop, then passes runTenSeconds a lambda that
 * processes one block in place. Kernel state therefore carries over from block to block and from
 * one iteration to the next, while the input is copied afresh each time.
 */
#include "BenchUtil.h"
#include "kelo/dsp/Bitcrusher.h"
#include "kelo/dsp/Distortion.h"
#include "kelo/dsp/DryWetMixer.h"
#include "kelo/dsp/Panner.h"
#include "kelo/dsp/Wide.h"

namespace drive_kernels_bench
{

namespace
{

constexpr double audioSeconds = 10.0;

/** Runs `process` over 10 s of stereo noise in host-sized blocks, as the
    processor does: each block is copied from the source, then processed in place. */
template <typename Process>
void runTenSeconds (benchmark::State& state, Process&& process)
{
    const auto total = (int) (audioSeconds * bench::sampleRate);
    const auto source = bench::makeNoiseBuffer (2, total);
    juce::AudioBuffer<float> block (2, bench::blockSize);
    // Flushes denormals to zero until the function returns, so that decaying filter states do not
    // slow the kernel and distort the timing.
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        for (int start = 0; start < total; start += bench::blockSize)
        {
            // The last block is shorter when the block size does not divide the total: with
            // 512-sample blocks, 480000 samples end in a block of 256. Samples past n are left
            // over from the block before, so a kernel must stop at n.
            const auto n = std::min (bench::blockSize, total - start);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, source, c, start, n);

            process (block, n);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
    }

    bench::reportCoreFraction (state, audioSeconds);
}

juce::dsp::ProcessSpec stereoSpec()
{
    return { bench::sampleRate, (juce::uint32) bench::blockSize, 2 };
}

void dryWetMixerKernel (benchmark::State& state)
{
    kelo::DryWetMixer mixer (2048);
    mixer.prepare (stereoSpec());
    mixer.setWetLatency (54.0f);
    mixer.setWetMixProportion (0.5f);

    runTenSeconds (state, [&] (juce::AudioBuffer<float>& buffer, int n)
    {
        // The view covers only n samples, so a short last block is mixed at its true length. The
        // same samples serve as dry and wet signal, and the dry push has to come before the mix
        // that uses it.
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) n);
        mixer.pushDrySamples (block);
        mixer.mixWetSamples (block);
    });
}

void distortionKernel (benchmark::State& state)
{
    kelo::Distortion engine;
    engine.setDrive (20.0f);
    engine.setMix (0.8f);
    engine.prepare (stereoSpec());
    engine.setCutoff (kelo::Distortion::preLowPass, 8000.0f);
    engine.setCutoff (kelo::Distortion::preHighPass, 20.0f);
    engine.resetRamps();

    runTenSeconds (state, [&] (juce::AudioBuffer<float>& buffer, int n)
    {
        engine.process (buffer.getArrayOfWritePointers(), 0, n);
    });
}

void bitcrusherKernel (benchmark::State& state)
{
    kelo::Bitcrusher engine;
    engine.setBits (6);
    engine.setRate (0.2f);
    engine.setMix (0.8f);
    engine.prepare (stereoSpec());

    runTenSeconds (state, [&] (juce::AudioBuffer<float>& buffer, int n)
    {
        engine.process (buffer.getArrayOfWritePointers(), n);
    });
}

void wideKernel (benchmark::State& state)
{
    kelo::Wide engine;
    engine.enableSplit();
    engine.setWidth (0.9f);
    engine.prepare (stereoSpec());
    engine.setCrossover (150.0f);

    runTenSeconds (state, [&] (juce::AudioBuffer<float>& buffer, int n)
    {
        engine.process (buffer.getArrayOfWritePointers(), 0, n);
    });
}

void pannerKernel (benchmark::State& state)
{
    kelo::Panner engine;
    // 10^0.15 is about 1.41, a gain of 3 dB.
    engine.setGain (std::pow (10.0f, 0.15f));
    engine.setPan (0.3f);

    runTenSeconds (state, [&] (juce::AudioBuffer<float>& buffer, int n)
    {
        engine.process (buffer, 0, n);
    });
}

} // namespace

BENCHMARK (dryWetMixerKernel)->Unit (benchmark::kMillisecond);
BENCHMARK (distortionKernel)->Unit (benchmark::kMillisecond);
BENCHMARK (bitcrusherKernel)->Unit (benchmark::kMillisecond);
BENCHMARK (wideKernel)->Unit (benchmark::kMillisecond);
BENCHMARK (pannerKernel)->Unit (benchmark::kMillisecond);

} // namespace drive_kernels_bench
