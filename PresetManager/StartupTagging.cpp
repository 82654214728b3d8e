#include "StartupTagging.h"

namespace PresetManager
{
StartupTagging::StartupTagging (PresetLibrary lib) : juce::Thread ("preset tagging"), library (std::move (lib))
{
    startThread (juce::Thread::Priority::low);
}

StartupTagging::~StartupTagging()
{
    stopThread (10000);
}

void StartupTagging::run()
{
    library.runStartupTagging ([this] { return threadShouldExit(); });
}
} // namespace PresetManager
