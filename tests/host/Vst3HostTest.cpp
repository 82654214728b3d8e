// Loads the VST3 module through JUCE's VST3 hosting, as a DAW would.
#include "HostTestSupport.h"
#include <numeric>

#if JUCE_LINUX
 #include <sys/utsname.h>
#endif

using namespace host_test;

namespace
{
/** Linux: JUCE's VST3 hosting looks for the module in Contents/<machine>-linux with the
    kernel's machine name, not this process's architecture: a 32-bit host sees
    "x86_64" on a 64-bit kernel and "i686" under an emulator, while 32-bit modules
    live in "i386-linux". Returns the bundle itself, or a twin in the scratch
    folder whose folder of the searched name links to this host's module. */
juce::File bundleJuceFinds (const juce::File& bundle)
{
   #if JUCE_LINUX
    struct utsname names {};
    if (uname (&names) != 0)
        return bundle;

    const auto searched = juce::String (names.machine) + "-linux";
    const auto own = juce::String (sizeof (void*) == 8 ? "x86_64" : "i386") + "-linux";
    if (searched == own)
        return bundle;

    const auto twin = scratchFolder().getChildFile ("bundles").getChildFile (bundle.getFileName());
    const auto link = twin.getChildFile ("Contents").getChildFile (searched);
    if (! link.exists())
    {
        link.getParentDirectory().createDirectory();
        bundle.getChildFile ("Contents").getChildFile (own).createSymbolicLink (link, false);
    }
    return twin;
   #elif JUCE_WINDOWS
    // JUCE's Windows hosting loads the file it is given as the DLL, so a
    // bundle folder is handed over as this host's architecture's module in it.
    if (! bundle.isDirectory())
        return bundle;
    return bundle.getChildFile ("Contents")
                 .getChildFile (sizeof (void*) == 8 ? "x86_64-win" : "x86-win")
                 .getChildFile (bundle.getFileName());
   #else
    return bundle;
   #endif
}

class Vst3Module : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (modulePaths().vst3.isEmpty())
            FAIL() << "no VST3 module given (--vst3=BUNDLE)";

        format.findAllTypesForFile (types, bundleJuceFinds (juce::File (modulePaths().vst3)).getFullPathName());
        ASSERT_EQ (types.size(), 1) << modulePaths().vst3;
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    /** The plug-in's own blob inside the host's saved state (message thread). */
    static juce::MemoryBlock componentState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock hostState;
        instance.getStateInformation (hostState);

        juce::MemoryBlock component;
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (const auto* child = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (child->getAllSubText());
        return component;
    }

    /** Runs the input through in host blocks; returns the main output channels (audio thread's calls, made here). */
    static Channels process (juce::AudioPluginInstance& instance, const Channels& input, const std::vector<int>& blocks)
    {
        const auto numIn = instance.getTotalNumInputChannels();
        const auto numOut = instance.getTotalNumOutputChannels();
        const auto maxBlock = *std::max_element (blocks.begin(), blocks.end());

        juce::AudioBuffer<float> buffer (std::max (numIn, numOut), maxBlock);
        juce::MidiBuffer midi;
        Channels output ((size_t) numOut);

        int start = 0;
        for (const auto length : blocks)
        {
            buffer.setSize (buffer.getNumChannels(), length, false, false, true);
            buffer.clear();
            for (int c = 0; c < numIn; ++c)
                buffer.copyFrom (c, 0, input[(size_t) c].data() + start, length);

            instance.processBlock (buffer, midi);

            for (int c = 0; c < numOut; ++c)
                output[(size_t) c].insert (output[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + length);
            start += length;
        }
        return output;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};

TEST_F (Vst3Module, ReportsIdentityAndBuses)
{
    const auto& description = *types[0];
    EXPECT_EQ (description.name, expectedName);
    EXPECT_EQ (description.manufacturerName, expectedVendor);
    EXPECT_EQ (description.version, expectedVersion (true));
    EXPECT_FALSE (description.isInstrument);

    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), expectedName);

    ASSERT_EQ (instance->getBusCount (true), 2);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");

    const auto layout = instance->getBusesLayout();
    EXPECT_EQ (layout.getMainInputChannelSet(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (layout.getChannelSet (true, 1), juce::AudioChannelSet::stereo());
    EXPECT_EQ (layout.getMainOutputChannelSet(), juce::AudioChannelSet::stereo());

    auto mono = layout;
    mono.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (instance->checkBusesLayoutSupported (mono));

    // The host sees the global parameters first, then every effect's switch.
    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), expectedMinimumParameters);
    EXPECT_EQ (parameters[0]->getName (64), "1. MACRO CONTROL");
    juce::StringArray names;
    for (auto* p : parameters)
        names.add (p->getName (64));
    EXPECT_TRUE (names.contains ("Autopan Enable"));
    EXPECT_TRUE (names.contains ("Mod Filter Enable"));
}

TEST_F (Vst3Module, PassesAudioAtEveryRateAndBlockSize)
{
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->getTotalNumInputChannels(), 4);
    ASSERT_EQ (instance->getTotalNumOutputChannels(), 2);

    // One instance prepared again and again, as a host does when its settings change.
    for (const auto& [rate, blockSize] : processCases())
    {
        SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));
        const auto blocks = blockLengths (blockSize);
        const auto input = makeInput (2, 2, std::accumulate (blocks.begin(), blocks.end(), 0), rate);

        instance->prepareToPlay (rate, blockSize);
        EXPECT_TRUE (outputIsValid (process (*instance, input, blocks), expectedOutput (input, 2, 2)));
        instance->releaseResources();
    }
}

TEST_F (Vst3Module, CopiesAMonoInputToBothOutputs)
{
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    auto layout = instance->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (instance->setBusesLayout (layout));
    ASSERT_EQ (instance->getTotalNumInputChannels(), 3);

    const auto blocks = blockLengths (512);
    const auto input = makeInput (1, 2, std::accumulate (blocks.begin(), blocks.end(), 0), 48000.0);

    instance->prepareToPlay (48000.0, 512);
    EXPECT_TRUE (outputIsValid (process (*instance, input, blocks), expectedOutput (input, 1, 2)));
    instance->releaseResources();
}

TEST_F (Vst3Module, StateRoundTripsIntoASecondInstance)
{
    const auto first = createInstance();
    ASSERT_NE (first, nullptr);

    const auto saved = componentState (*first);
    juce::String savedXml;
    ASSERT_TRUE (readStateBlob (saved, true, savedXml));
    EXPECT_TRUE (isPluginState (savedXml, expectedVersion (true)));

    const auto second = createInstance();
    ASSERT_NE (second, nullptr);
    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    second->setStateInformation (hostState.getData(), (int) hostState.getSize());

    juce::String restoredXml;
    ASSERT_TRUE (readStateBlob (componentState (*second), true, restoredXml));
    EXPECT_EQ (restoredXml, savedXml);
}
} // namespace
