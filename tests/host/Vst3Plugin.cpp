/*
 * Hosts the VST3 module through JUCE's plug-in format. SetUp() scans the bundle into types, which
 * createInstance() reads, so a scan has to succeed before an instance is made. JUCE saves a hosted
 * plug-in's state as XML whose IComponent child holds the component's bytes in base64;
 * componentState() and setComponentState() unpack and repack that one entry. process() cuts the
 * input into blocks and joins the outputs again.
 */
#include "Vst3Plugin.h"

#if JUCE_LINUX
 #include <sys/utsname.h>
#endif

namespace host_test
{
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

    // A 32-bit host on a 64-bit kernel searches "x86_64-linux" while its module is in
    // "i386-linux"; the names differ, so it needs the twin.
    const auto searched = juce::String (names.machine) + "-linux";
    const auto own = juce::String (sizeof (void*) == 8 ? "x86_64" : "i386") + "-linux";
    if (searched == own)
        return bundle;

    const auto twin = scratchFolder().getChildFile ("bundles").getChildFile (bundle.getFileName());
    const auto link = twin.getChildFile ("Contents").getChildFile (searched);
    // Made once and reused by later scans. The parent folders have to exist before the link can be
    // created.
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
    // Inside the bundle the module carries the bundle's own file name.
    return bundle.getChildFile ("Contents")
                 .getChildFile (sizeof (void*) == 8 ? "x86_64-win" : "x86-win")
                 .getChildFile (bundle.getFileName());
   #else
    return bundle;
   #endif
}
} // namespace

void Vst3Module::SetUp()
{
    if (modulePaths().vst3.isEmpty())
        FAIL() << "no VST3 module given (--vst3=BUNDLE)";

    scan();
}

void Vst3Module::scan()
{
    // The scan appends to the list, so leftovers would break the count of one below.
    types.clear();
    format.findAllTypesForFile (types, bundleJuceFinds (juce::File (modulePaths().vst3)).getFullPathName());
    ASSERT_EQ (types.size(), 1) << modulePaths().vst3;
}

std::unique_ptr<juce::AudioPluginInstance> Vst3Module::createInstance()
{
    juce::String error;
    // Rate and block size here are only starting values; tests prepare the instance with their
    // own. On failure the result is null, which callers have to check.
    auto instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

juce::MemoryBlock Vst3Module::componentState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);

    juce::MemoryBlock component;
    // If the host's data is not XML or has no IComponent entry, the result is an empty block, with
    // no failure recorded.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (const auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}

void Vst3Module::setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& component)
{
    juce::MemoryBlock hostState;
    // Starts from the instance's current state, so entries other than IComponent go back
    // unchanged.
    instance.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (xml, nullptr);
    auto* child = xml->getChildByName ("IComponent");
    ASSERT_NE (child, nullptr);

    // Without this the new base64 would be appended to the old text, and the two would be read
    // back as one string.
    child->deleteAllTextElements();
    child->addTextElement (component.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (*xml, hostState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

Channels Vst3Module::process (juce::AudioPluginInstance& instance, const Channels& input, const std::vector<int>& blocks)
{
    const auto numIn = instance.getTotalNumInputChannels();
    const auto numOut = instance.getTotalNumOutputChannels();
    const auto maxBlock = *std::max_element (blocks.begin(), blocks.end());

    // processBlock works in place, so the buffer needs the larger channel count: 4 inputs and 2
    // outputs take 4 channels.
    juce::AudioBuffer<float> buffer (std::max (numIn, numOut), maxBlock);
    juce::MidiBuffer midi;
    Channels output ((size_t) numOut);

    int start = 0;
    for (const auto length : blocks)
    {
        // The plug-in takes the block length from the buffer, so it is resized for each block; the
        // last argument keeps the storage allocated for maxBlock.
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

juce::AudioProcessorParameter* Vst3Module::findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    // The generous length limit keeps long names from being cut, which would defeat the exact
    // comparison. The first match wins.
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;
    return nullptr;
}

const void* Vst3Module::addressInModule (juce::AudioPluginInstance& instance)
{
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        const void* component = nullptr;
    };

    ComponentFinder finder;
    instance.getExtensions (finder);
    // The component itself is an object on the heap, but its first word points to its virtual
    // table, which lies in the module's image. Reading that word gives an address inside the
    // module; an instance that is not VST3 gives null.
    return finder.component != nullptr ? *static_cast<void* const*> (finder.component) : nullptr;
}

} // namespace host_test
