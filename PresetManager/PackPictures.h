#pragma once

#include "PackPicture.h"
#include <map>
#include <memory>

namespace PresetManager
{
class PackPictureWorkers;

/** The pack pictures of the browser, made away from the message thread: a
    tile asks for its picture when it first comes into view, a worker thread
    (PackPictureWorkers) reads the file, checks it and makes the picture at the
    size it is drawn (PackPicture), and the message thread is told once it is
    there. A picture no tile wants any more is not made, or stops being made.
    Made pictures are kept, the most recently used within a memory budget,
    keyed by the file's path, size and modification time and the size made, so
    a file replaced under the same name is made again.

    One for the process while any browser holds it (juce::SharedResourcePointer);
    when it goes, the pictures being made are given up without waiting. */
class PackPictures : private juce::AsyncUpdater
{
public:
    /** Made by the module's workers (message thread). */
    PackPictures();
    /** Made by these workers, which must be there for every request (message thread). */
    explicit PackPictures (PackPictureWorkers& workers);
    /** Gives up the pictures being made; waits for none of them (message thread). */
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

    /** Has the picture of the key made from the file, unless it is made or being
        made; each request is one want of it, until withdrawn (message thread). */
    void request (const juce::String& key, const juce::File& image, PackPictureSize size);
    /** Takes back one request of the key: once none wants it, it is not made, or
        its making stops (message thread). */
    void withdraw (const juce::String& key);

    /** True while a picture is being made or waits to be handed over (message thread). */
    bool isBusy() const noexcept { return ! pending.empty(); }
    /** How many pictures were asked to be made so far (message thread). */
    int getRequestCount() const noexcept { return requests; }

    /** The memory the kept pictures may take. */
    static constexpr size_t budgetBytes = 24u << 20;

private:
    struct Inbox;
    struct Pending;
    void handleAsyncUpdate() override;
    void keepWithinBudget();

    struct Entry
    {
        PackPicture picture;
        juce::uint64 lastUse = 0;
    };

    PackPictureWorkers* ownWorkers = nullptr; // null: the module's
    const std::shared_ptr<Inbox> inbox;
    std::map<juce::String, Entry> made;
    std::map<juce::String, std::shared_ptr<Pending>> pending;
    size_t keptBytes = 0;
    juce::uint64 uses = 0;
    int requests = 0;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (PackPictures)
};

} // namespace PresetManager
