// Every effect alone: processWithMix at 48 kHz, stereo, 512-sample blocks, with the
// global amount moving. "effect/<code>": the default settings, where every knob's
// start and end are its default, so the amount moves nothing but the knobs' own
// bookkeeping. "effectSweeping/<code>": every knob follows the amount, so its
// setter and glides run in every block (harder than most playing). "effectFixed/<code>":
// the default settings with the amount standing still, as a peer plug-in is timed at
// fixed settings.
#include "BenchUtil.h"
#include "effects/EffectHarness.h"

namespace
{
enum class Motion
{
    fixed,
    amountMoving,
    knobsSweep
};

void effectWithAmountMoving (benchmark::State& state, int id, Motion motion)
{
    const auto knobsSweep = motion == Motion::knobsSweep;
    EffectHarness h (id);
    h.prepare (bench::sampleRate, bench::blockSize);

    // Every knob sweeps from its default halfway to the far end of its range, so the
    // setters run every block while the sound stays near the default one.
    for (const auto* info : h.entries())
        if (knobsSweep && h.isKnob (info->id))
        {
            const auto& r = info->range;
            const auto far = info->defaultValue - r.start < r.end - info->defaultValue ? r.end : r.start;
            h.setKnobRange (info->id, info->defaultValue, 0.5f * (info->defaultValue + far));
        }

    // As in the processor: denormals flushed, and every block fresh input (processing
    // one buffer in place again and again would fade it into the denormal range).
    const juce::ScopedNoDenormals noDenormals;
    const auto input = bench::makeNoiseBuffer (2, bench::blockSize);
    juce::AudioBuffer<float> buffer (2, bench::blockSize);
    float amount = 0.0f;
    for (auto _ : state)
    {
        if (motion != Motion::fixed)
        {
            amount = amount >= 1.0f ? 0.0f : amount + 0.01f;
            h.setAmount (amount);
        }
        buffer.makeCopyOf (input, true);
        h.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportCoreFraction (state, bench::blockSize / bench::sampleRate);
}

const bool registered = []
{
    for (int id = 0; id < NumProcessorIds; ++id)
    {
        const auto code = getShortCode (id).toStdString();
        benchmark::RegisterBenchmark (("effect/" + code).c_str(),
                                      [id] (benchmark::State& s) { effectWithAmountMoving (s, id, Motion::amountMoving); });
        benchmark::RegisterBenchmark (("effectSweeping/" + code).c_str(),
                                      [id] (benchmark::State& s) { effectWithAmountMoving (s, id, Motion::knobsSweep); });
        benchmark::RegisterBenchmark (("effectFixed/" + code).c_str(),
                                      [id] (benchmark::State& s) { effectWithAmountMoving (s, id, Motion::fixed); });
    }
    return true;
}();
} // namespace
