// A preset file in the presets folder: written by any version, or by anyone.
#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& harness = fuzz::Harness::get();
    harness.resetState();

    const auto file = Vandrel2::getPresetsFolder().getChildFile ("Fuzz").getChildFile ("Input.kelo");
    file.getParentDirectory().createDirectory();
    if (! file.replaceWithData (data, size) && size > 0)
        fuzz::fail ("could not write the preset file");

    harness.processor().loadPresetFile (file);
    harness.processAndCheck();
    return 0;
}
