#pragma once

#include <complex>
#include <vector>

namespace kelo
{

/** Real transform whose bins sit half a bin above the usual ones:
    X[k] = sum x[n] e^(-2 pi i (k + 0.5) n / size) for k < size / 2, so there is no
    DC and no Nyquist bin. Both directions are unnormalised: inverse (forward (x))
    gives size times x. Built on one complex FFT of half the size; any even size
    works, sizes made of 2s and 3s are fast. */
class HalfBinRealFft
{
public:
    /** An unplanned transform (message thread, never during processing). */
    HalfBinRealFft() = default;
    /** Destroys the plans through the planner (message thread). */
    ~HalfBinRealFft();

    /** Plans the transform and allocates its buffers (message thread, never during processing). */
    void prepare (int newSize);

    /** The planned size (audio thread). */
    int getSize() const noexcept { return size; }

    /** size real samples in, size / 2 bins out (audio thread). */
    void forward (const float* input, std::complex<float>* output) noexcept;

    /** size / 2 bins in, size real samples out, scaled by size (audio thread). */
    void inverse (const std::complex<float>* input, float* output) noexcept;

    /** Destroys the plans and frees the buffers; unplanned until the next prepare (message thread). */
    void release() noexcept;

private:
    int size = 0;
    // Half-size complex buffers, FFTW-aligned. The plans run out of place: FFTW's
    // in-place plans for many of these sizes allocate a scratch buffer on every run.
    std::complex<float>* work = nullptr;
    std::complex<float>* transformed = nullptr;
    void* forwardPlan = nullptr;
    void* inversePlan = nullptr;
    std::vector<std::complex<float>> pairTwiddles; // e^(-2 pi i m / size), m < size / 2
    std::vector<std::complex<float>> binTwiddles;  // e^(-2 pi i (k + 0.5) / size), k < size / 2

    HalfBinRealFft (const HalfBinRealFft&) = delete;
    HalfBinRealFft& operator= (const HalfBinRealFft&) = delete;
};

} // namespace kelo
