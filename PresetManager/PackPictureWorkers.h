#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace PresetManager
{

/** The threads that make pack pictures (PackPictures). They live from the first
    picture asked for until JUCE shuts down in the module, after its last
    instance has gone, so no editor or browser that closes waits for them; while
    nothing is asked they wait without waking. Every task looks for its stop
    often (at each row a picture decodes), so ending them waits only for the
    step each is in: a thread is never stopped by a bound, and never killed. */
class PackPictureWorkers : private juce::DeletedAtShutdown
{
public:
    /** A piece of work; stopped() turns true once the workers end. */
    using Task = std::function<void (const std::function<bool()>& stopped)>;

    /** eachCheck runs at every look for the stop: a test slows the work with it (any thread). */
    explicit PackPictureWorkers (std::function<void()> eachCheck = {});
    /** Tells the tasks to stop and waits for each to reach its next check (any thread). */
    ~PackPictureWorkers() override;

    /** Queues a task; the most recent runs first, so what came into view last is
        made first. The threads start with the first task (any thread). */
    void add (Task task);

    /** True while a task runs or waits (any thread). */
    bool isBusy() const;

    // getInstance(): the module's workers, deleted at JUCE's shutdown (any thread).
    JUCE_DECLARE_SINGLETON (PackPictureWorkers, false)

private:
    class Worker;
    void work();

    static constexpr int threadCount = 2;
    const std::function<void()> eachCheck;
    const std::function<bool()> stopped;

    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<Task> tasks;                       // guarded by lock
    int running = 0;                              // guarded by lock
    std::vector<std::unique_ptr<Worker>> threads; // made under lock, never once ending is set
    std::atomic<bool> ending { false };           // set under lock

    JUCE_DECLARE_NON_COPYABLE (PackPictureWorkers)
};

} // namespace PresetManager
