// The "MidiCCs" text of the MIDI-learn mappings, as a saved state carries it.
#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using kelo::MidiLearn;
    const auto text = fuzz::textFromBytes (data, size);

    // Stored and read back, a list stays what it was: saving a session and
    // loading it again must not move anyone's controllers.
    const auto once = MidiLearn::mappingsFromText (MidiLearn::mappingsToText (MidiLearn::mappingsFromText (text)));
    if (MidiLearn::mappingsFromText (MidiLearn::mappingsToText (once)) != once)
        fuzz::fail ("the mapping text does not read back as the list it was written from");

    auto& harness = fuzz::Harness::get();
    harness.resetState();

    auto& processor = harness.processor();
    processor.getCustomState().setValue (ParamIds::MidiCCs, text);
    processor.loadMappings();
    processor.setCcEnabled (true);

    // Every controller once, so every binding the text made moves its target.
    juce::MidiBuffer midi;
    for (int cc = 0; cc < MidiLearn::numControllers; ++cc)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, (cc * 37) % 128), cc);
    harness.processAndCheck (midi);
    processor.handOverMidi();
    return 0;
}
