// Loads and unloads the VST3 module the way a host's plug-in scan and its
// sessions do, many times in one process: open the library, make the component
// and its controller, prepare and run a few blocks, tear everything down and
// close the library. Built with AddressSanitizer, LeakSanitizer then reports at
// exit whatever each cycle left behind: a module (or a library it brought in)
// that keeps memory past its unload loses it for good in a host that rescans.
//
//   vandrel_unload_cycles MODULE.so [CYCLES]
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Steinberg;

// Never returning is part of the contract: callers use pointers right after a failed check would
// have ended here, and createClass ends with this call instead of a return value.
[[noreturn]] void fail (const std::string& what)
{
    std::fprintf (stderr, "vandrel_unload_cycles: %s\n", what.c_str());
    std::exit (1);
}

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerCycle = 8;

/** Audio buffers for every bus of one direction, silent, as a host hands them over. */
struct Buses
{
    // Activates every bus, then builds three layers in order: samples, channel pointers into the
    // samples, and bus records pointing at those pointers. The raw pointers tie the layers
    // together, so the object has to stay alive and unchanged while the processor uses it.
    Buses (Vst::IComponent& component, Vst::BusDirection direction)
    {
        const auto count = component.getBusCount (Vst::kAudio, direction);
        for (int32 b = 0; b < count; ++b)
        {
            Vst::BusInfo info {};
            component.getBusInfo (Vst::kAudio, direction, b, info);
            component.activateBus (Vst::kAudio, direction, b, true);
            // One flat block holds all channels of a bus: for stereo that is 2 x 512 floats, with
            // the second channel starting at 512. The loop below recovers the channel starts by
            // stepping one block size at a time.
            channels.emplace_back ((size_t) info.channelCount * blockSize, 0.0f);
        }
        for (auto& c : channels)
        {
            auto& pointers = pointerSets.emplace_back();
            for (size_t i = 0; i < c.size(); i += blockSize)
                pointers.push_back (c.data() + i);
        }
        for (auto& pointers : pointerSets)
        {
            Vst::AudioBusBuffers bus {};
            bus.numChannels = (int32) pointers.size();
            bus.channelBuffers32 = pointers.data();
            buffers.push_back (bus);
        }
    }

    std::vector<std::vector<float>> channels;
    std::vector<std::vector<float*>> pointerSets;
    std::vector<Vst::AudioBusBuffers> buffers;
};

// Makes an instance of the first class in the category. The caller owns the one reference it
// returns, and must pass the iid belonging to Interface, because the cast from void* relies on the
// factory having answered for exactly that type.
template <typename Interface>
Interface* createClass (IPluginFactory& factory, const char* category, const TUID iid)
{
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info {};
        if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, category) == 0)
        {
            void* object = nullptr;
            if (factory.createInstance (info.cid, iid, &object) != kResultOk || object == nullptr)
                fail (std::string ("the factory made no ") + category);
            return static_cast<Interface*> (object);
        }
    }
    fail (std::string ("the factory lists no ") + category);
}

void runOneInstance (IPluginFactory& factory)
{
    auto* component = createClass<Vst::IComponent> (factory, kVstAudioEffectClass, Vst::IComponent_iid);
    auto* controller = createClass<Vst::IEditController> (factory, kVstComponentControllerClass, Vst::IEditController_iid);
    if (component->initialize (nullptr) != kResultOk || controller->initialize (nullptr) != kResultOk)
        fail ("initialize failed");

    Vst::IAudioProcessor* processor = nullptr;
    // A successful query adds a reference to the component, which is why the processor gets its
    // own release at the end.
    if (component->queryInterface (Vst::IAudioProcessor_iid, (void**) &processor) != kResultOk || processor == nullptr)
        fail ("the component is no audio processor");

    // The setup has to be given while the component is still inactive, so it comes before
    // setActive.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
    if (processor->setupProcessing (setup) != kResultOk)
        fail ("setupProcessing failed");

    {
        // The inner scope frees the audio buffers only after processing has stopped and the
        // component is inactive, when nothing should read them any more.
        Buses inputs (*component, Vst::kInput), outputs (*component, Vst::kOutput);
        component->setActive (true);
        processor->setProcessing (true);

        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = (int32) inputs.buffers.size();
        data.inputs = inputs.buffers.data();
        data.numOutputs = (int32) outputs.buffers.size();
        data.outputs = outputs.buffers.data();
        for (int i = 0; i < blocksPerCycle; ++i)
            if (processor->process (data) != kResultOk)
                fail ("process failed");

        processor->setProcessing (false);
        component->setActive (false);
    }

    // Teardown gives back the queried reference, then terminates both objects while they are still
    // held, and drops the last references after that.
    processor->release();
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();
}

bool isLoaded (const char* library)
{
    // RTLD_NOLOAD finds a library only if it is already resident, but a handle it returns counts
    // as a use. Without the dlclose, the check itself would keep the library loaded.
    void* handle = dlopen (library, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose (handle);
    return handle != nullptr;
}

void runCycle (const std::string& module)
{
    // RTLD_NOW resolves the functions at once, so a missing symbol fails here and not midway
    // through a cycle.
    void* library = dlopen (module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        fail (std::string ("cannot load the module: ") + dlerror());

    using EntryFunction = bool (*) (void*);
    using ExitFunction = bool (*)();
    using FactoryFunction = IPluginFactory* (*)();
    const auto entry = reinterpret_cast<EntryFunction> (dlsym (library, "ModuleEntry"));
    const auto exit = reinterpret_cast<ExitFunction> (dlsym (library, "ModuleExit"));
    const auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (library, "GetPluginFactory"));
    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
        fail ("the module lacks ModuleEntry, ModuleExit or GetPluginFactory");

    // The entry call must come before the factory is fetched, and gets the library handle as its
    // argument.
    if (! entry (library))
        fail ("ModuleEntry failed");
    auto* factory = getFactory();
    if (factory == nullptr)
        fail ("no factory");

    runOneInstance (*factory);

    // The factory's code lives in the module, so its reference goes before ModuleExit, and both
    // precede dlclose; after that no pointer from the library may be used.
    factory->release();
    if (! exit())
        fail ("ModuleExit failed");
    if (dlclose (library) != 0)
        fail (std::string ("cannot unload the module: ") + dlerror());

    // Else nothing was unloaded and no leak could show.
    if (isLoaded (module.c_str()))
        fail ("the module stayed loaded after dlclose");
    // A dependency that outlives the module would still hold its memory, so its own unloading is
    // checked too.
    if (isLoaded ("libfftw3f.so.3"))
        fail ("FFTW stayed loaded after the module went");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        fail ("usage: vandrel_unload_cycles MODULE.so [CYCLES]");

    // A bare file name would send dlopen through the library search path; an absolute one names
    // this file, for loading and for the later isLoaded check.
    const std::string module = std::filesystem::absolute (argv[1]).string();
    const int cycles = argc == 3 ? std::atoi (argv[2]) : 10;

    // The module writes its presets and settings below $XDG_DATA_HOME: a folder
    // of this run's own, never the user's.
    char folderTemplate[] = "/tmp/vandrel-unload-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template is a writable array and `data`
    // points into it.
    const char* data = mkdtemp (folderTemplate);
    if (data == nullptr)
        fail ("cannot make a data folder");
    // Set before the first load, so that the module sees the folder from its first cycle on.
    setenv ("XDG_DATA_HOME", data, 1);

    for (int i = 0; i < cycles; ++i)
        runCycle (module);

    std::filesystem::remove_all (data);
    std::printf ("%d load and unload cycles of %s\n", cycles, module.c_str());
    return 0;
}
