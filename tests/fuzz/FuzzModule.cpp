// A single-effect preset applied to its effect, which runs alone in the chain.
#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto input = fuzz::decodeModuleInput (data, size);
    if (! input.has_value())
        return -1; // not XML: nothing the loader would be handed

    auto& harness = fuzz::Harness::get();
    harness.resetState();

    const auto& [id, tree] = *input;
    harness.placeAlone (id);
    harness.processor().loadModuleState (id, tree);
    harness.processAndCheck();
    return 0;
}
