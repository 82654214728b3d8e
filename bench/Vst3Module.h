/*
 * Opens a VST3 shared library, creates an audio effect component from its factory and drives it
 * through raw interface pointers until it unloads the library again. A failed loading step leaves
 * null pointers instead of throwing, so callers ask isLoaded before they go on. State goes in
 * through a stream that borrows the caller's blob; activate then builds the buses, and process
 * runs on those same buffers while one sample position moves forward. The folder guard changes the
 * environment of the whole process, so it has to exist before a module is opened and to outlive
 * it.
 */
#pragma once

// The real VST3 module, loaded through its bare interfaces as a host loads it, for the
// benchmarks that measure what a host sees: no JUCE hosting code between the timer and
// the module's own wrapper.
#include "BenchUtil.h"

#if JUCE_LINUX && defined (VANDREL_BENCH_VST3_MODULE)

#include <cstdlib>
#include <dlfcn.h>
#include <vector>

// The interface headers trip these warnings; the pair of macros silences them for these includes
// and leaves them on for the code below.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wextra-semi", "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace bench
{

/** A state blob handed to the module as a host hands it one: read from the start. */
class Vst3ReadStream final : public Steinberg::IBStream
{
public:
    explicit Vst3ReadStream (const juce::MemoryBlock& blob) : data (blob) {}

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        // A request is cut to what is left: with 10 bytes in the blob and position at 8, a read of
        // 4 gives 2. A negative request counts as 0.
        const auto n = (Steinberg::int32) juce::jlimit ((Steinberg::int64) 0, (Steinberg::int64) data.getSize() - position,
                                                        (Steinberg::int64) juce::jmax (0, numBytes));
        if (n > 0)
            std::memcpy (buffer, static_cast<const char*> (data.getData()) + position, (size_t) n);
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        // A short or empty read succeeds too; the reader learns that the data has ended from the
        // byte count.
        return Steinberg::kResultTrue;
    }

    // The blob is const and the stream serves loading alone, so writing is refused.
    Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        // Every mode other than set and current counts from the end: 10 bytes and a pos of -4 give
        // 6.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (Steinberg::int64) data.getSize();
        // Checked before position changes, so a refused seek leaves the stream where it was.
        if (base + pos < 0)
            return Steinberg::kResultFalse;
        position = base + pos;
        if (result != nullptr)
            *result = position;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return Steinberg::kResultTrue;
    }

    // Lives on the caller's stack for the one call it is passed to.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override { *obj = nullptr; return Steinberg::kNoInterface; }
    // No count is kept and release deletes nothing: the scope that declared the stream ends its
    // life.
    Steinberg::uint32 PLUGIN_API addRef() override  { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    // A reference, not a copy: the blob must outlive the stream.
    const juce::MemoryBlock& data;
    Steinberg::int64 position = 0;
};

/** One component of the module, created and initialised as a host does on loading a session;
    with its edit controller too, connected to it, where the benchmark asks for one (every
    host makes it, and what it runs counts for an idle instance). */
class Vst3Module
{
public:
    enum class Parts
    {
        component,
        componentAndController
    };

    explicit Vst3Module (const char* path, Parts parts = Parts::component)
    {
        using namespace Steinberg;

        // RTLD_NOW resolves the functions here, so a missing one fails the load and none is looked
        // up during a timed block. RTLD_LOCAL keeps the module's symbols from serving libraries
        // loaded later. Opening the same path twice yields the same library, so two objects of
        // this class share its globals.
        library = dlopen (path, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;

        const auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (library, "ModuleEntry"));
        const auto getFactory = reinterpret_cast<IPluginFactory* (PLUGIN_API*)()> (dlsym (library, "GetPluginFactory"));
        // The order of the tests matters: the entry function runs only once both symbols are
        // found, and the factory is asked for only after the entry has succeeded. On an early
        // return library stays set, so the destructor still closes it.
        if (entry == nullptr || getFactory == nullptr || ! entry (library) || (factory = getFactory()) == nullptr)
            return;

        // Goes on past classes of other categories and stops at the first component that is
        // created.
        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info {};
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory->createInstance (info.cid, Vst::IComponent_iid, (void**) &component);
        }
        if (component != nullptr)
        {
            component->initialize (nullptr);
            component->queryInterface (Vst::IAudioProcessor_iid, (void**) &processor);
        }
        // Comes after initialize, since makeController asks the component which controller class
        // belongs to it.
        if (component != nullptr && parts == Parts::componentAndController)
            makeController();
    }

    ~Vst3Module()
    {
        if (processor != nullptr)
        {
            // Set only by a successful activate; processing stops before the component goes
            // inactive, the reverse of the start.
            if (active)
            {
                processor->setProcessing (false);
                component->setActive (false);
            }
            processor->release();
        }
        // Mirrors makeController, which connects the two only when both points exist. One point
        // may exist alone, so the releases below test each by itself.
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (auto* point : { componentPoint, controllerPoint })
            if (point != nullptr)
                point->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        // Last of all, because the code behind every interface pointer above lives in the library.
        // ModuleExit has to run before dlclose unmaps it.
        if (library != nullptr)
        {
            if (const auto exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                exit();
            dlclose (library);
        }
    }

    bool isLoaded() const noexcept { return component != nullptr; }

    /** Restores a state blob (the plug-in's own, as getStateInformation gives it) into the
        component, and into the controller when there is one, as a host loads a session. */
    bool setState (const juce::MemoryBlock& blob)
    {
        if (component == nullptr)
            return false;

        Vst3ReadStream forComponent (blob);
        const auto loaded = component->setState (&forComponent) == Steinberg::kResultOk;
        if (controller != nullptr)
        {
            // A stream of its own, since the component's read has moved the first one away from
            // the start.
            Vst3ReadStream forController (blob);
            controller->setComponentState (&forController);
        }
        // The component alone decides the result; the controller's answer is not looked at.
        return loaded;
    }

    /** The latency the component reports, in samples (0 before it is loaded). */
    int getLatencySamples() const { return processor != nullptr ? (int) processor->getLatencySamples() : 0; }

    /** Every audio bus on, stereo noise in, processing set up and started for this block size. */
    bool activate (double rate, int block)
    {
        using namespace Steinberg;
        if (processor == nullptr)
            return false;

        // Stored before the buses are made, because the lambda sizes each channel by blockSize.
        sampleRate = rate;
        blockSize = block;
        // Fills three parallel levels for one direction: the samples, the channel pointers into
        // them, and the bus structs pointing at those pointers. Resizing a lower level later would
        // leave the ones above it dangling.
        const auto makeBuses = [this] (Vst::BusDirection direction, auto& data, auto& pointers, auto& buses)
        {
            const auto count = component->getBusCount (Vst::kAudio, direction);
            data.assign ((size_t) count, {});
            pointers.assign ((size_t) count, {});
            buses.assign ((size_t) count, Vst::AudioBusBuffers {});
            // The fixed seed gives each run the same signal, so timings compare like with like.
            juce::Random noise (1234);
            for (int32 b = 0; b < count; ++b)
            {
                Vst::BusInfo info {};
                component->getBusInfo (Vst::kAudio, direction, b, info);
                component->activateBus (Vst::kAudio, direction, b, true);
                data[(size_t) b].assign ((size_t) info.channelCount, std::vector<float> ((size_t) blockSize, 0.0f));
                for (auto& channel : data[(size_t) b])
                {
                    // Maps 0..1 to -0.25..0.25: 0.75 becomes 0.125.
                    for (auto& x : channel)
                        x = 0.25f * (noise.nextFloat() * 2.0f - 1.0f);
                    pointers[(size_t) b].push_back (channel.data());
                }
                buses[(size_t) b].numChannels = info.channelCount;
                buses[(size_t) b].channelBuffers32 = pointers[(size_t) b].data();
            }
        };
        makeBuses (Vst::kInput, inputs, inputPointers, inputBuses);
        makeBuses (Vst::kOutput, outputs, outputPointers, outputBuses);

        // The setup must reach the processor while the component is still inactive, hence before
        // setActive.
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
        if (processor->setupProcessing (setup) != kResultOk || component->setActive (true) != kResultOk)
            return false;

        processor->setProcessing (true);
        active = true;
        return true;
    }

    /** One block of numSamples (at most the block size set up), the transport playing at
        120 bpm in 4/4, as a session plays. */
    void process (int numSamples) noexcept
    {
        using namespace Steinberg;
        auto& c = context;
        // These flags tell the plug-in which of the fields below it may read.
        c.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid
                | Vst::ProcessContext::kProjectTimeMusicValid | Vst::ProcessContext::kBarPositionValid;
        c.sampleRate = sampleRate;
        c.tempo = 120.0;
        c.timeSigNumerator = c.timeSigDenominator = 4;
        c.projectTimeSamples = position;
        // In quarter notes, two a second at 120 bpm: sample 240000 at 48 kHz is 5 s, so 10.0, and
        // the bar it lies in starts at 8.0.
        c.projectTimeMusic = (double) position / sampleRate * 2.0;
        c.barPositionMusic = std::floor (c.projectTimeMusic / 4.0) * 4.0;
        // Moved on after the context is filled, so that the context names the block's first
        // sample.
        position += numSamples;

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        // Keeps the module within the buffers activate allocated. The input is not refilled
        // between calls, so successive blocks start from the same buffers.
        data.numSamples = juce::jlimit (0, blockSize, numSamples);
        data.numInputs = (int32) inputBuses.size();
        data.numOutputs = (int32) outputBuses.size();
        data.inputs = inputBuses.data();
        data.outputs = outputBuses.data();
        data.processContext = &c;
        processor->process (data);
    }

    // A copy would release the same interfaces and close the same library a second time.
    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

private:
    void makeController()
    {
        using namespace Steinberg;
        TUID controllerId {};
        if (component->getControllerClassId (controllerId) != kResultOk
            || factory->createInstance (controllerId, Vst::IEditController_iid, (void**) &controller) != kResultOk
            || controller == nullptr)
        {
            // Null tells setState and the destructor that there is no controller.
            controller = nullptr;
            return;
        }

        controller->initialize (nullptr);
        component->queryInterface (Vst::IConnectionPoint_iid, (void**) &componentPoint);
        controller->queryInterface (Vst::IConnectionPoint_iid, (void**) &controllerPoint);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            // Each call informs one side only, so both directions are needed.
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
    }

    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    bool active = false;

    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::int64 position = 0;
    std::vector<std::vector<std::vector<float>>> inputs, outputs; // bus, channel, sample
    std::vector<std::vector<float*>> inputPointers, outputPointers;
    std::vector<Steinberg::Vst::AudioBusBuffers> inputBuses, outputBuses;
    Steinberg::Vst::ProcessContext context {};
};

/** Points the module's data folder at a temporary folder for its scope: presets and
    settings of a benchmark run never land in the user's folders. */
class ScopedModuleDataFolder
{
public:
    ScopedModuleDataFolder()
    {
        data.createDirectory();
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        if (const auto* old = std::getenv ("XDG_DATA_HOME"))
            previous = old, hadPrevious = true;
        setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedModuleDataFolder()
    {
        if (hadPrevious)
            setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);
        else
            unsetenv ("XDG_DATA_HOME");
        // After the variable is put back, so it never names a deleted folder.
        data.deleteRecursively();
    }

private:
    // createTempFile only picks an unused path; the constructor makes the directory.
    juce::File data = juce::File::createTempFile ("vandrel-bench-module");
    juce::String previous;
    // Tells a variable that was unset from one set to an empty string.
    bool hadPrevious = false;
};

} // namespace bench

#endif
