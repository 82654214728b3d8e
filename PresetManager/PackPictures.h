#pragma once

#include "PackPicture.h"
#include "PresetLibrary.h"
#include <map>
#include <memory>

namespace PresetManager
{
class PackPictureWorkers;

/** The pack pictures of the browser, found and made away from the message
    thread: a tile asks for its pack's picture when it comes into view, and a
    worker thread (PackPictureWorkers) looks the image file up, reads it,
    checks it and makes the picture at the size it is drawn (PackPicture),
    the default picture when the pack's own is none; the message thread is
    told once it is there. Nothing of it touches the disk on the message
    thread. A picture no tile wants any more is not made, or stops being made.

    Made pictures are kept, the most recently used within a memory budget,
    keyed by the file's path, size and modification time and the size made, so
    a file replaced under the same name is made again, and packs that show one
    file share its picture. Each pack remembers the file it showed last.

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

    /** What is known of a pack key: made (the file it was found at, and a valid
        picture, or a null one when neither that file nor the default picture is
        one) or not yet. */
    struct Found
    {
        bool made = false;
        juce::File file;
        PackPicture picture;
    };

    struct Listener
    {
        virtual ~Listener() = default;
        /** The picture of this pack key was found and made, or found to be none (message thread). */
        virtual void packPictureMade (const juce::String& packKey, const Found& found) = 0;
    };
    /** (message thread) */
    void addListener (Listener* listener)    { listeners.add (listener); }
    /** (message thread) */
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** What a tile asks for: a pack folder's picture at a size. Made from the
        path alone, without touching the disk (any thread). */
    static juce::String packKeyFor (const juce::File& packFolder, PackPictureSize size);
    /** The key of a file's picture at a size: path, byte size, modification time
        and size. It reads the file's status: never on the message thread (any thread). */
    static juce::String fileKeyFor (const juce::File& image, PackPictureSize size);

    /** What the pack key showed last, while its picture is kept (message thread). */
    Found find (const juce::String& packKey);

    /** Has the pack's image looked up in the library (under its image name) and
        its picture made, unless that is being done; when it was made before,
        the lookup finds whether the file changed, and the picture is made again
        only then. Each request is one want of it, until it arrives or is
        withdrawn (message thread). */
    void request (const juce::String& packKey, const PresetLibrary& library, const juce::String& imageName, PackPictureSize size);
    /** Takes back one request of the key: once none wants it, it is not made, or
        its making stops (message thread). */
    void withdraw (const juce::String& packKey);

    /** True while a picture is being found or made, or waits to be handed over (message thread). */
    bool isBusy() const noexcept { return ! pending.empty(); }
    /** How many packs' pictures were asked for so far while none was known (message thread). */
    int getRequestCount() const noexcept { return requests; }

    /** The memory the kept pictures may take. */
    static constexpr size_t budgetBytes = 24u << 20;

private:
    struct Shared;
    struct Pending;
    void handleAsyncUpdate() override;

    PackPictureWorkers* ownWorkers = nullptr; // null: the module's
    const std::shared_ptr<Shared> shared;
    /** For each pack key, the file key of the picture it showed last. */
    std::map<juce::String, juce::String> packs;
    std::map<juce::String, std::shared_ptr<Pending>> pending;
    int requests = 0;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (PackPictures)
};

} // namespace PresetManager
