#pragma once

#include <fftw3.h>

namespace kelo
{

/** Every FFTW plan of the process is made and destroyed here. FFTW's planner
    keeps global state and is not thread-safe, so both hold one lock. The planner
    also keeps what it built while planning (its solver tables and wisdom) until
    it is told to forget: when the last plan goes, that memory is released, so a
    host that unloads the module (and FFTW with it) and loads it again does not
    lose it each time. Plans still alive are never touched. */
namespace fftwPlanner
{
    /** An out-of-place complex transform of n points (FFTW_FORWARD or
        FFTW_BACKWARD), planned by estimate; null when FFTW cannot plan it
        (message thread, never during processing). */
    fftwf_plan makeComplex (int n, fftwf_complex* in, fftwf_complex* out, int sign);

    /** An out-of-place real-to-complex transform of n samples to n / 2 + 1 bins, planned by
        estimate; null when FFTW cannot plan it (message thread, never during processing). */
    fftwf_plan makeRealForward (int n, float* in, fftwf_complex* out);

    /** The inverse of makeRealForward, unnormalised (it gives n times the samples); it
        overwrites its input when it runs (message thread, never during processing). */
    fftwf_plan makeRealInverse (int n, fftwf_complex* in, float* out);

    /** Destroys a plan made here (null is ignored); after the last
        one, releases the planner's memory (the thread that destroys the plan's owner). */
    void destroy (fftwf_plan plan) noexcept;

    /** The plans made and not yet destroyed (any thread). */
    int getNumLivePlans() noexcept;
}

} // namespace kelo
