#include "FuzzHarness.h"
#include "Source/ProcessorId.h"
#include "kelo/Platform.h"
#include "kelo/TextBytes.h"
#include "kelo/XmlText.h"
#include <cstdio>
#include <cstdlib>

namespace fuzz
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    // A new chain order fades the old one out over 1000 samples before it runs:
    // four blocks see the new one at work.
    constexpr int blocksPerCheck = 4;
    constexpr juce::int64 randomSeed = 12345;

    /** Below the folder the run asks for (the fuzz script points it into the
        build tree), else the system's temporary folder; never the user's data. */
    juce::File makeDataRoot()
    {
        const auto asked = juce::SystemStats::getEnvironmentVariable ("VANDREL_FUZZ_TMP", {});
        const auto parent = juce::File::isAbsolutePath (asked) ? juce::File (asked)
                                                               : juce::File::getSpecialLocation (juce::File::tempDirectory);
        parent.createDirectory();
        // Fuzzers run side by side: each takes a name no other one can have.
        const auto root = parent.getChildFile ("vandrel-fuzz-" + juce::Uuid().toString());
        root.createDirectory();
        return root;
    }
} // namespace

Harness& Harness::get()
{
    static Harness harness;
    return harness;
}

Harness::Harness()
    : dataRoot (makeDataRoot()),
      buffer (4, blockSize)
{
    // Before the processor exists: it reads the settings file as it is built.
    kelo::platform::setCommonApplicationDataFolderOverride (dataRoot);

    vandrel = std::make_unique<Vandrel>();
    vandrel->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    vandrel->prepareToPlay (sampleRate, blockSize);
    vandrel->setRandomSeed (randomSeed);
    vandrel->getStateInformation (freshState);
}

Harness::~Harness()
{
    vandrel.reset();
    kelo::platform::setCommonApplicationDataFolderOverride ({});
    dataRoot.deleteRecursively();
}

void Harness::resetState()
{
    vandrel->setStateInformation (freshState.getData(), (int) freshState.getSize());
    vandrel->setRandomSeed (randomSeed);
    vandrel->reset();
}

void Harness::placeAlone (int id)
{
    auto order = juce::JSON::parse ("[-1, -1, -1, -1, -1, -1, -1]");
    order[0] = id;
    vandrel->getCustomState().setValue (ParamIds::Proc, order);
    vandrel->setEffectEnabled (id, true);
}

void Harness::processAndCheck (const juce::MidiBuffer& firstBlockMidi)
{
    juce::Random random (randomSeed);
    juce::MidiBuffer midi;

    for (int block = 0; block < blocksPerCheck; ++block)
    {
        midi.clear();
        if (block == 0)
            midi.addEvents (firstBlockMidi, 0, -1, 0);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

        vandrel->processBlock (buffer, midi);

        for (int c = 0; c < vandrel->getTotalNumOutputChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    fail ("a sample that is not finite left the processor");
    }
}

void fail (const char* what)
{
    std::fprintf (stderr, "==FUZZ== %s\n", what);
    std::abort();
}

//==============================================================================
juce::MemoryBlock encodeModuleInput (int id, const juce::String& xmlText)
{
    juce::MemoryBlock block;
    const auto byte = (uint8_t) id;
    block.append (&byte, 1);
    block.append (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    return block;
}

std::optional<std::pair<int, juce::ValueTree>> decodeModuleInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return {};

    // Any byte names an effect, so that no input is wasted on ids that do not exist.
    const auto id = (int) data[0] % NumProcessorIds;
    const auto xml = kelo::parseXmlText (textFromBytes (data + 1, size - 1));
    if (xml == nullptr)
        return {};

    return std::pair<int, juce::ValueTree> { id, juce::ValueTree::fromXml (*xml) };
}

juce::String textFromBytes (const uint8_t* data, size_t size)
{
    // As the plug-in reads a file.
    return kelo::textFromBytes (data, size);
}

} // namespace fuzz
