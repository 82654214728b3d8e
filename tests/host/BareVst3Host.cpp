#include "BareVst3Host.h"

#if JUCE_LINUX

#include <X11/Xlib.h>
#include <chrono>
#include <dlfcn.h>
#include <poll.h>

namespace host_test
{
namespace
{
using namespace Steinberg;

bool sameIid (const TUID queried, const FUID& other) { return FUnknownPrivate::iidEqual (queried, other); }

/** Answers queryInterface for FUnknown and one interface of the object. */
template <typename Interface>
tresult answerFor (Interface* object, const TUID queried, void** obj)
{
    if (sameIid (queried, FUnknown::iid) || sameIid (queried, Interface::iid))
    {
        *obj = object;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// The host's objects below live as long as the host; their reference counts
// are not used, as a host that owns them outright does.

class HostApplication : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const juce::String text ("Vandrel bare test host");
        const auto length = juce::jmin (text.length(), 127);
        for (int i = 0; i < length; ++i)
            name[i] = (Vst::TChar) text[i];
        name[length] = 0;
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerFor<Vst::IHostApplication> (this, queried, obj); }
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

/** Counts what the plug-in tells the host; any thread may call it. */
class ComponentHandler : public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { ++performedEdits; return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override   { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32 flags) override { restartFlags.fetch_or ((int) flags); return kResultOk; }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerFor<Vst::IComponentHandler> (this, queried, obj); }
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::atomic<int> restartFlags { 0 }, performedEdits { 0 };
};

/** One parameter's points within a block; room reserved up front. */
class ParamQueue : public Vst::IParamValueQueue
{
public:
    ParamQueue() { points.reserve (16); }

    void reset (Vst::ParamID newId) { id = newId; points.clear(); }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override         { return (int32) points.size(); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= (int32) points.size())
            return kResultFalse;
        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        index = (int32) points.size();
        points.emplace_back (sampleOffset, value);
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerFor<Vst::IParamValueQueue> (this, queried, obj); }
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Vst::ParamID id = 0;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

/** The changes of one block, a queue per parameter, up to a fixed number of parameters. */
class ParamChanges : public Vst::IParameterChanges
{
public:
    explicit ParamChanges (size_t capacity) : queues (capacity) {}

    void clear() noexcept { used = 0; }

    int32 PLUGIN_API getParameterCount() override { return (int32) used; }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && (size_t) index < used ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (size_t i = 0; i < used; ++i)
            if (queues[i].getParameterId() == id)
            {
                index = (int32) i;
                return &queues[i];
            }

        if (used == queues.size())
            return nullptr;

        index = (int32) used;
        queues[used].reset (id);
        return &queues[used++];
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerFor<Vst::IParameterChanges> (this, queried, obj); }
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<ParamQueue> queues;
    size_t used = 0;
};

/** A stream over a block of memory, for getState and setState. */
class MemoryStream : public IBStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream (const juce::MemoryBlock& initial) : data (initial) {}

    const juce::MemoryBlock& getData() const noexcept { return data; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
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

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerFor<IBStream> (this, queried, obj); }
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    juce::MemoryBlock data;
    int64 position = 0;
};

/** The plug-in window's frame and the host's run loop behind it: the file
    descriptors and timers the plug-in registers, served on the GUI thread.
    The plug-in may register from a thread of its own, hence the lock. */
class PlugFrame : public IPlugFrame, public Linux::IRunLoop
{
public:
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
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
        if (sameIid (queried, Linux::IRunLoop::iid))
        {
            *obj = static_cast<Linux::IRunLoop*> (this);
            return kResultOk;
        }
        if (sameIid (queried, FUnknown::iid) || sameIid (queried, IPlugFrame::iid))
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
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
        do
        {
            std::vector<Handler> ready;
            std::vector<pollfd> fds;
            {
                const std::lock_guard<std::mutex> lock (mutex);
                for (const auto& h : handlers)
                    fds.push_back ({ h.fd, POLLIN, 0 });
                ready = handlers;
            }

            const auto now = juce::Time::getMillisecondCounter();
            const auto wait = (int) juce::jlimit<juce::int64> (0, 5, (juce::int64) end - (juce::int64) now);
            if (poll (fds.data(), (nfds_t) fds.size(), wait) > 0)
                for (size_t i = 0; i < fds.size(); ++i)
                    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && isRegistered (ready[i]))
                        ready[i].handler->onFDIsSet (ready[i].fd);

            for (auto* timer : takeDueTimers())
                timer->onTimer();
        }
        while (juce::Time::getMillisecondCounter() < end);
    }

    Display* display = nullptr;
    Window window = 0;

private:
    struct Handler { Linux::IEventHandler* handler; Linux::FileDescriptor fd; };
    struct Timer { Linux::ITimerHandler* handler; int interval; juce::uint32 last; };

    /** A handler unregistered by an earlier callback of this round is not called. */
    bool isRegistered (const Handler& h)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::any_of (handlers.begin(), handlers.end(), [&h] (const auto& other) { return other.handler == h.handler && other.fd == h.fd; });
    }

    std::vector<Linux::ITimerHandler*> takeDueTimers()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        std::vector<Linux::ITimerHandler*> due;
        const auto now = juce::Time::getMillisecondCounter();
        for (auto& t : timers)
            if (now - t.last >= (juce::uint32) t.interval)
            {
                t.last = now;
                due.push_back (t.handler);
            }
        return due;
    }

    std::mutex mutex;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

juce::String fromString128 (const Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

/** The module inside a Linux bundle for this host's architecture. */
juce::File moduleInBundle (const juce::File& bundle)
{
    const auto folder = juce::String (sizeof (void*) == 8 ? "x86_64" : "i386") + "-linux";
    return bundle.getChildFile ("Contents").getChildFile (folder)
                 .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}
} // namespace

//==============================================================================
struct BareVst3Host::Objects
{
    void* library = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    IPlugView* view = nullptr;

    HostApplication hostApplication;
    ComponentHandler handler;
    PlugFrame frame;
    bool active = false;

    // The audio thread's share, sized by activate.
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::vector<std::vector<std::vector<float>>> inputs, outputs; // bus, channel, sample
    std::vector<std::vector<float*>> inputPointers, outputPointers;
    std::vector<Vst::AudioBusBuffers> inputBuses, outputBuses;
    std::unique_ptr<ParamChanges> inputChanges, outputChanges;
    Vst::ProcessContext context {};
    juce::int64 position = 0;
    juce::Random noise { 7 };

    template <typename Function>
    Function symbol (const char* name) const { return reinterpret_cast<Function> (dlsym (library, name)); }
};

BareVst3Host::BareVst3Host (const juce::File& bundle) : objects (std::make_unique<Objects>())
{
    auto& o = *objects;
    const auto file = moduleInBundle (bundle);
    o.library = dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (o.library == nullptr)
    {
        error = "cannot load " + file.getFullPathName() + ": " + juce::String (dlerror());
        return;
    }

    using EntryFunction = bool (*) (void*);
    using FactoryFunction = IPluginFactory* (PLUGIN_API*)();
    const auto entry = o.symbol<EntryFunction> ("ModuleEntry");
    const auto getFactory = o.symbol<FactoryFunction> ("GetPluginFactory");
    if (entry == nullptr || getFactory == nullptr || ! entry (o.library) || (o.factory = getFactory()) == nullptr)
    {
        error = "no ModuleEntry or factory in " + file.getFullPathName();
        return;
    }

    for (int32 i = 0; i < o.factory->countClasses() && o.component == nullptr; ++i)
    {
        PClassInfo info {};
        if (o.factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            o.factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &o.component);
    }
    if (o.component == nullptr || o.component->initialize (&o.hostApplication) != kResultOk)
    {
        error = "no audio component";
        return;
    }

    TUID controllerId {};
    if (o.component->getControllerClassId (controllerId) != kResultOk
        || o.factory->createInstance (controllerId, Vst::IEditController::iid, (void**) &o.controller) != kResultOk
        || o.controller == nullptr || o.controller->initialize (&o.hostApplication) != kResultOk)
    {
        error = "no edit controller";
        return;
    }

    o.component->queryInterface (Vst::IAudioProcessor::iid, (void**) &o.processor);
    o.component->queryInterface (Vst::IConnectionPoint::iid, (void**) &o.componentPoint);
    o.controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &o.controllerPoint);
    if (o.processor == nullptr || o.componentPoint == nullptr || o.controllerPoint == nullptr)
    {
        error = "no audio processor or connection points";
        return;
    }

    o.componentPoint->connect (o.controllerPoint);
    o.controllerPoint->connect (o.componentPoint);
    o.controller->setComponentHandler (&o.handler);

    // The controller starts from the component's state, as every host does.
    MemoryStream state;
    o.component->getState (&state);
    state.seek (0, IBStream::kIBSeekSet, nullptr);
    o.controller->setComponentState (&state);

    for (int32 i = 0; i < o.controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (o.controller->getParameterInfo (i, info) == kResultOk)
            parameters.push_back ({ info.id, fromString128 (info.title), (int) info.stepCount });
    }
}

BareVst3Host::~BareVst3Host()
{
    auto& o = *objects;
    closeEditor();
    deactivate();

    if (o.componentPoint != nullptr && o.controllerPoint != nullptr)
    {
        o.componentPoint->disconnect (o.controllerPoint);
        o.controllerPoint->disconnect (o.componentPoint);
    }
    for (auto* point : { o.componentPoint, o.controllerPoint })
        if (point != nullptr)
            point->release();
    if (o.processor != nullptr)
        o.processor->release();
    if (o.controller != nullptr)
    {
        o.controller->setComponentHandler (nullptr);
        o.controller->terminate();
        o.controller->release();
    }
    if (o.component != nullptr)
    {
        o.component->terminate();
        o.component->release();
    }
    if (o.factory != nullptr)
        o.factory->release();

    if (o.library != nullptr)
    {
        if (const auto exit = o.symbol<bool (*)()> ("ModuleExit"))
            exit();
        dlclose (o.library);
    }
}

const BareParameter* BareVst3Host::findParameter (const juce::String& title) const
{
    for (const auto& p : parameters)
        if (p.title == title)
            return &p;
    return nullptr;
}

//==============================================================================
bool BareVst3Host::activate (double sampleRate, int blockSize)
{
    auto& o = *objects;
    o.sampleRate = sampleRate;
    o.blockSize = blockSize;

    const auto makeBuses = [&o, blockSize] (Vst::BusDirection direction, auto& data, auto& pointers, auto& buses)
    {
        const auto count = o.component->getBusCount (Vst::kAudio, direction);
        data.assign ((size_t) count, {});
        pointers.assign ((size_t) count, {});
        buses.assign ((size_t) count, Vst::AudioBusBuffers {});
        for (int32 b = 0; b < count; ++b)
        {
            Vst::BusInfo info {};
            o.component->getBusInfo (Vst::kAudio, direction, b, info);
            o.component->activateBus (Vst::kAudio, direction, b, true);
            data[(size_t) b].assign ((size_t) info.channelCount, std::vector<float> ((size_t) blockSize, 0.0f));
            for (auto& channel : data[(size_t) b])
                pointers[(size_t) b].push_back (channel.data());
            buses[(size_t) b].numChannels = info.channelCount;
            buses[(size_t) b].channelBuffers32 = pointers[(size_t) b].data();
        }
    };
    makeBuses (Vst::kInput, o.inputs, o.inputPointers, o.inputBuses);
    makeBuses (Vst::kOutput, o.outputs, o.outputPointers, o.outputBuses);
    for (int32 b = 0; b < o.component->getBusCount (Vst::kEvent, Vst::kInput); ++b)
        o.component->activateBus (Vst::kEvent, Vst::kInput, b, true);

    o.inputChanges = std::make_unique<ParamChanges> (parameters.size() + 1);
    o.outputChanges = std::make_unique<ParamChanges> (parameters.size() + 1);

    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
    if (o.processor->setupProcessing (setup) != kResultOk || o.component->setActive (true) != kResultOk)
        return false;

    o.active = true;
    o.processor->setProcessing (true);
    return true;
}

void BareVst3Host::deactivate()
{
    auto& o = *objects;
    if (! o.active)
        return;
    o.processor->setProcessing (false);
    o.component->setActive (false);
    o.active = false;
}

bool BareVst3Host::process (const std::vector<BareChange>& changes, bool playing,
                            const std::function<void (const BareChange&)>& outputChange)
{
    auto& o = *objects;

    for (auto& bus : o.inputs)
        for (auto& channel : bus)
            for (auto& x : channel)
                x = 0.2f * (o.noise.nextFloat() - 0.5f);
    for (auto& bus : o.outputs)
        for (auto& channel : bus)
            std::fill (channel.begin(), channel.end(), 0.0f);

    o.inputChanges->clear();
    o.outputChanges->clear();
    for (const auto& change : changes)
    {
        int32 index = 0, point = 0;
        if (auto* queue = o.inputChanges->addParameterData (change.id, index))
            queue->addPoint (0, change.value, point);
    }

    // 120 bpm in 4/4, moving only while playing.
    auto& c = o.context;
    c.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid
            | Vst::ProcessContext::kProjectTimeMusicValid | Vst::ProcessContext::kBarPositionValid
            | (playing ? Vst::ProcessContext::kPlaying : 0);
    c.sampleRate = o.sampleRate;
    c.tempo = 120.0;
    c.timeSigNumerator = c.timeSigDenominator = 4;
    c.projectTimeSamples = o.position;
    c.projectTimeMusic = (double) o.position / o.sampleRate * 2.0;
    c.barPositionMusic = std::floor (c.projectTimeMusic / 4.0) * 4.0;
    if (playing)
        o.position += o.blockSize;

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = o.blockSize;
    data.numInputs = (int32) o.inputBuses.size();
    data.numOutputs = (int32) o.outputBuses.size();
    data.inputs = o.inputBuses.data();
    data.outputs = o.outputBuses.data();
    data.inputParameterChanges = o.inputChanges.get();
    data.outputParameterChanges = o.outputChanges.get();
    data.processContext = &c;

    if (o.processor->process (data) != kResultOk)
        return false;

    for (int32 i = 0; i < o.outputChanges->getParameterCount(); ++i)
        if (auto* queue = o.outputChanges->getParameterData (i))
        {
            int32 offset = 0;
            Vst::ParamValue value = 0.0;
            if (queue->getPoint (queue->getPointCount() - 1, offset, value) == kResultTrue && outputChange)
                outputChange ({ queue->getParameterId(), value });
        }

    for (const auto& bus : o.outputs)
        for (const auto& channel : bus)
            for (auto x : channel)
                if (! std::isfinite (x))
                    return false;
    return true;
}

//==============================================================================
juce::MemoryBlock BareVst3Host::getState()
{
    MemoryStream stream;
    if (objects->component->getState (&stream) != kResultOk)
        return {};
    return stream.getData();
}

bool BareVst3Host::setState (const juce::MemoryBlock& state)
{
    MemoryStream stream (state);
    return objects->component->setState (&stream) == kResultOk;
}

int BareVst3Host::getLatencySamples()
{
    return (int) objects->processor->getLatencySamples();
}

void BareVst3Host::setComponentState (const juce::MemoryBlock& state)
{
    MemoryStream stream (state);
    objects->controller->setComponentState (&stream);
}

void BareVst3Host::setParamNormalized (Vst::ParamID id, double value)
{
    objects->controller->setParamNormalized (id, value);
}

double BareVst3Host::getParamNormalized (Vst::ParamID id)
{
    return objects->controller->getParamNormalized (id);
}

int BareVst3Host::takeRestartFlags() noexcept
{
    return objects->handler.restartFlags.exchange (0);
}

int BareVst3Host::getPerformedEdits() const noexcept
{
    return objects->handler.performedEdits.load();
}

//==============================================================================
bool BareVst3Host::openEditor (void* xDisplay)
{
    auto& o = *objects;
    auto* display = static_cast<Display*> (xDisplay);
    if (display == nullptr || o.view != nullptr)
        return false;

    o.view = o.controller->createView (Vst::ViewType::kEditor);
    if (o.view == nullptr)
        return false;

    ViewRect size {};
    if (o.view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue
        || o.view->setFrame (&o.frame) != kResultOk || o.view->getSize (&size) != kResultOk)
    {
        closeEditor();
        return false;
    }

    o.frame.display = display;
    o.frame.window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0,
                                          (unsigned) juce::jmax (1, size.getWidth()), (unsigned) juce::jmax (1, size.getHeight()), 0, 0, 0);
    XMapWindow (display, o.frame.window);
    XFlush (display);

    if (o.view->attached (reinterpret_cast<void*> (o.frame.window), kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        closeEditor();
        return false;
    }
    return true;
}

void BareVst3Host::closeEditor()
{
    auto& o = *objects;
    if (o.view != nullptr)
    {
        o.view->removed();
        o.view->setFrame (nullptr);
        o.view->release();
        o.view = nullptr;
    }

    if (o.frame.display != nullptr && o.frame.window != 0)
    {
        XDestroyWindow (o.frame.display, o.frame.window);
        XFlush (o.frame.display);
    }
    o.frame.window = 0;
    o.frame.display = nullptr;
}

bool BareVst3Host::isEditorOpen() const noexcept
{
    return objects->view != nullptr;
}

void BareVst3Host::runEventLoop (int milliseconds)
{
    objects->frame.run (milliseconds);
}

} // namespace host_test

#endif
