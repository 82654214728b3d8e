#pragma once

// The real VST3 module, loaded through its bare interfaces as a host loads it, for the
// benchmarks that measure what a host sees: no JUCE hosting code between the timer and
// the module's own wrapper.
#include "BenchUtil.h"

#if JUCE_LINUX && defined (VANDREL_BENCH_VST3_MODULE)

#include <cstdlib>
#include <dlfcn.h>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wextra-semi", "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace bench
{

/** One component of the module, created and initialised as a host does on loading a session. */
class Vst3Module
{
public:
    explicit Vst3Module (const char* path)
    {
        using namespace Steinberg;

        library = dlopen (path, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;

        const auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (library, "ModuleEntry"));
        const auto getFactory = reinterpret_cast<IPluginFactory* (PLUGIN_API*)()> (dlsym (library, "GetPluginFactory"));
        if (entry == nullptr || getFactory == nullptr || ! entry (library) || (factory = getFactory()) == nullptr)
            return;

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
    }

    ~Vst3Module()
    {
        if (processor != nullptr)
        {
            if (active)
            {
                processor->setProcessing (false);
                component->setActive (false);
            }
            processor->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        if (library != nullptr)
        {
            if (const auto exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                exit();
            dlclose (library);
        }
    }

    bool isLoaded() const noexcept { return component != nullptr; }

    /** Every audio bus on, stereo noise in, processing set up and started for this block size. */
    bool activate (double rate, int block)
    {
        using namespace Steinberg;
        if (processor == nullptr)
            return false;

        sampleRate = rate;
        blockSize = block;
        const auto makeBuses = [this] (Vst::BusDirection direction, auto& data, auto& pointers, auto& buses)
        {
            const auto count = component->getBusCount (Vst::kAudio, direction);
            data.assign ((size_t) count, {});
            pointers.assign ((size_t) count, {});
            buses.assign ((size_t) count, Vst::AudioBusBuffers {});
            juce::Random noise (1234);
            for (int32 b = 0; b < count; ++b)
            {
                Vst::BusInfo info {};
                component->getBusInfo (Vst::kAudio, direction, b, info);
                component->activateBus (Vst::kAudio, direction, b, true);
                data[(size_t) b].assign ((size_t) info.channelCount, std::vector<float> ((size_t) blockSize, 0.0f));
                for (auto& channel : data[(size_t) b])
                {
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
        c.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid
                | Vst::ProcessContext::kProjectTimeMusicValid | Vst::ProcessContext::kBarPositionValid;
        c.sampleRate = sampleRate;
        c.tempo = 120.0;
        c.timeSigNumerator = c.timeSigDenominator = 4;
        c.projectTimeSamples = position;
        c.projectTimeMusic = (double) position / sampleRate * 2.0;
        c.barPositionMusic = std::floor (c.projectTimeMusic / 4.0) * 4.0;
        position += numSamples;

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = juce::jlimit (0, blockSize, numSamples);
        data.numInputs = (int32) inputBuses.size();
        data.numOutputs = (int32) outputBuses.size();
        data.inputs = inputBuses.data();
        data.outputs = outputBuses.data();
        data.processContext = &c;
        processor->process (data);
    }

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

private:
    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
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
        data.deleteRecursively();
    }

private:
    juce::File data = juce::File::createTempFile ("vandrel-bench-module");
    juce::String previous;
    bool hadPrevious = false;
};

} // namespace bench

#endif
