#include "FileWorker.h"
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#if JUCE_LINUX
 #include <sys/resource.h>
 #include <sys/syscall.h>
 #include <unistd.h>
#endif

namespace kelo::FileWorker
{
namespace
{
    class Worker;

    /** A plain static, so a host that unloads the module keeps nothing of it.
        Nothing here needs destroying: a job still running while a process that
        never shut JUCE down exits finds the mutex and the counts as they were.
        The queue and its wake live in the thread's own object. */
    struct Shared
    {
        std::mutex lock;
        Worker* worker = nullptr;                               // guarded by lock
        bool ending = false;                                    // guarded by lock
        std::atomic<juce::uint64> posted { 0 }, finished { 0 }; // written under lock
    };

    Shared& shared()
    {
        static Shared s;
        return s;
    }

    /** The thread; JUCE deletes it at shutdown, which waits for the job it is in. */
    class Worker final : private juce::Thread, private juce::DeletedAtShutdown
    {
    public:
        Worker() : juce::Thread ("editor files")
        {
            startThread (juce::Thread::Priority::low);
        }

        ~Worker() override
        {
            auto& s = shared();
            {
                const std::lock_guard<std::mutex> held (s.lock);
                s.ending = true;
                jobs.clear();
                wake.notify_all();
            }
            waitForThreadToExit (-1);

            // The dropped jobs count as run, so that nobody waits for them.
            const std::lock_guard<std::mutex> held (s.lock);
            s.finished = s.posted.load();
            s.ending = false;
            s.worker = nullptr;
        }

        /** Queues a job; the caller holds the shared lock. */
        void add (std::function<void()> job)
        {
            jobs.push_back (std::move (job));
            wake.notify_one();
        }

    private:
        void run() override
        {
           #if JUCE_LINUX
            // JUCE's low priority changes nothing on Linux: the host's GUI thread must win the core.
            setpriority (PRIO_PROCESS, (id_t) syscall (SYS_gettid), 10);
           #endif
            auto& s = shared();
            for (;;)
            {
                std::function<void()> job;
                {
                    std::unique_lock<std::mutex> held (s.lock);
                    wake.wait (held, [this, &s] { return s.ending || ! jobs.empty(); });
                    if (s.ending)
                        return;
                    job = std::move (jobs.front());
                    jobs.pop_front();
                }
                job();
                const std::lock_guard<std::mutex> held (s.lock);
                ++s.finished;
            }
        }

        std::deque<std::function<void()>> jobs; // guarded by the shared lock
        std::condition_variable wake;
    };
}

void post (std::function<void()> job)
{
    auto& s = shared();
    const std::lock_guard<std::mutex> held (s.lock);
    // JUCE is shutting the thread down: dropped, as the waiting ones are.
    if (s.ending)
        return;
    ++s.posted;
    if (s.worker == nullptr)
        s.worker = new Worker();
    s.worker->add (std::move (job));
}

bool isBusy() noexcept
{
    auto& s = shared();
    // Finished first: a job posted between the two reads counts as waiting.
    const auto finished = s.finished.load();
    return finished < s.posted.load();
}

} // namespace kelo::FileWorker
