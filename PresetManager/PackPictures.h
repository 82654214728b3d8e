#pragma once

#include "PackPicture.h"
#include <map>
#include <mutex>
#include <set>

namespace PresetManager
{

/** The pack pictures of the browser, made away from the message thread: a
    tile asks for its picture when it first comes into view, a worker thread
    reads the file, checks it and makes the picture at the size it is drawn
    (PackPicture), and the message thread is told once it is there. Made
    pictures are kept, the most recently used within a memory budget, keyed by
    the file's path, size and modification time and the size made, so a file
    replaced under the same name is made again.

    One for the process while any browser holds it (juce::SharedResourcePointer);
    its threads start with the first request and end with it. */
class PackPictures : private juce::AsyncUpdater
{
public:
    /** (message thread) */
    PackPictures();
    /** Stops the workers, waiting for a picture being made to give up (message thread). */
    ~PackPictures() override;

    struct Listener
    {
        virtual ~Listener() = default;
        /** The picture of this key was made, or found to be none (message thread). */
        virtual void packPictureMade (const juce::String& key) = 0;
    };
    /** (message thread) */
    void addListener (Listener* listener)    { listeners.add (listener); }
    /** (message thread) */
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The key of a file's picture at a size: path, byte size, modification time and size (message thread). */
    static juce::String keyFor (const juce::File& image, PackPictureSize size);

    /** What is known of a key: made (a valid picture, or a null one for a file
        that is no picture) or not yet (message thread). */
    struct Found
    {
        bool made = false;
        PackPicture picture;
    };
    Found find (const juce::String& key);

    /** Has the picture of the key made from the file, unless it is made or being made (message thread). */
    void request (const juce::String& key, const juce::File& image, PackPictureSize size);

    /** True while a picture is being made or waits to be handed over (message thread). */
    bool isBusy() const noexcept { return ! pending.empty(); }
    /** How many pictures were asked to be made so far (message thread). */
    int getRequestCount() const noexcept { return requests; }

    /** The memory the kept pictures may take. */
    static constexpr size_t budgetBytes = 24u << 20;

private:
    class Job;
    void handleAsyncUpdate() override;
    void keepWithinBudget();

    struct Entry
    {
        PackPicture picture;
        juce::uint64 lastUse = 0;
    };

    std::unique_ptr<juce::ThreadPool> workers;
    std::map<juce::String, Entry> made;
    std::set<juce::String> pending;
    size_t keptBytes = 0;
    juce::uint64 uses = 0;
    int requests = 0;
    juce::ListenerList<Listener> listeners;

    std::mutex finishedLock;
    std::vector<std::pair<juce::String, PackPicture>> finished; // guarded by finishedLock

    JUCE_DECLARE_NON_COPYABLE (PackPictures)
};

} // namespace PresetManager
