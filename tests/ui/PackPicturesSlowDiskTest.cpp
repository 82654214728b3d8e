// The browser's picture workers on a disk that answers them slowly: the last tile
// going while a worker waits for the disk cancels no thread (a cancelled thread ends
// the whole host). The worker's disk is slowed by the file shim, preloaded into a
// process of its own that leaves the message thread's calls alone.
#include "BrowserTestSupport.h"
#include "PresetManager/browser/FileItemPack.h"
#include "support/Sanitizers.h"
#include <dlfcn.h>

namespace pack_pictures_slow_disk_test
{

namespace
{
constexpr const char* rootVariable = "VANDREL_SLOW_PICTURES_ROOT";

/** Each file call of the workers under the pictures' folder waits this long: longer
    than all the bounds a stop of the workers has (10 s, then 5 s and 0.5 s). */
constexpr int delayMilliseconds = 20000;

PresetManager::PresetLibrary libraryBelow (const juce::File& root)
{
    return { root.getChildFile ("presets/Vandrel 2"), root.getChildFile ("settings/Vandrel 2") };
}

/** A temporary folder, removed with everything in it. */
struct TemporaryRoot
{
    const juce::File folder = LibraryFixture::makeRoot();
    ~TemporaryRoot() { folder.deleteRecursively(); }
};

} // namespace

// The case below runs this one in a process of its own, the shim preloaded.
TEST (PackPicturesOnASlowDisk, DISABLED_InAProcessOfItsOwn)
{
    const juce::File root (juce::SystemStats::getEnvironmentVariable (rootVariable, {}));
    ASSERT_TRUE (root.isDirectory()) << rootVariable << " names no folder";
    const auto calls = reinterpret_cast<long (*) (const char*)> (dlsym (RTLD_DEFAULT, "vandrel_file_shim_calls"));
    ASSERT_NE (calls, nullptr) << "the file shim is not preloaded";

    const auto library = libraryBelow (root);
    {
        PresetManager::FileItemPack tile (library);
        tile.setFile (library.getPresetsRoot().getChildFile ("Slow"));
        tile.setBounds (0, 0, 160, 178);
        tile.createComponentSnapshot (tile.getLocalBounds(), true, 1.0f);
        ASSERT_TRUE (tile.getPicture().isPending());
        // A worker waits for the disk in its first call under the folder.
        ASSERT_TRUE (testwait::eventually ([&] { return calls ("status") > 0; })) << "the shim saw no call";
    }
}

// Disabled: the workers' pool still stops its threads with a bound, and cancels one
// that is waiting for the disk.
TEST (PackPicturesOnASlowDisk, DISABLED_TheLastTileGoingWhileAWorkerWaitsCancelsNoThread)
{
    if (sanitizers::address || sanitizers::thread)
        GTEST_SKIP() << "a sanitizer's runtime must come before a preloaded library";
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto shim = self.getSiblingFile ("shim").getChildFile ("libvandrel_file_shim.so");
    ASSERT_TRUE (shim.existsAsFile()) << "no file shim beside the tests: " << shim.getFullPathName();

    const TemporaryRoot root;
    const auto library = libraryBelow (root.folder);
    ASSERT_TRUE (library.getPresetsRoot().getChildFile ("Slow").createDirectory());
    const auto picture = library.getCustomImagesFolder().getChildFile ("Slow.png");
    ASSERT_TRUE (picture.getParentDirectory().createDirectory());
    browsertest::writePicture (picture, 64, 64, juce::Colours::green);

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray {
        "env", "LD_PRELOAD=" + shim.getFullPathName(), "VANDREL_SHIM_ROOT=" + picture.getParentDirectory().getFullPathName(),
        "VANDREL_SHIM_DELAY_MS=" + juce::String (delayMilliseconds), "VANDREL_SHIM_DELAY_OFF_MAIN=1",
        juce::String (rootVariable) + "=" + root.folder.getFullPathName(), self.getFullPathName(),
        "--gtest_also_run_disabled_tests", "--gtest_filter=PackPicturesOnASlowDisk.DISABLED_InAProcessOfItsOwn" }));
    const auto ended = child.waitForProcessToFinish (10 * delayMilliseconds);
    const auto output = child.readAllProcessOutput();
    if (! ended)
        child.kill();
    ASSERT_TRUE (ended) << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_FALSE (output.contains ("killing thread")) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}

} // namespace pack_pictures_slow_disk_test
