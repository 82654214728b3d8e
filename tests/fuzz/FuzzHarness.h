#pragma once

#include "Source/PluginProcessor.h"
#include <cstddef>
#include <cstdint>
#include <optional>

/** What the fuzz targets and the seed writer share: one processor per process,
    since building one takes far longer than one input, and the input formats. */
namespace fuzz
{

class Harness
{
public:
    /** The process's harness, built on first use on the calling thread, which
        becomes the message thread. */
    static Harness& get();

    Vandrel& processor() noexcept { return *vandrel; }

    /** Back to a fresh instance's state, so that an input's outcome does not
        depend on the inputs before it and a crash replays from its file alone. */
    void resetState();

    /** Makes one effect, switched on, the whole chain. */
    void placeAlone (int id);

    /** A few blocks of noise through the processor, the MIDI with the first;
        aborts on any sample that is not finite, since it would reach the host. */
    void processAndCheck (const juce::MidiBuffer& firstBlockMidi = {});

    /** The root that stands in for the machine's data folder. */
    const juce::File& getDataRoot() const noexcept { return dataRoot; }

    ~Harness();

private:
    Harness();

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::File dataRoot;
    std::unique_ptr<Vandrel> vandrel;
    juce::MemoryBlock freshState;
    juce::AudioBuffer<float> buffer;
};

/** Ends the process like a sanitizer report, so that libFuzzer keeps the input. */
[[noreturn]] void fail (const char* what);

/** Input of the single-effect preset target: one byte picks the effect, the
    rest is the preset's XML text. */
juce::MemoryBlock encodeModuleInput (int id, const juce::String& xmlText);
std::optional<std::pair<int, juce::ValueTree>> decodeModuleInput (const uint8_t* data, size_t size);

/** Bytes as text the way JUCE reads a file: UTF-8, invalid sequences and all. */
juce::String textFromBytes (const uint8_t* data, size_t size);

} // namespace fuzz

/** Each fuzz target's entry point, called by libFuzzer once per input. */
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
