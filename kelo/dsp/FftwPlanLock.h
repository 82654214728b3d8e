#pragma once

#include <mutex>

namespace kelo
{

/** FFTW's planner keeps global state and is not thread-safe: every plan made or
    destroyed anywhere in the process holds this lock (message thread). */
std::mutex& getFftwPlanLock() noexcept;

} // namespace kelo
