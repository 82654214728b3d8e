#pragma once

#include <JuceHeader.h>
#include <functional>

namespace kelo
{

/** One thread of the module's for the small file work of an editor that the
    host's GUI thread must not wait for on a slow disk: a folder made, the first
    run's files, the help tour's marker. Jobs run one at a time, in the order
    they were given, so a job may rely on the ones before it. The thread starts
    with the first job and ends at JUCE's shutdown in the module, after the job
    it is in (never stopped by a bound); the jobs still waiting then are
    dropped. A job must not hold anything its poster may delete meanwhile. */
namespace FileWorker
{
    /** Queues the job (any thread but the audio thread). */
    void post (std::function<void()> job);

    /** True while a job waits or runs (any thread). */
    bool isBusy() noexcept;
}

} // namespace kelo
