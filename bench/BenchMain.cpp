/*
 * Runs the registered benchmarks with JUCE initialised and the common data folder pointed at a
 * temporary directory.
 */
#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include "kelo/Platform.h"

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    // Benchmarks never write into the user's data folders.
    const auto dataRoot = juce::File::createTempFile ("vandrel-bench");
    // createTempFile only picks an unused name, so the directory must be made before the override
    // points to it.
    dataRoot.createDirectory();
    kelo::platform::setCommonApplicationDataFolderOverride (dataRoot);
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kelo::platform::setCommonApplicationDataFolderOverride ({});
    dataRoot.deleteRecursively();
    return 0;
}
