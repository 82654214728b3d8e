/*
 * Computes a half-bin-shifted real transform through a complex FFT of half the size. Forward packs
 * even and odd samples into one complex signal, runs the plan from work to transformed, then
 * separates and recombines the two half-spectra; inverse undoes these steps in reverse order
 * through the same two buffers. Prepare must have run before either, as it builds the plans,
 * buffers and twiddle tables they share.
 */
#include "kelo/dsp/HalfBinRealFft.h"
#include "kelo/dsp/ComplexMath.h"
#include "kelo/dsp/FftwPlanner.h"
#include <juce_core/juce_core.h>
#include <cmath>

namespace kelo
{

using namespace complexmath;

HalfBinRealFft::~HalfBinRealFft()
{
    release();
}

void HalfBinRealFft::release() noexcept
{
    fftwPlanner::destroy (static_cast<fftwf_plan> (forwardPlan));
    fftwPlanner::destroy (static_cast<fftwf_plan> (inversePlan));
    if (work != nullptr)
        fftwf_free (work);
    if (transformed != nullptr)
        fftwf_free (transformed);

    // Back in the unplanned state, a repeated release finds only nulls, and size 0 makes the next
    // prepare plan afresh.
    forwardPlan = inversePlan = nullptr;
    work = transformed = nullptr;
    size = 0;
}

void HalfBinRealFft::prepare (int newSize)
{
    jassert (newSize >= 2 && newSize % 2 == 0);

    if (newSize == size)
        return;

    const auto half = newSize / 2;
    const auto bytes = sizeof (std::complex<float>) * (size_t) half;
    auto* newWork = static_cast<std::complex<float>*> (fftwf_malloc (bytes));
    auto* newTransformed = static_cast<std::complex<float>*> (fftwf_malloc (bytes));
    auto* in = reinterpret_cast<fftwf_complex*> (newWork);
    auto* out = reinterpret_cast<fftwf_complex*> (newTransformed);
    // A plan is tied to the arrays it was made with, so both directions read work and write
    // transformed.
    auto* newForward = fftwPlanner::makeComplex (half, in, out, FFTW_FORWARD);
    auto* newInverse = fftwPlanner::makeComplex (half, in, out, FFTW_BACKWARD);

    // The old plans go after the new ones exist: with none alive in between,
    // the planner would forget everything and build it again at once.
    release();

    work = newWork;
    transformed = newTransformed;
    forwardPlan = newForward;
    inversePlan = newInverse;
    size = newSize;
    pairTwiddles.resize ((size_t) half);
    binTwiddles.resize ((size_t) half);

    for (int m = 0; m < half; ++m)
    {
        // Angles are computed in double and rounded to float once, so the error does not build up
        // with m.
        const auto pairAngle = -juce::MathConstants<double>::twoPi * m / newSize;
        const auto binAngle = -juce::MathConstants<double>::twoPi * (m + 0.5) / newSize;
        pairTwiddles[(size_t) m] = { (float) std::cos (pairAngle), (float) std::sin (pairAngle) };
        binTwiddles[(size_t) m] = { (float) std::cos (binAngle), (float) std::sin (binAngle) };
    }
}

void HalfBinRealFft::forward (const float* input, std::complex<float>* output) noexcept
{
    const auto half = size / 2;

    // Even and odd samples as one complex signal, pre-rotated by the half-bin offset.
    for (int m = 0; m < half; ++m)
        work[m] = mul ({ input[2 * m], input[2 * m + 1] }, pairTwiddles[(size_t) m]);

    fftwf_execute (static_cast<fftwf_plan> (forwardPlan));

    // Each half-spectrum is conjugate-symmetric about its middle, which separates them.
    for (int k = 0; k < half; ++k)
    {
        const auto z = transformed[k];
        // The half-bin offset pairs bin k with half - 1 - k: for size 8, bin 0 with 3 and bin 1
        // with 2.
        const auto mirror = std::conj (transformed[half - 1 - k]);
        const auto even = 0.5f * (z + mirror);
        const auto oddTimesI = 0.5f * (z - mirror);
        // Divides by i: (a + ib) / i = b - ia. For size 2 and input {a, b}, even is a, odd is b
        // and the bin twiddle is -i, so the output is a - ib.
        const std::complex<float> odd { oddTimesI.imag(), -oddTimesI.real() };
        output[k] = even + mul (binTwiddles[(size_t) k], odd);
    }
}

void HalfBinRealFft::inverse (const std::complex<float>* input, float* output) noexcept
{
    const auto half = size / 2;

    for (int k = 0; k < half; ++k)
    {
        const auto x = input[k];
        const auto mirror = std::conj (input[half - 1 - k]);
        const auto even = x + mirror;                               // twice the even half
        const auto odd = mulConj (x - mirror, binTwiddles[(size_t) k]); // twice the odd half
        // Adds i times the odd half, which packs both halves into one complex spectrum again.
        work[k] = even + std::complex<float> { -odd.imag(), odd.real() };
    }

    fftwf_execute (static_cast<fftwf_plan> (inversePlan));

    for (int m = 0; m < half; ++m)
    {
        // The conjugate twiddle takes back forward's pre-rotation. The doubled halves and the
        // unnormalised FFT of half points together give the factor size: for size 8, 2 x 4.
        const auto v = mulConj (transformed[m], pairTwiddles[(size_t) m]);
        output[2 * m] = v.real();
        output[2 * m + 1] = v.imag();
    }
}

} // namespace kelo
