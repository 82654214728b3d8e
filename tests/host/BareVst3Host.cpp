/*
 * Loads a VST3 plug-in's Linux module with dlopen and drives it through the raw interfaces. The
 * constructor makes the component and controller, activate sizes the audio buffers, process runs
 * blocks through them, and the editor calls put the view into an X11 window. What these steps
 * share sits in one Objects struct, which closeEditor, deactivate and the destructor take down
 * again. A failed load leaves a text in error and keeps whatever was made so far, so the
 * destructor tests its pointers, while the processing and state calls expect a load that
 * succeeded.
 */
#include "BareVst3Objects.h"

#if JUCE_LINUX

#include <dlfcn.h>

namespace host_test::bare_vst3_host
{
namespace
{
juce::String fromString128 (const Steinberg::Vst::String128 text)
{
    // VST3 strings are UTF-16, so the cast only changes the character type. The text is read up to
    // its terminating zero.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

/** The module inside a Linux bundle for this host's architecture. */
juce::File moduleInBundle (const juce::File& bundle)
{
    // The pointer size of this build picks the folder, since a process can only load modules of
    // its own width. On a 64-bit host, Foo.vst3 gives Foo.vst3/Contents/x86_64-linux/Foo.so.
    const auto folder = juce::String (sizeof (void*) == 8 ? "x86_64" : "i386") + "-linux";
    return bundle.getChildFile ("Contents").getChildFile (folder)
                 .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}
} // namespace
} // namespace host_test::bare_vst3_host

namespace host_test
{

//==============================================================================
struct BareVst3Host::Objects
{
    // The pointers start out null and are filled in this order by the constructor, so a null one
    // tells the destructor how far loading got.
    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::IPlugView* view = nullptr;
    // Set only after the view accepted its window. A view that createView merely keeps leaves it
    // false, and closeEditor then doesn't call removed on it.
    bool attached = false;

    // The plug-in gets plain pointers to these three, so they must outlive every plug-in object.
    // As members they do: they are destroyed only after the destructor's body has released the
    // plug-in.
    bare_vst3_objects::HostApplication hostApplication;
    bare_vst3_objects::ComponentHandler handler;
    bare_vst3_objects::PlugFrame frame;
    bool active = false;

    // The audio thread's share, sized by activate.
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::vector<std::vector<std::vector<float>>> inputs, outputs; // bus, channel, sample
    // Each layer points into the one before it: the bus structs hold the pointer arrays, and those
    // hold the sample vectors' data. Resizing a vector after activate would leave the plug-in with
    // dangling pointers.
    std::vector<std::vector<float*>> inputPointers, outputPointers;
    std::vector<Steinberg::Vst::AudioBusBuffers> inputBuses, outputBuses;
    std::unique_ptr<bare_vst3_objects::ParamChanges> inputChanges, outputChanges;
    Steinberg::Vst::ProcessContext context {};
    // Transport position in samples. It carries on through deactivate and activate, as neither
    // resets it.
    juce::int64 position = 0;
    // The fixed seed gives every host object the same input noise, so runs can be repeated.
    juce::Random noise { 7 };

    template <typename Function>
    Function symbol (const char* name) const { return reinterpret_cast<Function> (dlsym (library, name)); }
};

BareVst3Host::BareVst3Host (const juce::File& bundle) : objects (std::make_unique<Objects>())
{
    using namespace Steinberg;
    using namespace bare_vst3_objects;

    auto& o = *objects;
    const auto file = bare_vst3_host::moduleInBundle (bundle);
    // RTLD_NOW makes a missing symbol fail here instead of at some later call, and RTLD_LOCAL
    // keeps the plug-in's symbols from resolving those of libraries loaded later.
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
    // The order of the tests matters: ModuleEntry has to run before the factory is asked for, and
    // the last test also stores the factory.
    if (entry == nullptr || getFactory == nullptr || ! entry (o.library) || (o.factory = getFactory()) == nullptr)
    {
        error = "no ModuleEntry or factory in " + file.getFullPathName();
        return;
    }

    // A module lists several classes, its controller among them, so the category is compared. The
    // loop ends at the first audio effect class that yields a component.
    for (int32 i = 0; i < o.factory->countClasses() && o.component == nullptr; ++i)
    {
        PClassInfo info {};
        if (o.factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            o.factory->createInstance (info.cid, Vst::IComponent_iid, (void**) &o.component);
    }
    if (o.component == nullptr || o.component->initialize (&o.hostApplication) != kResultOk)
    {
        error = "no audio component";
        return;
    }

    // The controller is a class of its own in the same factory, and the component names its id. A
    // component that names none ends the load with an error.
    TUID controllerId {};
    if (o.component->getControllerClassId (controllerId) != kResultOk
        || o.factory->createInstance (controllerId, Vst::IEditController_iid, (void**) &o.controller) != kResultOk
        || o.controller == nullptr || o.controller->initialize (&o.hostApplication) != kResultOk)
    {
        error = "no edit controller";
        return;
    }

    // Success is judged by the pointers below, not by the results. Each pointer obtained here
    // holds a reference of its own, which the destructor releases separately from the component
    // and controller.
    o.component->queryInterface (Vst::IAudioProcessor_iid, (void**) &o.processor);
    o.component->queryInterface (Vst::IConnectionPoint_iid, (void**) &o.componentPoint);
    o.controller->queryInterface (Vst::IConnectionPoint_iid, (void**) &o.controllerPoint);
    if (o.processor == nullptr || o.componentPoint == nullptr || o.controllerPoint == nullptr)
    {
        error = "no audio processor or connection points";
        return;
    }

    // Connected both ways, so that either side can send messages to the other. The destructor
    // undoes both.
    o.componentPoint->connect (o.controllerPoint);
    o.controllerPoint->connect (o.componentPoint);
    o.controller->setComponentHandler (&o.handler);

    // The controller starts from the component's state, as every host does.
    MemoryStream state;
    o.component->getState (&state);
    // Writing left the position at the end of the stream. Without this rewind the controller would
    // read zero bytes.
    state.seek (0, IBStream::kIBSeekSet, nullptr);
    o.controller->setComponentState (&state);

    // The list is read once and not refreshed later, so findParameter can hand out pointers into
    // it that last as long as the host.
    for (int32 i = 0; i < o.controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (o.controller->getParameterInfo (i, info) == kResultOk)
            parameters.push_back ({ info.id, bare_vst3_host::fromString128 (info.title), (int) info.stepCount, info.flags,
                                    bare_vst3_host::fromString128 (info.shortTitle), bare_vst3_host::fromString128 (info.units) });
    }
}

BareVst3Host::~BareVst3Host()
{
    auto& o = *objects;
    // The view goes first because the controller made it, and processing stops before anything is
    // disconnected or terminated.
    closeEditor();
    deactivate();

    if (o.componentPoint != nullptr && o.controllerPoint != nullptr)
    {
        o.componentPoint->disconnect (o.controllerPoint);
        o.controllerPoint->disconnect (o.componentPoint);
    }
    // These were obtained with queryInterface, so they are given back before the objects behind
    // them are terminated.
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

    // Unloading comes last: the code of every plug-in object, its release included, lives in this
    // library. ModuleExit is looked up before dlclose makes the handle invalid.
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
    using namespace Steinberg;
    using namespace bare_vst3_objects;

    auto& o = *objects;
    o.sampleRate = sampleRate;
    o.blockSize = blockSize;

    // Rebuilds one direction's buses from what the component reports, so activating again with
    // another block size replaces all buffers. The same code serves inputs and outputs.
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
            // The pointer array is complete by now. Taking its data any earlier could leave a
            // stale address, as push_back may move the array.
            buses[(size_t) b].numChannels = info.channelCount;
            buses[(size_t) b].channelBuffers32 = pointers[(size_t) b].data();
        }
    };
    makeBuses (Vst::kInput, o.inputs, o.inputPointers, o.inputBuses);
    makeBuses (Vst::kOutput, o.outputs, o.outputPointers, o.outputBuses);
    for (int32 b = 0; b < o.component->getBusCount (Vst::kEvent, Vst::kInput); ++b)
        o.component->activateBus (Vst::kEvent, Vst::kInput, b, true);

    // One queue for each listed parameter and one to spare, made here so that the audio thread
    // needs no new queues. The capacity is at least 1 even without parameters.
    o.inputChanges = std::make_unique<ParamChanges> (parameters.size() + 1);
    o.outputChanges = std::make_unique<ParamChanges> (parameters.size() + 1);

    // VST3 wants the setup while the component is inactive, then setActive, then setProcessing;
    // deactivate goes back the same way.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
    if (o.processor->setupProcessing (setup) != kResultOk || o.component->setActive (true) != kResultOk)
        return false;

    // Set only once both calls succeeded. A failed activate therefore leaves deactivate with
    // nothing to do.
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
    using namespace Steinberg;

    auto& o = *objects;

    // Fresh noise for every block, roughly between -0.1 and 0.1: a random 0.75 becomes 0.2 * 0.25
    // = 0.05. The outputs are zeroed so that no samples of the last block remain in them.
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
        // All changes sit at sample 0. Two changes of one parameter land in the same queue in the
        // order given, and a change that finds no free queue is dropped.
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
    // 120 bpm is 2 quarter notes a second. At 48000 Hz, position 120000 is 2.5 s, hence 5.0
    // quarter notes, and the bar began at floor (5 / 4) * 4 = 4.0.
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

    // A failed call returns at once, so its parameter changes aren't passed on. The transport has
    // already moved.
    if (o.processor->process (data) != kResultOk)
        return false;

    for (int32 i = 0; i < o.outputChanges->getParameterCount(); ++i)
        if (auto* queue = o.outputChanges->getParameterData (i))
        {
            // Only the last point is reported, the value the parameter has when the block ends. An
            // empty queue asks for index -1, which getPoint refuses, so nothing is reported for
            // it.
            int32 offset = 0;
            Vst::ParamValue value = 0.0;
            if (queue->getPoint (queue->getPointCount() - 1, offset, value) == kResultTrue && outputChange)
                outputChange ({ queue->getParameterId(), value });
        }

    // One NaN or infinity in any channel fails the block, after the parameter changes have been
    // passed on.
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
    using namespace Steinberg;
    using namespace bare_vst3_objects;

    MemoryStream stream;
    // A component that fails to save gives an empty block.
    if (objects->component->getState (&stream) != kResultOk)
        return {};
    return stream.getData();
}

bool BareVst3Host::setState (const juce::MemoryBlock& state)
{
    using namespace Steinberg;
    using namespace bare_vst3_objects;

    // The stream works on its own copy, so the caller's block stays as it is. This restores the
    // component alone; the controller follows only when setComponentState is called with the same
    // state.
    MemoryStream stream (state);
    return objects->component->setState (&stream) == kResultOk;
}

int BareVst3Host::getLatencySamples()
{
    return (int) objects->processor->getLatencySamples();
}

void BareVst3Host::setComponentState (const juce::MemoryBlock& state)
{
    using namespace Steinberg;
    using namespace bare_vst3_objects;

    MemoryStream stream (state);
    objects->controller->setComponentState (&stream);
}

void BareVst3Host::setParamNormalized (Steinberg::Vst::ParamID id, double value)
{
    objects->controller->setParamNormalized (id, value);
}

double BareVst3Host::getParamNormalized (Steinberg::Vst::ParamID id)
{
    return objects->controller->getParamNormalized (id);
}

std::optional<Steinberg::Vst::ParamID> BareVst3Host::getMidiControllerParameter (int channel, int controller)
{
    using namespace Steinberg;

    Vst::IMidiMapping* mapping = nullptr;
    // The mapping is optional for a controller, so its absence means no assignment and not an
    // error. The query added a reference, released below before returning.
    if (objects->controller->queryInterface (Vst::IMidiMapping_iid, (void**) &mapping) != kResultOk || mapping == nullptr)
        return {};

    Vst::ParamID id = 0;
    // Asks about event bus 0 only.
    const auto found = mapping->getMidiControllerAssignment (0, (int16) channel, (Vst::CtrlNumber) controller, id) == kResultTrue;
    mapping->release();
    return found ? std::optional<Vst::ParamID> (id) : std::nullopt;
}

int BareVst3Host::takeRestartFlags() noexcept
{
    // Reading and clearing are one atomic step, so a flag sent from another thread at that moment
    // shows up in this call or in the next.
    return objects->handler.restartFlags.exchange (0);
}

//==============================================================================
bool BareVst3Host::createView()
{
    auto& o = *objects;
    if (o.view == nullptr)
        o.view = o.controller->createView (Steinberg::Vst::ViewType::kEditor);
    return o.view != nullptr;
}

bool BareVst3Host::openEditor (void* xDisplay, bool mapWindow)
{
    using namespace Steinberg;
    using namespace bare_vst3_objects;

    auto& o = *objects;
    auto* display = static_cast<Display*> (xDisplay);
    // Refuses while a window exists. createView stands last, so a refused call makes no view.
    if (display == nullptr || o.frame.window != 0 || ! createView())
        return false;

    ViewRect size {};
    // The frame is set before attaching because the plug-in asks it for the run loop. On failure
    // closeEditor also releases a view that createView had kept.
    if (o.view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue
        || o.view->setFrame (&o.frame) != kResultOk || o.view->getSize (&size) != kResultOk)
    {
        closeEditor();
        return false;
    }

    // Stored before attached is called, so a resizeView from inside that call already finds the
    // window. X refuses windows of zero width or height, hence the minimum of 1.
    o.frame.display = display;
    o.frame.window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0,
                                          (unsigned) juce::jmax (1, size.getWidth()), (unsigned) juce::jmax (1, size.getHeight()), 0, 0, 0);
    if (mapWindow)
        XMapWindow (display, o.frame.window);
    // Sends the requests out of Xlib's buffer now, as the plug-in may use the window through a
    // display connection of its own.
    XFlush (display);

    if (o.view->attached (reinterpret_cast<void*> (o.frame.window), kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        closeEditor();
        return false;
    }
    o.attached = true;
    return true;
}

void BareVst3Host::mapEditorWindow()
{
    auto& o = *objects;
    if (o.frame.display != nullptr && o.frame.window != 0)
    {
        XMapWindow (o.frame.display, o.frame.window);
        XFlush (o.frame.display);
    }
}

void BareVst3Host::closeEditor()
{
    auto& o = *objects;
    if (o.view != nullptr)
    {
        // The view has to leave the window while it still exists: removed, frame cleared,
        // released, and only then is the window destroyed.
        if (o.attached)
            o.view->removed();
        o.view->setFrame (nullptr);
        o.view->release();
        o.view = nullptr;
        o.attached = false;
    }

    if (o.frame.display != nullptr && o.frame.window != 0)
    {
        XDestroyWindow (o.frame.display, o.frame.window);
        XFlush (o.frame.display);
    }
    // Zeroed so that openEditor accepts a new window. Calling closeEditor with nothing open does
    // no more than this.
    o.frame.window = 0;
    o.frame.display = nullptr;
}

bool BareVst3Host::isEditorOpen() const noexcept
{
    return objects->attached;
}

unsigned long BareVst3Host::getEditorWindow() const noexcept
{
    return objects->view != nullptr ? (unsigned long) objects->frame.window : 0;
}

juce::Rectangle<int> BareVst3Host::getEditorSize() const
{
    Steinberg::ViewRect size {};
    if (objects->view == nullptr || objects->view->getSize (&size) != Steinberg::kResultOk)
        return {};
    return { size.getWidth(), size.getHeight() };
}

void BareVst3Host::runEventLoop (int milliseconds)
{
    objects->frame.run (milliseconds);
}

double BareVst3Host::takeLongestEventLoopCall()
{
    // Taking a value resets it to zero. The longest call and the busy time are separate, so taking
    // one leaves the other.
    return std::exchange (objects->frame.longestCallMs, 0.0);
}

double BareVst3Host::takeEventLoopBusyMs()
{
    return std::exchange (objects->frame.busyMs, 0.0);
}

} // namespace host_test

#endif
