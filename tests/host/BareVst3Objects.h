/*
 * Implements what the plug-in calls back into: parameter queues, a memory stream, restart flags,
 * and a window frame with a poll-based run loop. ParamChanges hands out ParamQueue objects that it
 * reuses from block to block, found by parameter id. MemoryStream reads and writes at one shared
 * position, so whoever writes has to seek before reading back. PlugFrame copies its lists under a
 * mutex and calls the plug-in with the mutex released, so callbacks may register and unregister
 * freely.
 */
#pragma once

// The host's side of the VST3 interfaces that BareVst3Host hands the plug-in:
// its application, component handler, parameter changes, streams and the
// plug-in window's frame with the run loop behind it. They live as long as the
// host that owns them outright, so their reference counts are not used.
#include "BareVst3Host.h"

#if JUCE_LINUX

#include <X11/Xlib.h>
#include <poll.h>

namespace host_test::bare_vst3_objects
{
using namespace Steinberg;

inline bool sameIid (const TUID queried, const TUID other) { return FUnknownPrivate::iidEqual (queried, other); }

/** Answers queryInterface for FUnknown and one interface of the object. */
template <typename Interface>
tresult answerFor (Interface* object, const TUID interfaceId, const TUID queried, void** obj)
{
    // FUnknown and the interface get the same pointer, which works because these classes have a
    // single interface base. PlugFrame has two and answers for itself.
    if (sameIid (queried, FUnknown_iid) || sameIid (queried, interfaceId))
    {
        *obj = object;
        return kResultOk;
    }
    *obj = nullptr;
    // The pointer is nulled on refusal, so a caller that tests only the pointer sees the failure
    // too.
    return kNoInterface;
}

class HostApplication final : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const juce::String text ("Vandrel bare test host");
        // A String128 holds 128 characters, one of them the closing zero, hence at most 127 of
        // text. The 22 characters here fill places 0 to 21, and the zero goes to 22.
        const auto length = juce::jmin (text.length(), 127);
        for (int i = 0; i < length; ++i)
            name[i] = (Vst::TChar) text[i];
        name[length] = 0;
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        // Plug-ins ask the host for message and attribute list objects here. This host makes none,
        // so a plug-in must cope with the null it gets.
        return kNotImplemented;
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerFor<Vst::IHostApplication> (this, Vst::IHostApplication_iid, queried, obj); }
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

/** Counts what the plug-in tells the host; any thread may call it. */
class ComponentHandler final : public Vst::IComponentHandler
{
public:
    // Edits are accepted but not recorded; restart flags are all this handler keeps.
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override   { return kResultOk; }
    // Flags gather until the host takes them: 2 and then 8 leave 10. The same flag sent twice
    // shows once, so the result tells what was asked for, not how often.
    tresult PLUGIN_API restartComponent (int32 flags) override { restartFlags.fetch_or ((int) flags); return kResultOk; }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerFor<Vst::IComponentHandler> (this, Vst::IComponentHandler_iid, queried, obj); }
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::atomic<int> restartFlags { 0 };
};

/** One parameter's points within a block; room reserved up front. */
class ParamQueue final : public Vst::IParamValueQueue
{
public:
    // Up to 16 points fit without allocating on the audio thread. ParamChanges builds its queues
    // in place, which matters because copying a vector need not keep its reserved room.
    ParamQueue() { points.reserve (16); }

    // Clearing drops the points but keeps their memory for the next block.
    void reset (Vst::ParamID newId) { id = newId; points.clear(); }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override         { return (int32) points.size(); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        // The host asks for the point at count - 1, which is -1 for an empty queue, so negative
        // indices must be refused and not cast to size_t.
        if (index < 0 || index >= (int32) points.size())
            return kResultFalse;
        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        // The new point goes to the end, so its index is the count before it was added. Points
        // stay in the order of the calls.
        index = (int32) points.size();
        points.emplace_back (sampleOffset, value);
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerFor<Vst::IParamValueQueue> (this, Vst::IParamValueQueue_iid, queried, obj); }
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Vst::ParamID id = 0;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

/** The changes of one block, a queue per parameter, up to a fixed number of parameters. */
class ParamChanges final : public Vst::IParameterChanges
{
public:
    // The vector gets its full size here and never grows, so queue pointers handed out stay valid
    // as long as this object.
    explicit ParamChanges (size_t capacity) : queues (capacity) {}

    // Only the count goes back to zero. The queues keep their old contents until addParameterData
    // takes them again.
    void clear() noexcept { used = 0; }

    int32 PLUGIN_API getParameterCount() override { return (int32) used; }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && (size_t) index < used ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        // A parameter has one queue per block, so a known id gets its existing queue back. Ids 5,
        // 9, 5 give indices 0, 1, 0 and leave two queues in use.
        for (size_t i = 0; i < used; ++i)
            if (queues[i].getParameterId() == id)
            {
                index = (int32) i;
                return &queues[i];
            }

        // When every queue is taken the caller gets null and index is left alone. Growing instead
        // would move the queues and allocate on the audio thread.
        if (used == queues.size())
            return nullptr;

        index = (int32) used;
        // The queue may still hold another parameter's id and points from an earlier block.
        queues[used].reset (id);
        return &queues[used++];
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerFor<Vst::IParameterChanges> (this, Vst::IParameterChanges_iid, queried, obj); }
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<ParamQueue> queues;
    size_t used = 0;
};

/** A stream over a block of memory, for getState and setState. */
class MemoryStream final : public IBStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream (const juce::MemoryBlock& initial) : data (initial) {}

    const juce::MemoryBlock& getData() const noexcept { return data; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Reads what is left when less remains than was asked for: with 10 bytes and position 8, a
        // request for 4 copies 2. The result is kResultTrue even then, so the number of bytes read
        // is what shows the end.
        const auto available = (int64) data.getSize() - position;
        const auto n = (int32) juce::jlimit ((int64) 0, available, (int64) juce::jmax (0, numBytes));
        if (n > 0)
            std::memcpy (buffer, static_cast<const char*> (data.getData()) + position, (size_t) n);
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultTrue;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        // Writes over existing bytes and grows the block only for what goes past its end: with 10
        // bytes and position 8, writing 4 replaces 2 and makes the size 12. A negative count
        // writes nothing.
        const auto n = juce::jmax (0, numBytes);
        if ((int64) data.getSize() < position + n)
            data.setSize ((size_t) (position + n));
        if (n > 0)
            std::memcpy (static_cast<char*> (data.getData()) + position, buffer, (size_t) n);
        position += n;
        if (numBytesWritten != nullptr)
            *numBytesWritten = n;
        return kResultTrue;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end: with 10 bytes, an offset of -4
        // leads to position 6. A target before the start is refused and the position stays.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) data.getSize();
        const auto target = base + pos;
        if (target < 0)
            return kResultFalse;
        position = target;
        if (result != nullptr)
            *result = position;
        return kResultTrue;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerFor<IBStream> (this, IBStream_iid, queried, obj); }
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    juce::MemoryBlock data;
    int64 position = 0;
};

/** The plug-in window's frame and the host's run loop behind it: the file
    descriptors and timers the plug-in registers, served on the GUI thread.
    The plug-in may register from a thread of its own, hence the lock. */
class PlugFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        // The window is resized first, then the view is told, and its answer is returned. Without
        // a window the view alone takes the new size.
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;
        if (display != nullptr && window != 0)
        {
            XResizeWindow (display, window, (unsigned) juce::jmax (1, newSize->getWidth()), (unsigned) juce::jmax (1, newSize->getHeight()));
            XFlush (display);
        }
        return view->onSize (newSize);
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // One handler may register several descriptors, each an entry of its own. Unregistering
        // names only the handler and so removes all its entries.
        handlers.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(), [handler] (const auto& h) { return h.handler == handler; }), handlers.end());
        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // An interval of 0 would be due in every round, so 1 ms is the least. Starting from the
        // current time puts the first call a full interval after registration.
        timers.push_back ({ handler, (int) juce::jmax ((Linux::TimerInterval) 1, milliseconds), juce::Time::getMillisecondCounter() });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return t.handler == handler; }), timers.end());
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        // The plug-in finds the run loop by querying its frame. The two bases lie at different
        // addresses, so each needs its own cast before the pointer becomes void*. FUnknown always
        // goes through IPlugFrame, which gives the object one identity.
        if (sameIid (queried, Linux::IRunLoop_iid))
        {
            *obj = static_cast<Linux::IRunLoop*> (this);
            return kResultOk;
        }
        if (sameIid (queried, FUnknown_iid) || sameIid (queried, IPlugFrame_iid))
        {
            *obj = static_cast<IPlugFrame*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    /** Polls the registered descriptors and runs due timers for this long (GUI thread). */
    void run (int milliseconds)
    {
        // A negative time counts as zero, and even then the loop makes one round.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
        do
        {
            // Copies of the lists, with equal indices: fds[i] belongs to ready[i]. The mutex isn't
            // recursive, so holding it during a callback that unregisters its handler would
            // deadlock.
            std::vector<Handler> ready;
            std::vector<pollfd> fds;
            {
                const std::lock_guard<std::mutex> lock (mutex);
                for (const auto& h : handlers)
                    fds.push_back ({ h.fd, POLLIN, 0 });
                ready = handlers;
            }

            const auto now = juce::Time::getMillisecondCounter();
            // Waits 5 ms at most, so that timers are looked at often while no descriptor is ready,
            // and never past the end: with 40 ms left it waits 5, with 3 left it waits 3.
            const auto wait = (int) juce::jlimit<juce::int64> (0, 5, (juce::int64) end - (juce::int64) now);
            // Once its time is up the loop calls nothing more: a handler
            // that has more to do finds its descriptor ready next time.
            if (poll (fds.data(), (nfds_t) fds.size(), wait) > 0)
                for (size_t i = 0; i < fds.size() && juce::Time::getMillisecondCounter() < end; ++i)
                    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && isRegistered (ready[i]))
                        timed ([&] { ready[i].handler->onFDIsSet (ready[i].fd); });

            for (auto* timer : takeDueTimers())
                timed ([timer] { timer->onTimer(); });
        }
        while (juce::Time::getMillisecondCounter() < end);
    }

    Display* display = nullptr;
    Window window = 0;
    /** The longest single callback into the plug-in so far, in milliseconds: how
        long it held the host's GUI thread at once (GUI thread). */
    double longestCallMs = 0.0, busyMs = 0.0;

private:
    template <typename Call>
    void timed (Call&& call)
    {
        // Measures one callback for both figures: calls of 2 ms and 7 ms leave a longest of 7 and
        // a busy time of 9. Time spent waiting in poll isn't counted.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        call();
        const auto took = juce::Time::getMillisecondCounterHiRes() - start;
        longestCallMs = std::max (longestCallMs, took);
        busyMs += took;
    }

    // The handlers belong to the plug-in; these are plain pointers without a reference.
    struct Handler { Linux::IEventHandler* handler; Linux::FileDescriptor fd; };
    struct Timer { Linux::ITimerHandler* handler; int interval; juce::uint32 last; };

    /** A handler unregistered by an earlier callback of this round is not called. */
    bool isRegistered (const Handler& h)
    {
        // Handler and descriptor must both match, since a handler may have dropped one descriptor
        // and registered another. The lock ends before the callback starts.
        const std::lock_guard<std::mutex> lock (mutex);
        return std::any_of (handlers.begin(), handlers.end(), [&h] (const auto& other) { return other.handler == h.handler && other.fd == h.fd; });
    }

    std::vector<Linux::ITimerHandler*> takeDueTimers()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        std::vector<Linux::ITimerHandler*> due;
        // The unsigned difference stays right when the 32-bit counter wraps: from 4294967290 to 4
        // is 10 ms.
        const auto now = juce::Time::getMillisecondCounter();
        for (auto& t : timers)
            if (now - t.last >= (juce::uint32) t.interval)
            {
                // Counted from now, so missed ticks aren't made up: a 10 ms timer last run at 100
                // and seen at 135 is called once and is next due at 145.
                t.last = now;
                due.push_back (t.handler);
            }
        return due;
    }

    // Guards the two lists below. The display, the window and the time figures are outside it and
    // belong to the GUI thread.
    std::mutex mutex;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

} // namespace host_test::bare_vst3_objects

#endif
