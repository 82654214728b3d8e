#include "BenchUtil.h"
#include "kelo/dsp/LfoShapeTable.h"
#include "kelo/dsp/PhaseAndTempo.h"

namespace shape_table_bench
{

namespace
{
constexpr double audioSeconds = 10.0;
const int samplesPerIteration = (int) (bench::sampleRate * audioSeconds);

// A control-rate LFO as the autopan and tremolo run it: one phasor step and one
// shape read per sample, mono.
void shapeTableRead (benchmark::State& state)
{
    const kelo::LfoShapeTable table ((int) state.range (0));
    kelo::Phasor phasor;
    phasor.setFrequency (kelo::beatsToHz (1.0, 120.0), bench::sampleRate);
    const auto shape = (int) state.range (1);

    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < samplesPerIteration; ++i)
        {
            sum += table.evaluate (shape, phasor.phase);
            phasor.advance();
        }
        benchmark::DoNotOptimize (sum);
    }

    bench::reportCoreFraction (state, audioSeconds);
}

// Two curve reads per sample over 256-point splines, as a pump gain curve morph needs.
void splinePairRead (benchmark::State& state)
{
    const kelo::LfoShapeTable table (256);
    kelo::Phasor phasor;
    phasor.setFrequency (2.0, bench::sampleRate);

    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < samplesPerIteration; ++i)
        {
            sum += table.splines[0].evaluate (phasor.phase) + table.splines[1].evaluate (phasor.phase);
            phasor.advance();
        }
        benchmark::DoNotOptimize (sum);
    }

    bench::reportCoreFraction (state, audioSeconds);
}
} // namespace

BENCHMARK (shapeTableRead)->Args ({ 64, 0 })->Args ({ 64, 3 })->Args ({ 256, 0 })->Unit (benchmark::kMillisecond);
BENCHMARK (splinePairRead)->Unit (benchmark::kMillisecond);

} // namespace shape_table_bench
