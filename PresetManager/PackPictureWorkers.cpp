#include "PackPictureWorkers.h"

#if JUCE_LINUX
 #include <sys/resource.h>
 #include <sys/syscall.h>
 #include <unistd.h>
#endif

namespace PresetManager
{

class PackPictureWorkers::Worker : public juce::Thread
{
public:
    explicit Worker (PackPictureWorkers& o) : juce::Thread ("pack pictures"), owner (o) {}

    void run() override
    {
       #if JUCE_LINUX
        // JUCE's low priority changes nothing on Linux; a nice value makes the
        // host's GUI thread win the core it shares with a picture being made.
        setpriority (PRIO_PROCESS, (id_t) syscall (SYS_gettid), 10);
       #endif
        owner.work();
    }

private:
    PackPictureWorkers& owner;
};

JUCE_IMPLEMENT_SINGLETON (PackPictureWorkers)

PackPictureWorkers::PackPictureWorkers (std::function<void()> check)
    : eachCheck (std::move (check)),
      stopped ([this]
               {
                   if (eachCheck)
                       eachCheck();
                   return ending.load();
               })
{
}

PackPictureWorkers::~PackPictureWorkers()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        ending = true;
    }
    wake.notify_all();

    // Each ends at its task's next check; no bound, so nothing is ever killed.
    for (auto& t : threads)
        t->waitForThreadToExit (-1);
    threads.clear();
    tasks.clear();
    clearSingletonInstance();
}

void PackPictureWorkers::add (Task task)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (ending)
            return;
        tasks.push_front (std::move (task));
        if (threads.empty())
            for (int i = 0; i < threadCount; ++i)
            {
                threads.push_back (std::make_unique<Worker> (*this));
                threads.back()->startThread (juce::Thread::Priority::low);
            }
    }
    wake.notify_one();
}

bool PackPictureWorkers::isBusy() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return running > 0 || ! tasks.empty();
}

void PackPictureWorkers::work()
{
    std::unique_lock<std::mutex> guard (lock);
    for (;;)
    {
        wake.wait (guard, [this] { return ending || ! tasks.empty(); });
        if (ending)
            return;

        auto task = std::move (tasks.front());
        tasks.pop_front();
        ++running;
        guard.unlock();
        task (stopped);
        task = nullptr; // what it holds goes here, not on the thread that queued it
        guard.lock();
        --running;
    }
}

} // namespace PresetManager
