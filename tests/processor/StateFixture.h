#pragma once

#include "StubEffect.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include <gtest/gtest.h>

/** Stubs with the real ids of the effects whose ids the state, preset and
    migration rules name; every other effect without parameters. */
inline std::unique_ptr<VProcessor> stateStubFactory (int id)
{
    auto stub = [] (juce::StringArray knobs, juce::StringArray others) { return std::make_unique<StubEffect> (knobs, others); };

    switch (id)
    {
        case Pan:         return stub ({ "PanAmt", "PanRatf", "PanRats" }, { "PanRatm" });
        case Delay:       return stub ({ "DelMix", "DelTf", "DelTs" }, { "DelTm" });
        case Filter24:    return stub ({ "F24Cut", "F24Mix" }, { "F24Typ" });
        case Flanger:     return stub ({ "FlRats" }, {});
        case Shifter:     return stub ({ "ShPitch", "ShMix" }, { "ShSemi" });
        case Pump:        return stub ({ "PuAmt" }, { "PuRate" });
        case Reverb:      return stub ({ "RevMix", "RevLen" }, { "RevPre" });
        case Wide:        return stub ({ "WidAmt" }, {});
        case RetroVerb:   return stub ({ "RetroVMix" }, {});
        case ShifterPlus: return stub ({ "ShPitchPlus" }, { "ShSemiPlus" });
        case Reverser:    return stub ({ "RevLkBackTf", "VerMix" }, { "RevTm" });
        default:          return stub ({}, {});
    }
}

/** A processor over the stubs, and a data folder that is emptied after every test. */
struct StateFixture : ::testing::Test
{
    Vandrel processor { stateStubFactory };
    kelo::CustomState& state = processor.getCustomState();
    const kelo::ParameterMap& map = processor.getParameterMap();

    ~StateFixture() override
    {
        Vandrel2::getPresetsFolder().deleteRecursively();
        Vandrel2::getSettingsFolder().deleteRecursively();
    }

    /** Writes text to a file below the presets folder. */
    static juce::File writePresetText (const juce::String& relativePath, const juce::String& text)
    {
        const auto file = Vandrel2::getPresetsFolder().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    static juce::File writePreset (const juce::String& relativePath, const juce::ValueTree& tree)
    {
        return writePresetText (relativePath, tree.createXml()->toString());
    }

    /** A tree in the host's blob form. */
    static juce::MemoryBlock blobOfTree (const juce::ValueTree& tree)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), blob);
        return blob;
    }

    /** The processor's state as the host saves it. */
    static juce::MemoryBlock savedBlob (Vandrel& p)
    {
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        return blob;
    }

    /** Restores a blob as the host does. */
    static void restoreBlob (Vandrel& p, const juce::MemoryBlock& blob)
    {
        p.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    /** Stereo in and out at 48 kHz, in blocks of at most blockSize samples. */
    static void prepareStereo (Vandrel& p, int blockSize = 64)
    {
        p.setPlayConfigDetails (2, 2, 48000.0, blockSize);
        p.prepareToPlay (48000.0, blockSize);
    }

    /** Blocks of silence of the prepared size, then the status timer's work, as a host and
        the message thread do; 20 blocks of 64 samples outlast the fade of a new chain order. */
    static void runBlocks (Vandrel& p, int count = 20)
    {
        const auto size = juce::jmax (1, p.getPreparedBlockSize());
        juce::AudioBuffer<float> buffer (4, size);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
        }
        p.publishStatus();
    }

    /** The state's text, to show that something changed nothing. */
    juce::String stateText() { return processor.saveState().createXml()->toString(); }

    /** A state tree of the current layout with the given entries, each (section, id, value). */
    static juce::ValueTree makeTree (std::initializer_list<std::tuple<juce::Identifier, const char*, juce::var>> entries,
                                     const juce::String& root = Vandrel2::stateType)
    {
        juce::ValueTree tree (root);
        tree.setProperty (Vandrel2::StateIds::version, Vandrel2::getVersionString(), nullptr);
        for (const auto& section : { Vandrel2::StateIds::params, Vandrel2::StateIds::hiddenParams, Vandrel2::StateIds::customParams })
            tree.appendChild (juce::ValueTree (section), nullptr);

        for (const auto& [section, id, value] : entries)
        {
            juce::ValueTree entry (Vandrel2::StateIds::param);
            entry.setProperty (Vandrel2::StateIds::id, id, nullptr);
            entry.setProperty (Vandrel2::StateIds::value, value, nullptr);
            tree.getChildWithName (section).appendChild (entry, nullptr);
        }
        return tree;
    }

    static juce::var entryValue (const juce::ValueTree& tree, const juce::Identifier& section, const juce::String& id)
    {
        return tree.getChildWithName (section).getChildWithProperty (Vandrel2::StateIds::id, id).getProperty (Vandrel2::StateIds::value);
    }

    static bool holdsId (const juce::ValueTree& tree, const juce::String& id)
    {
        for (const auto& section : tree)
            if (section.getChildWithProperty (Vandrel2::StateIds::id, id).isValid())
                return true;
        return false;
    }
};

namespace StateIdsShort
{
    inline const juce::Identifier& P = Vandrel2::StateIds::params;
    inline const juce::Identifier& H = Vandrel2::StateIds::hiddenParams;
    inline const juce::Identifier& C = Vandrel2::StateIds::customParams;
}
