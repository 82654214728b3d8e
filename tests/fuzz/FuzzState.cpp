// The bytes a host hands back to setStateInformation: ours, damaged or foreign.
#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& harness = fuzz::Harness::get();
    harness.resetState();

    auto& processor = harness.processor();
    processor.setStateInformation (data, (int) size);
    harness.processAndCheck();

    // Whatever was restored must save again.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    return 0;
}
