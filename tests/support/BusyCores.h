#pragma once

// A machine with every core taken: while one lives, twice as many threads as
// the machine has cores spin at the normal priority, so the host's threads and
// the plug-in's timers get their turns late, as on a loaded machine or while
// a host loads a session.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace probes
{
class BusyCores
{
public:
    BusyCores()
    {
        const auto count = 2 * std::max (1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            threads.emplace_back ([this]
            {
                unsigned long spins = 0;
                while (running.load (std::memory_order_relaxed))
                    spins = spins * 31 + 7;
                sink += spins;
            });
    }

    ~BusyCores()
    {
        running = false;
        for (auto& t : threads)
            t.join();
    }

    size_t size() const noexcept { return threads.size(); }

    BusyCores (const BusyCores&) = delete;
    BusyCores& operator= (const BusyCores&) = delete;

private:
    std::atomic<bool> running { true };
    std::atomic<unsigned long> sink { 0 };
    std::vector<std::thread> threads;
};
} // namespace probes
