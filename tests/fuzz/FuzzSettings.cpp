// The settings file every new instance reads its defaults from.
#include "FuzzHarness.h"
#include "Source/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& harness = fuzz::Harness::get();
    auto& processor = harness.processor();

    const auto file = Vandrel2::getSettingsFolder().getChildFile (Vandrel2::settingsFile);
    file.getParentDirectory().createDirectory();

    // A file with all eight entries first brings back the built-in values, since
    // reading keeps what an incomplete file does not name.
    const SavedSettings builtIn;
    SettingsFile::createDocument (builtIn)->writeTo (file);
    processor.loadSettings();

    if (! file.replaceWithData (data, size) && size > 0)
        fuzz::fail ("could not write the settings file");
    processor.loadSettings();

    // Whatever the file held, the editor gets a usable size at the design's aspect.
    const auto& s = processor.getSavedSettings();
    using namespace SettingsFile;
    if (! (s.width >= designWidth * minScale && s.width <= designWidth * maxScale))
        fuzz::fail ("settings width out of range");
    if (! (s.height >= designHeight * minScale && s.height <= designHeight * maxScale))
        fuzz::fail ("settings height out of range");
    const auto atAspect = s.width * designHeight / designWidth;
    if (! (std::abs (s.height - atAspect) <= 0.01f * atAspect + 1.0f))
        fuzz::fail ("settings size off the design's aspect");
    return 0;
}
