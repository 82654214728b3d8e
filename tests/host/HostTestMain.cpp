// Entry point of the host-loading test. This thread becomes the host's message
// thread, and the data folder points into a fresh temporary folder before any
// module is loaded, so the plug-in never writes into the user's folders.
#include "HostTestSupport.h"
#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg.startsWith ("--vst3="))
            host_test::modulePaths().vst3 = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (arg.startsWith ("--vst2="))
            host_test::modulePaths().vst2 = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (arg.startsWith ("--state-blobs="))
            host_test::stateBlobsPerFormat() = juce::jmax (100, arg.fromFirstOccurrenceOf ("=", false, false).getIntValue());
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    auto& scratch = host_test::scratchFolder();
    scratch = juce::File::createTempFile ("vandrel-host-test");
    scratch.getChildFile ("data").createDirectory();
   #if ! JUCE_WINDOWS
    // The Linux modules keep presets and settings below $XDG_DATA_HOME.
    setenv ("XDG_DATA_HOME", scratch.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
   #endif

    const auto result = RUN_ALL_TESTS();
    scratch.deleteRecursively();
    return result;
}
