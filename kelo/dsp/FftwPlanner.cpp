/*
 * Wraps FFTW's plan creation and destruction in one mutex and counts the live plans. The makers
 * hand their FFTW call to a shared helper as a lambda, which runs under the lock; destruction
 * takes the same lock before it lowers the count.
 */
#include "kelo/dsp/FftwPlanner.h"
#include <mutex>

namespace kelo::fftwPlanner
{
namespace
{
    std::mutex& lock() noexcept
    {
        // A function-local static is initialised once, even when threads race for the first call.
        static std::mutex planning;
        return planning;
    }

    // Written under the lock only.
    int livePlans = 0;

    template <typename MakePlan>
    fftwf_plan counted (MakePlan&& make)
    {
        const std::lock_guard<std::mutex> guard (lock());
        const auto plan = make();
        if (plan != nullptr)
            ++livePlans;
        // A null plan is returned uncounted; destroy ignores null in turn, so the count stays
        // balanced.
        return plan;
    }
}

fftwf_plan makeComplex (int n, fftwf_complex* in, fftwf_complex* out, int sign)
{
    return counted ([&] { return fftwf_plan_dft_1d (n, in, out, sign, FFTW_ESTIMATE); });
}

fftwf_plan makeRealForward (int n, float* in, fftwf_complex* out)
{
    return counted ([&] { return fftwf_plan_dft_r2c_1d (n, in, out, FFTW_ESTIMATE); });
}

fftwf_plan makeRealInverse (int n, fftwf_complex* in, float* out)
{
    return counted ([&] { return fftwf_plan_dft_c2r_1d (n, in, out, FFTW_ESTIMATE); });
}

void destroy (fftwf_plan plan) noexcept
{
    if (plan == nullptr)
        return;

    const std::lock_guard<std::mutex> guard (lock());
    fftwf_destroy_plan (plan);

    // fftwf_cleanup makes every plan still alive undefined: only once none is.
    if (--livePlans == 0)
        fftwf_cleanup();
}

int getNumLivePlans() noexcept
{
    const std::lock_guard<std::mutex> guard (lock());
    return livePlans;
}

} // namespace kelo::fftwPlanner
