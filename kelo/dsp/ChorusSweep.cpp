#include "kelo/dsp/ChorusSweep.h"
#include "kelo/dsp/FastSine.h"
#include <cmath>

namespace kelo
{

bool ChorusSweep::setIncrement (std::uint64_t newIncrement) noexcept
{
    if (newIncrement == increment)
        return false;
    increment = newIncrement;
    build();
    return true;
}

void ChorusSweep::build() noexcept
{
    // A rotation in double: after span steps its error is still far below a float's step.
    const auto angle = (double) (std::int64_t) increment * (6.283185307179586 / 18446744073709551616.0);
    const auto stepCos = std::cos (angle), stepSin = std::sin (angle);
    double c = 1.0, s = 0.0;
    for (int k = 0; k < span; ++k)
    {
        cosSteps[k] = (float) c;
        sinSteps[k] = (float) s;
        const auto nextC = c * stepCos - s * stepSin;
        s = s * stepCos + c * stepSin;
        c = nextC;
    }
}

void ChorusSweep::anchors (std::uint64_t first, std::uint64_t stride, float* out) noexcept
{
    // The top 32 bits of a phase, read as signed, are the phase in [-1/2, 1/2) cycle.
    constexpr auto quarterCycle = (std::uint64_t) 1 << 62;
    float cycles[2 * batch];
    for (int j = 0; j < batch; ++j, first += stride)
    {
        cycles[2 * j] = (float) (std::int32_t) (std::uint32_t) (first >> 32) * 2.3283064365386963e-10f;
        cycles[2 * j + 1] = (float) (std::int32_t) (std::uint32_t) ((first + quarterCycle) >> 32) * 2.3283064365386963e-10f;
    }
    for (int j = 0; j < 2 * batch; ++j)
        out[j] = sinCycles (cycles[j]);
}

} // namespace kelo
