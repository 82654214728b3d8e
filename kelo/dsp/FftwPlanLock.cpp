/*
 * Hands out one process-wide mutex, constructed on the first call.
 */
#include "kelo/dsp/FftwPlanLock.h"

namespace kelo
{

std::mutex& getFftwPlanLock() noexcept
{
    static std::mutex lock;
    return lock;
}

} // namespace kelo
